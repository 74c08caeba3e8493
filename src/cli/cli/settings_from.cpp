// `vorn --settings-from OLD`: the options and label lines of another VORN
// program file, carried into this one through the permanent save, so that a
// rebuilt or upgraded program keeps what its user saved.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "cli/cli.h"
#include "config/program_image.h"

namespace vorn {

namespace {

// Shown on stdout with status CLI_OK for --help or -h, and on stderr after a usage error.
void print_settings_usage(std::FILE *out) {
    std::fputs("usage: vorn --settings-from OLD\n"
               "\n"
               "Copies the nine options and the two label lines of the VORN program file OLD\n"
               "into this program file, byte for byte, through the same safe rewrite as F6.\n"
               "Exit status 0 when saved, 1 when this program file cannot be rewritten,\n"
               "2 when OLD cannot be read or holds no settings block or more than one.\n",
               out);
}

// The whole file; false with errno set when it cannot be read.
bool read_whole_file(const char *path, std::string &image) {
    // Binary mode keeps every byte as it is on disk, so offsets found in the image are file
    // offsets; when fopen fails, errno is the one it set.
    std::FILE *in = std::fopen(path, "rb");
    if (in == nullptr) return false;
    char chunk[65536];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, in)) > 0) image.append(chunk, n);
    // errno is read before fclose and put back after it, so the caller's strerror reports the read
    // failure rather than anything fclose may set.
    const bool failed = std::ferror(in) != 0;
    const int error = errno;
    std::fclose(in);
    errno = error;
    return !failed;
}

}  // namespace

int settings_from_command(int argc, char **argv) {
    // Help is recognised only as the single argument; "--help" followed by anything else falls
    // through to the count check.
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        print_settings_usage(stdout);
        return CLI_OK;
    }
    if (argc != 2) {
        cli_error(argc < 2 ? "--settings-from needs the old program file" : "--settings-from takes one file");
        print_settings_usage(stderr);
        return CLI_USAGE;
    }
    const char *old_path = argv[1];
    std::string image;
    if (!read_whole_file(old_path, image)) {
        cli_error("cannot read %s: %s", old_path, std::strerror(errno));
        return CLI_USAGE;
    }
    // Each occurrence of the marker counts, including overlapping ones, since marker_positions
    // restarts its search one byte after each find.
    const std::vector<std::size_t> markers = marker_positions(image);
    if (markers.empty()) {
        cli_error("%s holds no VORN settings block", old_path);
        return CLI_USAGE;
    }
    // Two or more markers are refused: which block the old program reads cannot be told.
    if (markers.size() > 1) {
        cli_error("%s holds %zu settings blocks, not one: which one is in use cannot be told", old_path,
                  markers.size());
        return CLI_USAGE;
    }
    const std::size_t marker = markers[0];
    // The options start CONFIG_MARKER_OFFSET bytes before the marker and the lines follow it, so
    // both ranges must lie inside the image; a marker found at offset 10 is refused because 10 <
    // 18.
    if (marker < static_cast<std::size_t>(CONFIG_MARKER_OFFSET) ||
        marker + SETTINGS_MARKER_LENGTH + SETTINGS_LINES_LENGTH > image.size()) {
        cli_error("%s holds no complete VORN settings block", old_path);
        return CLI_USAGE;
    }

    SettingsPatch patch;
    // Both pointers point into image, which must stay alive until rewrite_program_file has copied
    // OPTION_COUNT and SETTINGS_LINES_LENGTH bytes from them.
    patch.options = image.data() + marker - CONFIG_MARKER_OFFSET;
    patch.lines = image.data() + marker + SETTINGS_MARKER_LENGTH;
    const char *program = cli_program_file();
    const RewriteResult result = rewrite_program_file(program, patch);
    // A REFUSED result carries an errno value.
    if (result.kind == RewriteResult::REFUSED) {
        cli_error("cannot save the settings into %s: %s", program, std::strerror(result.code));
        return CLI_REJECTED;
    }
    if (result.kind == RewriteResult::FAILED) {
        // Code 0 comes only from a failed open; other codes are the program's own file error
        // numbers, printed as two digits.
        if (result.code == 0) cli_error("cannot open this program file %s", program);
        else cli_error("file error %02d while rewriting %s; it is left as it was", result.code, program);
        return CLI_REJECTED;
    }
    return CLI_OK;
}

}  // namespace vorn
