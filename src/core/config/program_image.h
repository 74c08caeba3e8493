// The settings block as it stands in a program file, and the safe rewrite
// of a program file with parts of that block replaced. File work only:
// callers decide what to show.
#pragma once

#include <string>
#include <vector>

#include "config/config.h"

namespace vorn {

constexpr int SETTINGS_MARKER_LENGTH = 14;
// Line 4 and the bottom line, back to back, as the file holds them.
constexpr int SETTINGS_LINES_LENGTH = USER_LINE4_WIDTH + USER_BOTTOM_WIDTH;
// The prefix of the hidden copies a save makes beside the program file.
constexpr const char *SAVE_COPY_PREFIX = ".vorn-";

// The program's own file, where its settings live: what the kernel
// started, else argument 0 resolved.
std::string own_program_file(const char *argument0);

// The 14-byte marker, taken from the block in memory so that the program
// never holds a second copy of it that a search could find.
std::string settings_marker();

// Every position of the marker in a file image.
std::vector<std::size_t> marker_positions(const std::string &image);

// The parts of a block that a rewrite replaces; a null part is left as the
// file holds it.
struct SettingsPatch {
    const char *options = nullptr;  // OPTION_COUNT bytes
    const char *lines = nullptr;    // SETTINGS_LINES_LENGTH bytes
};

struct RewriteResult {
    enum Kind { SAVED, REFUSED, FAILED };
    Kind kind;
    // REFUSED: the errno that says why the file or its folder cannot be
    // written (nothing was changed). FAILED: the fatal error number.
    int code;
};

// Puts a patched copy of the program file in its place with one rename:
// there is a complete program file at every moment, and a failure leaves it
// as it was with no copy behind. Stale copies of earlier, interrupted saves
// are removed first.
RewriteResult rewrite_program_file(const std::string &path, const SettingsPatch &patch);

// The folder part of a path ("." for a bare name).
std::string directory_of(const std::string &path);

}  // namespace vorn
