// The program's entry: with arguments, the command line; without, the
// terminal as the kit's display, then the full-screen program.
#include "cli/cli.h"
#include "kit/kit.h"
#include "kit/term/term_backend.h"
#include "shell/shell.h"

int main(int argc, char **argv) {
    if (argc > 1) return vorn::cli_main(argc, argv);
    int code = vorn::kit_start(vorn::terminal_backend());
    if (code != 0) return code;
    code = vorn::vorn_main(argc, argv);
    vorn::kit_stop();
    return code;
}
