// Option and subcommand dispatch for `vorn ARGS...`.
#include "cli/cli.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "config/config.h"
#include "config/program_image.h"

namespace vorn {

namespace {

// This one table drives both the usage text and the dispatch in cli_main, and names are matched
// exactly with strcmp, so a new subcommand needs only an entry here and its declaration in cli.h.
const Subcommand subcommands[] = {
    {"--settings-from", "OLD", "copy the options and label lines from another vorn program file",
     settings_from_command},
    {"import", "[--please | --thanks] [--all] [--since YYYY-MM-DD] FILE...",
     "make labels from ADIF and Cabrillo logs", import_command},
    {"count", "", "print the number of labels in VORN.LBL", count_command},
    {"list", "[--call CALL]", "print the labels as plain text, as they will print", list_command},
    {"sort", "", "sort VORN.LBL by call-sign class, keeping VORN.BAK", sort_command},
    {"print", "[--pdf FILE | --png FILE] [--sheet NAME] [--start N] [--outline] | [--port N]",
     "print the labels, or draw them on label sheets as a PDF or PNG", print_command},
    {"sheets", "", "list the label sheets", sheets_command},
};

void print_usage(std::FILE *out) {
    std::fprintf(out,
                 "usage: vorn                 the full-screen program\n"
                 "       vorn --help | --version\n");
    // A subcommand with an empty synopsis, such as count or sort, gets no trailing blank after its
    // name.
    for (const Subcommand &command : subcommands)
        std::fprintf(out, "       vorn %s%s%s\n", command.name, *command.synopsis ? " " : "", command.synopsis);
    std::fprintf(out, "\n");
    // %-16s pads each name to 16 columns so the summaries line up; "--settings-from", the longest
    // at 15 characters, still fits.
    for (const Subcommand &command : subcommands)
        std::fprintf(out, "  %-16s %s\n", command.name, command.summary);
    std::fprintf(out,
                 "\nvorn works on VORN.LBL in the current directory. Run 'vorn COMMAND --help'\n"
                 "for a command's own options. See VORN.DOC and vorn(1).\n");
}

}  // namespace

void cli_error(const char *format, ...) {
    std::fputs("vorn: ", stderr);
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputc('\n', stderr);
}

namespace {
// Set by cli_load_settings; cli_program_file hands out a pointer into this string, which stays
// valid until the next load.
std::string program_file;
}  // namespace

void cli_load_settings(const char *argument0) {
    // A null argv[0] is passed on as an empty string rather than dereferenced.
    program_file = own_program_file(argument0 ? argument0 : "");
    apply_option_values();
    load_user_lines();
}

const char *cli_program_file() { return program_file.c_str(); }

int cli_file_error(FileError error) {
    // The enum's value is both the two-digit number in the message and the exit status: error 7
    // prints "File error 07" and exits with 7.
    const int code = static_cast<int>(error);
    cli_error("File error %02d, check all VORN files and check your drives.", code);
    return code;
}

int cli_main(int argc, char **argv) {
    // cli_main is only reached with argc > 1, so argv[1] exists.
    const char *first = argv[1];
    if (std::strcmp(first, "--help") == 0 || std::strcmp(first, "-h") == 0) {
        print_usage(stdout);
        return CLI_OK;
    }
    if (std::strcmp(first, "--version") == 0) {
        std::printf("vorn %s\n", VORN_VERSION);
        return CLI_OK;
    }
    for (const Subcommand &command : subcommands) {
        if (std::strcmp(first, command.name) == 0) {
            // Settings are loaded only for a recognised subcommand, never for --help, --version or
            // an unknown word, and before the command runs so that its options are in effect.
            cli_load_settings(argv[0]);
            // argv is shifted by one so the subcommand sees its own name as argv[0].
            return command.run(argc - 1, argv + 1);
        }
    }
    // A leading dash decides whether the word is reported as an option or as a command.
    cli_error(first[0] == '-' ? "unknown option '%s'" : "unknown command '%s'", first);
    print_usage(stderr);
    return CLI_USAGE;
}

}  // namespace vorn
