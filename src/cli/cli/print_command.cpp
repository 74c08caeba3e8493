// `vorn print`: the label file printed without the screen, as the menu's
// "Print all labels" would, or drawn on label sheets as a PDF or a PNG.
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "cli/cli.h"
#include "config/config.h"
#include "labels/labels.h"
#include "platform/printer_port.h"
#include "printing/printing.h"
#include "sheets/sheets.h"

namespace vorn {

namespace {

const char USAGE[] =
    "usage: vorn print [--pdf FILE|--png FILE] [--sheet NAME] [--start N] [--outline]\n"
    "       vorn print [--port N]\n"
    "\n"
    "Prints every label of VORN.LBL, sorted first when Auto Sort is on.\n"
    "  --pdf FILE    draw the labels on label sheets as a PDF (- for standard output)\n"
    "  --png FILE    draw the first sheet as a PNG picture, for a preview\n"
    "  --sheet NAME  the label sheet ('vorn sheets' lists them); by default the one\n"
    "                VORN_SHEET names, else the printer's own\n"
    "  --start N     begin on label N of the first sheet, for a sheet partly used\n"
    "  --outline     draw each label's border, for checking alignment on plain paper\n"
    "  --port N      send to LPT N (1-3) instead of the configured port\n"
    "Without --pdf or --png the labels go to the printer port as the menu sends\n"
    "them; a port whose value ends in .pdf or begins with pdf| gets a PDF.\n";

// Ports are zero-based inside: 0 gives "LPT1".
std::string port_name(int port) { return "LPT" + std::to_string(port + 1); }

// Copied from printer_port when the command starts, so report_printer_error, called through a
// plain function pointer, can name the port.
int cli_printer_port = 0;
// The file named by --pdf or --png; empty when the labels go to the port.
std::string cli_output_file;

// No window to answer on the command line: say what failed and give up.
// A --pdf or --png file is named itself, not the port it stands in for.
bool report_printer_error(const char *reason) {
    // A null or empty reason becomes a generic phrase.
    std::string why = reason && *reason ? reason : "cannot be written";
    // Standard output has no name to add, so only the reason is shown.
    if (cli_output_file == "-") {
        cli_error("print: %s", why.c_str());
    } else if (!cli_output_file.empty()) {
        // The file name is prefixed only when the reason does not already contain it, so it is
        // never said twice.
        if (why.find(cli_output_file) == std::string::npos) why = cli_output_file + ": " + why;
        cli_error("print: %s", why.c_str());
    } else {
        // The port message uses the raw reason, not why, so with no reason it ends at the closing
        // parenthesis.
        cli_error("printer error on %s (%s)%s%s", port_name(cli_printer_port).c_str(),
                  printer_port_target(cli_printer_port).c_str(), reason && *reason ? ": " : "",
                  reason ? reason : "");
    }
    return false;
}

struct PrintRequest {
    // Optional fields tell an option not given from one given, which the checks below and the
    // sheet rules in print_command rely on.
    std::optional<std::string> pdf, png, sheet;
    std::optional<int> start, port;
    bool outline = false;
};

// from_chars takes a leading minus but no plus or blanks; "3x" fails the stop == end test and an
// empty string fails with an error code.
bool read_number(const char *text, int &n) {
    const char *end = text + std::strlen(text);
    auto [stop, ec] = std::from_chars(text, end, n);
    return ec == std::errc() && stop == end;
}

// Parses the options; -1 to go on, else the exit status.
int parse(int argc, char **argv, PrintRequest &request) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::optional<std::string> inline_value;
        // Only arguments beginning with "--" are split, at the first '=', so "--pdf=a=b.pdf" names
        // the file "a=b.pdf".
        if (arg.rfind("--", 0) == 0 && arg.find('=') != std::string::npos) {
            inline_value = arg.substr(arg.find('=') + 1);
            arg = arg.substr(0, arg.find('='));
        }
        // Tested after the split, so "--help=x" still prints the usage.
        if (arg == "--help" || arg == "-h") {
            std::fputs(USAGE, stdout);
            return CLI_OK;
        }
        if (arg == "--outline") {
            if (inline_value) {
                cli_error("print: --outline takes no value");
                return CLI_USAGE;
            }
            request.outline = true;
            continue;
        }
        // text or number points at the field to fill, so all five value options share one path;
        // repeating an option overwrites its value.
        std::optional<std::string> *text = arg == "--pdf" ? &request.pdf : arg == "--png" ? &request.png
                                                                          : arg == "--sheet" ? &request.sheet
                                                                                             : nullptr;
        std::optional<int> *number = arg == "--start" ? &request.start : arg == "--port" ? &request.port : nullptr;
        if (!text && !number) {
            cli_error("print: unknown option '%s'", argv[i]);
            std::fputs(USAGE, stderr);
            return CLI_USAGE;
        }
        // Without '=', the next argument is the value even when it begins with a dash: "--pdf
        // --outline" names a file "--outline".
        if (!inline_value) {
            if (i + 1 == argc) {
                cli_error("print: %s needs a value", arg.c_str());
                return CLI_USAGE;
            }
            inline_value = argv[++i];
        }
        if (text) {
            // An empty value, from "--sheet=" or an empty argument, is refused for the text
            // options.
            if (inline_value->empty()) {
                cli_error("print: %s needs a value", arg.c_str());
                return CLI_USAGE;
            }
            *text = *inline_value;
        } else {
            int n = 0;
            if (!read_number(inline_value->c_str(), n)) {
                cli_error("print: %s takes a number, not '%s'", arg.c_str(), inline_value->c_str());
                return CLI_USAGE;
            }
            *number = n;
        }
    }
    // The combination checks run after every option is read, so their order on the line does not
    // matter.
    if (request.pdf && request.png) {
        cli_error("print: --pdf and --png cannot go together");
        return CLI_USAGE;
    }
    if (request.port && (request.pdf || request.png)) {
        cli_error("print: --port cannot go with --pdf or --png");
        return CLI_USAGE;
    }
    // The range is checked on the 1-based number, before print_command makes it zero-based.
    if (request.port && (*request.port < 1 || *request.port > 3)) {
        cli_error("print: --port must be 1, 2 or 3");
        return CLI_USAGE;
    }
    // -1 can never be an exit status here, so it signals that printing should go on.
    return -1;
}

}  // namespace

