// The settings block in a program file and the safe rewrite of that file.
#include "config/program_image.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace vorn {

namespace {

constexpr int CHUNK_SIZE = 10000;
// mkstemp's six characters.
constexpr int SAVE_COPY_SUFFIX_LENGTH = 6;

bool write_all(int fd, const std::string &data) {
    std::size_t written = 0;
    while (written < data.size()) {
        ssize_t n = write(fd, data.data() + written, data.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        written += static_cast<std::size_t>(n);
    }
    return true;
}

bool is_save_copy_name(const char *name) {
    const std::size_t prefix = std::strlen(SAVE_COPY_PREFIX);
    if (std::strncmp(name, SAVE_COPY_PREFIX, prefix) != 0) return false;
    const char *suffix = name + prefix;
    if (std::strlen(suffix) != SAVE_COPY_SUFFIX_LENGTH) return false;
    return std::all_of(suffix, suffix + SAVE_COPY_SUFFIX_LENGTH, [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    });
}

// A save holds an exclusive lock on its copy for as long as it works on it,
// and the kernel drops the lock when the process dies. So a copy of ours
// (a regular file of this user, under our prefix) whose lock can be taken
// was left by a save that was killed. It is removed while the lock is held
// and only if the name still means the same file.
void remove_stale_copies(const std::string &dir) {
    DIR *listing = opendir(dir.c_str());
    if (listing == nullptr) return;
    const int dir_fd = dirfd(listing);
    while (const dirent *entry = readdir(listing)) {
        if (!is_save_copy_name(entry->d_name)) continue;
        // Looked at before it is opened: opening a device can act on it.
        struct stat seen {};
        if (fstatat(dir_fd, entry->d_name, &seen, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(seen.st_mode)) continue;
        int fd = openat(dir_fd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat held {}, named {};
        if (fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == geteuid() &&
            flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            fstatat(dir_fd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == held.st_dev &&
            named.st_ino == held.st_ino)
            unlinkat(dir_fd, entry->d_name, 0);
        close(fd);
    }
    closedir(listing);
}

// Creates and locks a copy beside the program file. A stale-copy sweep of
// another save may remove the name between the two steps; then a new name
// is taken. -1 with errno set when no copy can be made there.
int create_locked_copy(const std::string &dir, std::string &copy_path) {
    for (;;) {
        copy_path = dir + "/" + SAVE_COPY_PREFIX + std::string(SAVE_COPY_SUFFIX_LENGTH, 'X');
        int fd = mkstemp(copy_path.data());
        if (fd < 0) return -1;
        while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
        struct stat info {};
        if (fstat(fd, &info) == 0 && info.st_nlink > 0) return fd;
        close(fd);
    }
}

// Whether the program file itself may be written. A running program may be
// reported busy; the rename does not mind that.
int program_file_write_error(const std::string &path) {
    if (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0 || errno == ETXTBSY) return 0;
    return errno;
}

}  // namespace

std::string settings_marker() {
    const volatile unsigned char *block = config_block();
    std::string marker;
    for (int i = 0; i < SETTINGS_MARKER_LENGTH; ++i)
        marker.push_back(static_cast<char>(block[CONFIG_MARKER_OFFSET + i]));
    return marker;
}

std::vector<std::size_t> marker_positions(const std::string &image) {
    const std::string marker = settings_marker();
    std::vector<std::size_t> found;
    for (auto at = image.find(marker); at != std::string::npos; at = image.find(marker, at + 1)) found.push_back(at);
    return found;
}

std::string directory_of(const std::string &path) {
    std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

RewriteResult rewrite_program_file(const std::string &path, const SettingsPatch &patch) {
    int in = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return {RewriteResult::FAILED, 0};
    struct stat file_info {};
    if (fstat(in, &file_info) != 0) {
        const int error = errno;
        close(in);
        return {RewriteResult::REFUSED, error};
    }
    // Nothing is created where the program file may not be changed.
    if (const int error = program_file_write_error(path)) {
        close(in);
        return {RewriteResult::REFUSED, error};
    }

    const std::string dir = directory_of(path);
    remove_stale_copies(dir);
    std::string copy_path;
    int out = create_locked_copy(dir, copy_path);
    if (out < 0) {
        const int error = errno;
        close(in);
        return {RewriteResult::REFUSED, error};
    }
    auto give_up = [&](RewriteResult::Kind kind, int code) -> RewriteResult {
        if (in >= 0) close(in);
        unlink(copy_path.c_str());
        if (out >= 0) close(out);
        return {kind, code};
    };
    if (fchmod(out, file_info.st_mode & 07777) != 0) return give_up(RewriteResult::REFUSED, errno);

    std::string image;
    char chunk[CHUNK_SIZE];
    for (;;) {
        ssize_t n = read(in, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return give_up(RewriteResult::FAILED, 16);
        if (n == 0) break;
        image.append(chunk, static_cast<std::size_t>(n));
    }
    int closed = close(in);
    in = -1;
    if (closed != 0) return give_up(RewriteResult::FAILED, 17);

    // A file without the block, or with the marker more than once, cannot
    // be patched safely; saving it unchanged would report a save that did
    // not happen.
    const std::vector<std::size_t> markers = marker_positions(image);
    if (markers.size() != 1) return give_up(RewriteResult::FAILED, 18);
    const std::size_t marker = markers[0];
    if (patch.options != nullptr) {
        if (marker < static_cast<std::size_t>(CONFIG_MARKER_OFFSET)) return give_up(RewriteResult::FAILED, 18);
        image.replace(marker - CONFIG_MARKER_OFFSET, OPTION_COUNT, patch.options, OPTION_COUNT);
    }
    if (patch.lines != nullptr) {
        const std::size_t lines_at = marker + SETTINGS_MARKER_LENGTH;
        if (lines_at + SETTINGS_LINES_LENGTH > image.size()) return give_up(RewriteResult::FAILED, 18);
        image.replace(lines_at, SETTINGS_LINES_LENGTH, patch.lines, SETTINGS_LINES_LENGTH);
    }

    if (!write_all(out, image) || fsync(out) != 0) return give_up(RewriteResult::FAILED, 18);
    // Renamed while still open, so that the lock keeps other saves' sweeps
    // off the copy to the end; the data is on disk already.
    if (rename(copy_path.c_str(), path.c_str()) != 0) return give_up(RewriteResult::REFUSED, errno);
    close(out);
    return {RewriteResult::SAVED, 0};
}

std::string own_program_file(const char *argument0) {
    std::error_code error;
    std::filesystem::path path = std::filesystem::canonical("/proc/self/exe", error);
    if (!error) return path.string();
    path = std::filesystem::canonical(argument0, error);
    return error ? std::string(argument0) : path.string();
}

}  // namespace vorn
