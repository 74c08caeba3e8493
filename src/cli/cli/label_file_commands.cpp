// `vorn count`, `vorn sort` and `vorn list`: the label file without the
// screen. A missing VORN.LBL holds no labels.
#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "cli/cli.h"
#include "labels/labels.h"
#include "logs/logs.h"
#include "platform/cp437.h"
#include "printing/printing.h"

namespace vorn {

namespace {

// A macro rather than a constant so it can be joined to the string literals of the usage texts.
#define FILE_STATUS_TEXT                                                     \
    "Exit status: 0 done, 2 usage error or VORN.LBL unreadable; 7 or 9 when\n" \
    "VORN.LBL cannot be opened or closed.\n"

// True when the command was asked for its usage (printed) or given
// arguments it does not take (reported; `status` is then 2).
bool handled_arguments(int argc, char **argv, const char *usage, int &status) {
    // Only argv[1] is examined; with no arguments the command goes on.
    if (argc < 2) return false;
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        std::fputs(usage, stdout);
        status = CLI_OK;
        return true;
    }
    // argv[0] is the subcommand's name, so the message reads e.g. "count: unexpected argument
    // 'x'".
    cli_error("%s: unexpected argument '%s'", argv[0], argv[1]);
    std::fputs(usage, stderr);
    status = CLI_USAGE;
    return true;
}

// Whether there is a label file to read; reports one that cannot be read.
// As in the menus, anything but a regular file (a FIFO, a directory) is no
// label file, and is never opened.
bool label_file_readable(const char *command, int &status) {
    // A missing or non-regular VORN.LBL returns false with status 0, so callers treat it as a file
    // with no labels rather than an error.
    status = CLI_OK;
    if (!regular_file("VORN.LBL")) return false;
    // access tests readability without opening, so a file that exists but cannot be read gives
    // status 2.
    if (access("VORN.LBL", R_OK) != 0) {
        cli_error("%s: VORN.LBL cannot be read", command);
        status = CLI_USAGE;
        return false;
    }
    return true;
}

std::string_view record_text() {
    // Trailing newline, carriage return and blanks are stripped so the last label line carries no
    // padding or line end.
    std::string_view record(record_buffer);
    while (!record.empty() && (record.back() == '\n' || record.back() == '\r' || record.back() == ' '))
        record.remove_suffix(1);
    return record;
}

}  // namespace

int count_command(int argc, char **argv) {
    static const char usage[] =
        "usage: vorn count\n"
        "\n"
        "Prints the number of labels in VORN.LBL, as the Count labels item counts\n"
        "them; 0 when there is no VORN.LBL.\n"
        "\n" FILE_STATUS_TEXT;
    // Set on every path: by handled_arguments when it returns true, otherwise by
    // label_file_readable.
    int status;
    if (handled_arguments(argc, argv, usage, status)) return status;
    unsigned long count = 0;
    if (label_file_readable("count", status)) {
        if (FileError error = label_file_open_read(); error != FileError::NONE) return cli_file_error(error);
        while (read_label_record()) ++count;
        if (FileError error = label_file_close(); error != FileError::NONE) return cli_file_error(error);
    }
    // An unreadable file leaves status 2 and prints nothing; a missing file prints 0.
    if (status == CLI_OK) std::printf("%lu\n", count);
    return status;
}

int sort_command(int argc, char **argv) {
    static const char usage[] =
        "usage: vorn sort\n"
        "\n"
        "Sorts VORN.LBL by call-sign class as the Sort labels item does, keeping\n"
        "the old file as VORN.BAK. A failed sort leaves VORN.LBL as it was.\n"
        "\n"
        "Exit status: 0 sorted (or no VORN.LBL), 1 the sort failed, 2 usage error.\n";
    int status;
    if (handled_arguments(argc, argv, usage, status)) return status;
    // No label file counts as success with nothing to sort.
    if (!regular_file("VORN.LBL")) return CLI_OK;
    // nullptr means no per-stage callback; the outcome is only whether the sort succeeded.
    if (!sort_label_file(nullptr)) {
        cli_error("sort: the sort failed; VORN.LBL is unchanged");
        return CLI_REJECTED;
    }
    return CLI_OK;
}