int print_command(int argc, char **argv) {
    PrintRequest request;
    int status = parse(argc, argv, request);
    if (status >= 0) return status;

    // --port 2 sets printer_port to 1.
    if (request.port) printer_port = *request.port - 1;
    cli_printer_port = printer_port;
    SheetTarget target;
    SheetFormat format = SheetFormat::PDF;
    if (request.pdf || request.png) {
        const std::string &file = request.pdf ? *request.pdf : *request.png;
        format = request.pdf ? SheetFormat::PDF : SheetFormat::PNG;
        // "-" means standard output rather than a file of that name.
        target.kind = file == "-" ? SheetTarget::Kind::STANDARD_OUTPUT : SheetTarget::Kind::FILE;
        target.where = file;
        cli_output_file = file;
    } else {
        // With neither option the configured port decides; per the usage text, a port ending in
        // .pdf or beginning with pdf| gives a sheet target, and kind NONE means the plain label
        // stream.
        target = port_sheet_target();
    }
    bool sheets = target.kind != SheetTarget::Kind::NONE;
    // The sheet options are refused before any file is checked, since only a sheet target uses
    // them.
    if (!sheets && (request.sheet || request.start || request.outline)) {
        cli_error("print: --sheet, --start and --outline need a PDF: --pdf, --png or a PDF port");
        return CLI_USAGE;
    }

    SheetLayout layout;
    if (sheets) {
        std::string error;
        // An explicit --sheet wins; otherwise configured_sheet chooses, told whether the printer
        // is a laser.
        bool found = request.sheet ? find_sheet(*request.sheet, layout.sheet, error)
                                   : configured_sheet(printer_is_laser(), layout.sheet, error);
        if (!found) {
            cli_error("print: %s", error.c_str());
            return CLI_USAGE;
        }
        layout.start = request.start.value_or(1);
        layout.outline = request.outline;
        // The start must fall on the first sheet: for a sheet of 24 labels per page, 1 to 24.
        if (layout.start < 1 || layout.start > layout.sheet.per_page()) {
            cli_error("print: --start must be 1 to %d on sheet %s", layout.sheet.per_page(),
                      layout.sheet.name.c_str());
            return CLI_USAGE;
        }
    }

    // Unlike count and list, a missing VORN.LBL is an error here, reported with the system's
    // reason such as "No such file or directory".
    if (access("VORN.LBL", R_OK) != 0) {
        cli_error("print: cannot read VORN.LBL: %s", std::strerror(errno));
        return CLI_USAGE;
    }
    // A FIFO or a directory is no label file, and is never opened.
    if (!regular_file("VORN.LBL")) {
        cli_error("print: VORN.LBL is not a label file (not a regular file)");
        return CLI_USAGE;
    }
    // Sorting happens only when the file is not known to be sorted and the option's first
    // character is 'Y'; a failed sort is only a warning and printing goes on.
    if (!labels_sorted && options.auto_sort[0] == 'Y') {
        if (sort_label_file(nullptr)) {
            labels_sorted = true;
        } else {
            cli_error("print: VORN.LBL could not be sorted; printing it in its present order");
        }
    }

    // The handler is set before the file is opened, so every printer error during printing reaches
    // stderr.
    printer_error_handler = report_printer_error;
    // Both counters are reset so the outcome reflects this run only.
    print_aborted = false;
    labels_printed = 0;
    if (FileError error = label_file_open_read(); error != FileError::NONE) return cli_file_error(error);
    if (sheets) {
        print_label_sheets(target, layout, format, nullptr);
    } else {
        print_label_stream(nullptr);
    }
    if (FileError error = label_file_close(); error != FileError::NONE) return cli_file_error(error);
    // print_aborted, as the printing code leaves it, becomes exit status 1.
    return print_aborted ? CLI_REJECTED : CLI_OK;
}

}  // namespace vorn
