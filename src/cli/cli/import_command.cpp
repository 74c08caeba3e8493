// `vorn import`: ADIF and Cabrillo logs into VORN.LBL.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "cli/cli.h"
#include "labels/labels.h"
#include "logs/logs.h"

namespace vorn {

namespace {

void print_import_usage(std::FILE *out) {
    std::fputs(
        "usage: vorn import [--please | --thanks] [--all] [--since YYYY-MM-DD] FILE...\n"
        "\n"
        "Turns the contacts of ADIF logs (.adi, .adif) and Cabrillo contest logs\n"
        "(any name, from START-OF-LOG:) into labels at the end of VORN.LBL.\n"
        "\n"
        "  --please    every label asks for a card (Please QSL)\n"
        "  --thanks    every label thanks for a card (Thanks QSL)\n"
        "              without either: Thanks when ADIF QSL_RCVD is Y, else Please;\n"
        "              a listener's report is always thanked\n"
        "  --all       every ADIF record, not only those still owing a card\n"
        "              (QSL_SENT absent, N, R or Q); QSL_SENT I is never taken\n"
        "  --since D   leave out contacts before the date D\n"
        "\n"
        "A contact is the same as one already in VORN.LBL, or earlier in the import,\n"
        "when its label has the same call sign, band, mode, date and time (and, for\n"
        "a label filed under a QSL manager, the same station); it is then skipped,\n"
        "so importing the same log twice adds nothing.\n"
        "\n"
        "Each rejected record is reported on stderr with its number and reason;\n"
        "the good ones are still saved.\n"
        "\n"
        "Exit status: 0 all read, 1 some records rejected, 2 usage error or a file\n"
        "that cannot be read; 6, 7, 8 or 9 when VORN.LBL cannot be opened for\n"
        "appending, opened for reading, written or closed.\n",
        out);
}

// "YYYY-MM-DD" as yyyymmdd, or 0 when it is not a date that exists.
int parse_since(const char *text) {
    // Only the exact ten-character form passes; "2024-1-5" fails here because of its length.
    if (std::strlen(text) != 10 || text[4] != '-' || text[7] != '-') return 0;
    int parts[3] = {0, 0, 0}, widths[3] = {4, 2, 2}, at = 0;
    // The outer ++at skips the dash after each part: the four year digits leave at at 4, the outer
    // step makes it 5, the month's first digit; the month ends at 7, stepped to 8 for the day.
    for (int p = 0; p < 3; ++p, ++at) {
        for (int i = 0; i < widths[p]; ++i, ++at) {
            if (text[at] < '0' || text[at] > '9') return 0;
            parts[p] = parts[p] * 10 + (text[at] - '0');
        }
    }
    // The digits alone would let "2023-02-30" through; date_exists turns such days into 0, the
    // error value.
    if (!date_exists(parts[0], parts[1], parts[2])) return 0;
    // 2024-03-05 gives 20240305, so dates compare in order as plain integers.
    return parts[0] * 10000 + parts[1] * 100 + parts[2];
}

void print_counts(const char *file, const ImportCounts &c) {
    // The plural s is dropped only at exactly one, so zero reads "0 labels saved".
    std::printf("%s: %ld read, %ld label%s saved, %ld duplicate%s, %ld skipped, %ld rejected\n", file, c.read,
                c.saved, c.saved == 1 ? "" : "s", c.duplicates, c.duplicates == 1 ? "" : "s", c.skipped,
                c.rejected);
}

}  // namespace

int import_command(int argc, char **argv) {
    ImportOptions options;
    // Starting at argc means options with no file after them end as "no log file given".
    int first_file = argc;
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            print_import_usage(stdout);
            return CLI_OK;
        }
        if (std::strcmp(arg, "--please") == 0 || std::strcmp(arg, "--thanks") == 0) {
            // arg[2] is 'p' only for --please.
            ImportOptions::Qsl wanted = arg[2] == 'p' ? ImportOptions::PLEASE : ImportOptions::THANKS;
            // Repeating the same flag is allowed; only the opposite one, once either is set, is a
            // usage error.
            if (options.qsl != ImportOptions::FROM_LOG && options.qsl != wanted) {
                cli_error("import: --please and --thanks exclude each other");
                return CLI_USAGE;
            }
            options.qsl = wanted;
        } else if (std::strcmp(arg, "--all") == 0) {
            options.all = true;
        } else if (std::strcmp(arg, "--since") == 0 || std::strncmp(arg, "--since=", 8) == 0) {
            // For "--since=D" arg[7] is '='; for "--since" it is the terminator and the value is
            // the next argument, taken with ++i; no next argument gives nullptr and so 0.
            const char *value = arg[7] == '=' ? arg + 8 : (i + 1 < argc ? argv[++i] : nullptr);
            options.since = value ? parse_since(value) : 0;
            if (options.since == 0) {
                cli_error("import: --since needs a date YYYY-MM-DD");
                return CLI_USAGE;
            }
        } else if (std::strcmp(arg, "--") == 0) {
            // "--" ends the options, so a log whose name begins with a dash can still be given.
            first_file = i + 1;
            break;
        } else if (arg[0] == '-' && arg[1] != '\0') {
            cli_error("import: unknown option '%s'", arg);
            print_import_usage(stderr);
            return CLI_USAGE;
        } else {
            // The first word that is not an option ends parsing; every later word is a file, even
            // one that looks like an option.
            first_file = i;
            break;
        }
    }
    if (first_file >= argc) {
        cli_error("import: no log file given");
        print_import_usage(stderr);
        return CLI_USAGE;
    }

    DuplicateIndex index;
    FileError failed = FileError::NONE;
    // The index of existing labels is built once, before any log, and shared by every import, so
    // duplicates are found across the given logs as well as against VORN.LBL.
    const bool indexed = index_label_file(index, &failed);
    // A file error is reported before the plain "cannot be read" case.
    if (failed != FileError::NONE) return cli_file_error(failed);
    if (!indexed) {
        cli_error("import: VORN.LBL cannot be read");
        return CLI_USAGE;
    }
    // import_log is given this flag by reference; the label file stays open across logs and is
    // closed once at the end.
    bool label_file_open = false;
    int status = CLI_OK;
    for (int i = first_file; i < argc; ++i) {
        const char *file = argv[i];
        int fd = ::open(file, O_RDONLY | O_CLOEXEC);
        ByteSource source(fd);
        // Reading one byte first makes a file that opens but cannot be read fail here, before
        // format detection.
        if (fd >= 0) source.want(1);
        if (fd < 0 || source.failed()) {
            cli_error("%s: cannot be read", file);
            if (fd >= 0) ::close(fd);
            // An unreadable log sets status 2, but the remaining logs are still imported.
            status = CLI_USAGE;
            continue;
        }
        LogFormat format = detect_log_format(source, file);
        if (format == LogFormat::UNKNOWN) {
            cli_error("%s: neither an ADIF log nor a Cabrillo log (START-OF-LOG:)", file);
            ::close(fd);
            // An unknown format only raises the status to 1; it never replaces an earlier 2.
            if (status == CLI_OK) status = CLI_REJECTED;
            continue;
        }
        ImportCounts counts;
        const FileError error = import_log(source, format, file, options, index, label_file_open, counts, stderr);
        // Checked after the import, so a read error part way through is reported while the labels
        // read before it are kept.
        bool unreadable = source.failed();
        ::close(fd);
        if (error != FileError::NONE) {
            // The whole labels before the failure stay in the file.
            if (label_file_open) (void)label_file_close();
            // A label-file error ends the whole command; later logs are not tried.
            return cli_file_error(error);
        }
        if (unreadable) {
            cli_error("%s: read error; the labels before it are saved", file);
            status = CLI_USAGE;
        }
        print_counts(file, counts);
        // Rejected records give 1 only when no worse status is already set.
        if (counts.rejected > 0 && status == CLI_OK) status = CLI_REJECTED;
    }
    if (label_file_open) {
        // Closing can fail even after every log imported; that error then replaces the status.
        if (FileError error = label_file_close(); error != FileError::NONE) return cli_file_error(error);
    }
    return status;
}

}  // namespace vorn