int list_command(int argc, char **argv) {
    static const char usage[] =
        "usage: vorn list [--call CALL]\n"
        "\n"
        "Prints the labels of VORN.LBL as plain text, one block of five lines per\n"
        "label with line 1 set as the configured printer sets it. --call shows only\n"
        "the labels for that call sign (case-blind; a label filed under a QSL\n"
        "manager shows for the manager's call and for the station's).\n"
        "\n" FILE_STATUS_TEXT;
    const char *call = nullptr;
    // Held in code page 437 so it compares byte for byte with the label text.
    std::string wanted;  // the call as the labels hold it, in code page 437
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(usage, stdout);
            return CLI_OK;
        }
        if (std::strcmp(argv[i], "--call") == 0) {
            // --call as the last argument has no value to take.
            if (i + 1 == argc) {
                cli_error("list: --call needs a call sign");
                return CLI_USAGE;
            }
            // A later --call replaces an earlier one.
            call = argv[++i];
        } else if (std::strncmp(argv[i], "--call=", 7) == 0) {
            call = argv[i] + 7;
        } else {
            cli_error("list: unexpected argument '%s'", argv[i]);
            std::fputs(usage, stderr);
            return CLI_USAGE;
        }
    }
    // Converted once, before the records are read.
    if (call) wanted = utf8_to_cp437(call);
    int status;
    // A missing file lists nothing and exits 0.
    if (!label_file_readable("list", status)) return status;

    // The labels are code page 437; a UTF-8 terminal gets them as UTF-8.
    std::setlocale(LC_CTYPE, "");
    const bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    auto put = [utf8](std::string_view text) {
        // A newline is the same byte in both encodings, so it skips the conversion.
        if (utf8 && text != "\n") {
            std::string converted = cp437_to_utf8(text);
            std::fwrite(converted.data(), 1, converted.size(), stdout);
        } else {
            std::fwrite(text.data(), 1, text.size(), stdout);
        }
    };

    if (FileError error = label_file_open_read(); error != FileError::NONE) return cli_file_error(error);
    bool first = true;
    while (read_label_record()) {
        std::string_view record = record_text();
        // The first eight bytes are the sort key; the min keeps a record shorter than eight from
        // being cut past its end, leaving it empty instead.
        record.remove_prefix(std::min<std::size_t>(8, record.size()));  // the sort key is never printed
        std::size_t end1 = record.find('$');
        std::string_view line1 = record.substr(0, end1);
        if (call) {
            // A manager's label names the station on line 4: "... QSL for CALL".
            std::size_t for_at = record.find(" QSL for ");
            std::string_view station;
            if (for_at != std::string_view::npos) {
                // 9 is the length of " QSL for ", so station starts at the call, and it ends at
                // the next blank or line separator.
                station = record.substr(for_at + 9);
                station = station.substr(0, station.find_first_of(" $"));
            }
            auto same = [&wanted](std::string_view s) { return ascii_equal_nocase(s, wanted); };
            if (!same(line1) && !same(station)) continue;
        }
        // The blank line goes before every label but the first, so the output neither starts nor
        // ends with one.
        if (!first) put("\n");
        first = false;
        put(line1_as_printed(line1.data(), line1.size()));
        put("\n");
        // A record without '$' is a single line and is done.
        if (end1 == std::string_view::npos) continue;
        std::string_view rest = record.substr(end1 + 1);
        // For "L1$L2$L3", rest starts as "L2$L3": the loop prints L2 and drops "L2$", and the
        // leftover "L3" is printed after the loop.
        for (std::size_t sep; (sep = rest.find('$')) != std::string_view::npos; rest.remove_prefix(sep + 1)) {
            put(rest.substr(0, sep));
            put("\n");
        }
        put(rest);
        put("\n");
    }
    if (FileError error = label_file_close(); error != FileError::NONE) return cli_file_error(error);
    return CLI_OK;
}

}  // namespace vorn
