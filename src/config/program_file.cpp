// The permanent save: the program file is rewritten with the options or the
// user lines patched into its configuration block.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "config/config.h"
#include "screen/screen.h"
#include "shell/shell.h"

namespace vorn {

namespace {

constexpr int CHUNK_SIZE = 10000;
constexpr int MARKER_LENGTH = 14;

// The marker is taken from the block in memory, so the program never holds
// a second copy of it that the search could find in the file.
std::string block_marker() {
    const volatile unsigned char *block = config_block();
    std::string marker;
    for (int i = 0; i < MARKER_LENGTH; ++i) marker.push_back(static_cast<char>(block[CONFIG_MARKER_OFFSET + i]));
    return marker;
}

// Where the marker stands in the whole file, or -1 unless it is there once.
long long single_marker_position(const std::vector<char> &data) {
    const std::string marker = block_marker();
    auto found = std::search(data.begin(), data.end(), marker.begin(), marker.end());
    if (found == data.end()) return -1;
    if (std::search(found + 1, data.end(), marker.begin(), marker.end()) != data.end()) return -1;
    return found - data.begin();
}

// Copies text into the file image, padded with blanks to the field width.
void put_field(std::vector<char> &data, long long at, const char *text, int width) {
    bool ended = false;
    for (int i = 0; i < width; ++i) {
        if (text[i] == '\0') ended = true;
        data[at + i] = ended ? ' ' : text[i];
    }
}

bool write_all(int fd, const std::vector<char> &data, long long &written) {
    written = 0;
    while (written < static_cast<long long>(data.size())) {
        ssize_t n = write(fd, data.data() + written, data.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        written += n;
    }
    return true;
}

std::string directory_of(const std::string &path) {
    std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace

// The copy is made beside the program file and put in its place with one
// rename, so at every moment there is a complete program file: a failure at
// any step removes the copy and leaves the program file as it was.
void write_config_to_program_file() {
    int in = open(program_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) fatal_error(0);
    struct stat file_info {};
    bool have_info = fstat(in, &file_info) == 0;

    std::string copy_path = directory_of(program_path) + "/.vorn-XXXXXX";
    int out = mkstemp(copy_path.data());
    if (out < 0) {
        close(in);
        fatal_error(15);
    }
    auto give_up = [&](int code) {
        if (in >= 0) close(in);
        if (out >= 0) close(out);
        unlink(copy_path.c_str());
        fatal_error(code);
    };
    if (!have_info || fchmod(out, file_info.st_mode & 07777) != 0) give_up(15);

    std::vector<char> data;
    char chunk[CHUNK_SIZE];
    for (;;) {
        ssize_t n = read(in, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) give_up(16);
        if (n == 0) break;
        data.insert(data.end(), chunk, chunk + n);
    }
    int closed = close(in);
    in = -1;
    if (closed != 0) give_up(17);

    // A file without the block, or with the marker more than once, cannot
    // be patched safely; saving it unchanged would report a save that did
    // not happen.
    long long marker = single_marker_position(data);
    if (marker < 0) give_up(18);
    if (save_target == SAVE_OPTIONS) {
        if (marker < CONFIG_MARKER_OFFSET) give_up(18);
        const volatile unsigned char *block = config_block();
        for (int i = 0; i < OPTION_COUNT; ++i) data[marker - CONFIG_MARKER_OFFSET + i] = static_cast<char>(block[i]);
    } else {
        long long line4_at = marker + MARKER_LENGTH;
        if (line4_at + USER_LINE4_WIDTH + USER_BOTTOM_WIDTH > static_cast<long long>(data.size())) give_up(18);
        put_field(data, line4_at, user_line4, USER_LINE4_WIDTH);
        put_field(data, line4_at + USER_LINE4_WIDTH, user_bottom_line, USER_BOTTOM_WIDTH);
    }

    long long written = 0;
    if (!write_all(out, data, written) || written != static_cast<long long>(data.size())) give_up(18);
    if (fsync(out) != 0) give_up(18);
    closed = close(out);
    out = -1;
    if (closed != 0) give_up(18);
    if (rename(copy_path.c_str(), program_path.c_str()) != 0) give_up(18);
}

}  // namespace vorn
