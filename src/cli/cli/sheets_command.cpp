// `vorn sheets`: the label sheets the PDF output knows.
#include <cstdio>
#include <cstring>
#include <string>

#include "cli/cli.h"
#include "printing/printing.h"
#include "sheets/sheets.h"

namespace vorn {

// Only the first argument is tested for help; any other argument is a usage error.
int sheets_command(int argc, char **argv) {
    if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::printf("usage: vorn sheets\n\nLists the label sheets for --sheet and VORN_SHEET.\n");
        return CLI_OK;
    }
    if (argc > 1) {
        cli_error("sheets: unexpected argument '%s'", argv[1]);
        return CLI_USAGE;
    }
    Sheet current;
    std::string error;
    // When the configured sheet cannot be resolved, error holds the reason and nothing is marked
    // as in use.
    bool have_current = configured_sheet(printer_is_laser(), current, error);
    std::printf("  %-7s %-6s %-7s %s\n", "SHEET", "PAPER", "GRID", "LABEL");
    for (const Sheet &sheet : built_in_sheets()) {
        // The sheet in use is matched by name alone.
        bool used = have_current && current.name == sheet.name;
        std::printf("%c %s\n", used ? '*' : ' ', describe_sheet(sheet).c_str());
    }
    // A custom sheet is not in the built-in list, so it gets its own marked row.
    if (have_current && current.name == "custom") std::printf("* %s\n", describe_sheet(current).c_str());
    std::printf("\n* the sheet in use: VORN_SHEET, else 5161 for the LaserJet printers (2, 3, 4)\n"
                "  and 5160 for the others. A sheet of your own:\n"
                "  custom:PAGE,COLUMNSxROWS,WIDTHxHEIGHTUNIT[,margin=LEFT,TOP][,gap=ACROSS,DOWN]\n"
                "  for example custom:a4,3x8,70x37mm,margin=0,0\n");
    // The table and hint are printed even for an unusable configured sheet; only then are the
    // error and usage status reported.
    if (!have_current) {
        cli_error("%s", error.c_str());
        return CLI_USAGE;
    }
    return CLI_OK;
}

}  // namespace vorn
