// The program's entry: the terminal as the kit's display, then the program.
#include "kit/kit.h"
#include "kit/term/term_backend.h"
#include "shell/shell.h"

int main(int argc, char **argv) {
    int code = vorn::kit_start(vorn::terminal_backend());
    if (code != 0) return code;
    code = vorn::vorn_main(argc, argv);
    vorn::kit_stop();
    return code;
}
