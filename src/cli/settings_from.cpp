// `vorn --settings-from OLD`: placeholder until the settings carry-over lands.
#include "cli/cli.h"

namespace vorn {

int settings_from_command(int, char **) {
    cli_error("--settings-from is not built yet");
    return CLI_REJECTED;
}

}  // namespace vorn
