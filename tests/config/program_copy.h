// Helpers for the tests that rewrite a program file: a copy of the built
// program to work on, whole-file reads and the block marker.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "config/config.h"
#include "config/config_screens.h"
#include "shell/shell.h"

namespace vorn::test {

// Built from pieces so that no test or program file holds it in one run.
inline std::string block_marker_text() { return std::string("$#@!") + ">>[]" + "<<*&^%"; }

inline std::string whole_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void put_whole_file(const std::string &path, const std::string &bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline int count_of(const std::string &needle, const std::string &haystack) {
    int n = 0;
    for (auto at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++n;
    return n;
}

// Copies the built program into `dir` and points program_path at the copy.
inline std::string use_program_copy(const std::string &dir, const std::string &name = "vorn") {
    const std::string path = dir + "/" + name;
    std::filesystem::copy_file(VORN_BINARY, path, std::filesystem::copy_options::overwrite_existing);
    program_path = path;
    return path;
}

// The names in a directory, for "no copy left behind" checks.
inline std::string directory_listing(const std::string &dir) {
    std::string names;
    for (const auto &entry : std::filesystem::directory_iterator(dir)) names += entry.path().filename().string() + " ";
    return names;
}

// While it lives, file modes bind this process as they bind a user: tests
// that run as root run as nobody (effective ids only, so they come back).
// Folders and files that such a test uses must be open to all, and the
// work folder above them must let all walk through (0711).
class Unprivileged {
public:
    Unprivileged() {
        if (geteuid() == 0) as_nobody_ = setegid(65534) == 0 && seteuid(65534) == 0;
    }
    ~Unprivileged() {
        if (as_nobody_ && (seteuid(0) != 0 || setegid(0) != 0)) std::abort();
    }
    Unprivileged(const Unprivileged &) = delete;
    Unprivileged &operator=(const Unprivileged &) = delete;

private:
    bool as_nobody_ = false;
};

}  // namespace vorn::test
