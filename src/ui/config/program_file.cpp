// The permanent save: the program file is rewritten with the options or the
// user lines patched into its configuration block.
#include <cstring>
#include <string>

#include "config/config.h"
#include "config/config_screens.h"
#include "config/program_image.h"
#include "screen/screen.h"
#include "screen/session.h"

namespace vorn {

namespace {

// The refusal window: rows 19 to 23 from column 7, clear of the
// acknowledgement at column 55.
constexpr int REFUSAL_WIDTH = 44;

// Copies text into the file image, padded with blanks to the field width.
void put_field(char *to, const char *text, int width) {
    bool ended = false;
    for (int i = 0; i < width; ++i) {
        if (text[i] == '\0') ended = true;
        to[i] = ended ? ' ' : text[i];
    }
}

// The folder as the refusal shows it: its tail when it is too long.
std::string folder_for_refusal(const std::string &dir) {
    std::string shown = "in " + dir;
    if (static_cast<int>(shown.size()) <= REFUSAL_WIDTH) return shown;
    return "in ..." + dir.substr(dir.size() - (REFUSAL_WIDTH - 6));
}

void show_save_refusal(int error) {
    std::string reason = std::strerror(error);
    if (static_cast<int>(reason.size()) > REFUSAL_WIDTH) reason.resize(REFUSAL_WIDTH);
    const std::string folder = folder_for_refusal(directory_of(program_path));
    show_form_refusal(23, 7 + REFUSAL_WIDTH + 1, {"Changes could not be saved permanently:", reason.c_str(),
                                              folder.c_str()});
}

}  // namespace

bool write_config_to_program_file() {
    char option_bytes[OPTION_COUNT];
    char line_bytes[SETTINGS_LINES_LENGTH];
    SettingsPatch patch;
    if (save_target == SAVE_OPTIONS) {
        const volatile unsigned char *block = config_block();
        for (int i = 0; i < OPTION_COUNT; ++i) option_bytes[i] = static_cast<char>(block[i]);
        patch.options = option_bytes;
    } else {
        put_field(line_bytes, user_line4, USER_LINE4_WIDTH);
        put_field(line_bytes + USER_LINE4_WIDTH, user_bottom_line, USER_BOTTOM_WIDTH);
        patch.lines = line_bytes;
    }
    const RewriteResult result = rewrite_program_file(program_path, patch);
    if (result.kind == RewriteResult::FAILED) fatal_error(result.code);
    if (result.kind == RewriteResult::REFUSED) {
        show_save_refusal(result.code);
        return false;
    }
    return true;
}

}  // namespace vorn
