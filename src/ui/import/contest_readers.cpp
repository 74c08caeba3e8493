// The CNT1 and CNT8 importers: choosing and vetting the contest log, the one
// Please/Thanks answer for the file and the import run.
#include <cstdio>
#include <cstring>
#include <string>

#include "config/config.h"
#include "import/import.h"
#include "import/import_menu.h"
#include "kit/kit.h"
#include "labels/label_file_ops.h"
#include "labels/labels.h"
#include "screen/colours.h"
#include "screen/screen.h"

namespace vorn {

void import_cnt1() {
    import_menu_start_item = 2;
    import_kind = IMPORT_CNT1;
    import_contest_log();
}

void import_cnt8() {
    import_menu_start_item = 3;
    import_kind = IMPORT_CNT8;
    import_contest_log();
}

void import_contest_log() {
    bool cnt1 = import_kind == IMPORT_CNT1;
    open_window_or_die(15, 2, 17, 25, 1, colours::MENU_BORDER, colours::MENU_BORDER);
    shadow_if_colour();
    print_centered(0, colours::BLINKING_PROMPT, cnt1 ? "Select CNT1 file ==" : "Select CNT8 file ==");
    import_accepted = false;
    const char *picked = pick_file(11, 29, 22, 50, 1, colours::MENU_BORDER, colours::MENU_BORDER, colours::MENU_BAR, 0,
                                   cnt1 ? "*.RES" : "*.*", shadow_if_colour);
    check_picked_file(picked);
    pick_file_release();
    if (!import_accepted) return;

    open_import_file();
    if (import_file_missing) fatal_error(14);
    layout_variant = 0;
    clear_line_buffer();
    if (read_log_line()) {
        clear_column_map();
        if (cnt1)
            detect_cnt1_layout();
        else
            detect_cnt8_layout();
    }
    // The first line is imported like every other.
    rewind_import_file();
    if (layout_variant == 0) {
        show_not_contest_file();
        close_import_file();
        return;
    }

    import_each_line([] {
        set_contest_defaults();
        return true;
    });
}

void check_picked_file(const char *picked) {
    if (picked == nullptr) {
        // Esc, or a picker that could not list anything: back to the menu.
        bool no_files = kit_error == KE_NO_FILES;
        close_window();
        if (no_files) {
            show_menu_refusal(14, 6, 18, 22, {"No files, see", "VORN.DOC for ", "help!        "});
        }
        return;
    }
    // The picker lists the current directory, so the bare name opens the
    // file. It is taken exactly: blanks at its end belong to the name here,
    // they are no DOS padding. Only the extension is read without them.
    std::string path(picked);
    std::string name = path.substr(path.rfind('/') + 1);
    std::size_t dot = name.rfind('.');
    std::string extension = dot == std::string::npos ? "" : name.substr(dot + 1);
    extension.erase(extension.find_last_not_of(' ') + 1);
    close_window();
    bool contest_extension = ascii_equal_nocase(extension.c_str(), "LOG") || ascii_equal_nocase(extension.c_str(), "RES");
    if (!contest_extension || name.size() >= sizeof import_file_name) {
        show_not_contest_file();
        return;
    }
    std::memcpy(import_file_name, name.c_str(), name.size() + 1);
    ask_please_or_thanks();
}

void show_not_contest_file() {
    show_menu_refusal(14, 2, 18, 26, {"This is not a valid ", "contest file, please", "read VORN.DOC!      "});
}

void ask_please_or_thanks() {
    // A DOS name always fits the 14 columns; a longer one shows its start
    // rather than nothing at all.
    std::string shown_name(import_file_name, strnlen(import_file_name, 14));
    open_message_window(15, 6, 17, 21, colours::ERROR, colours::ERROR, {shown_name.c_str()});
    open_message_window(15, 55, 18, 74, colours::ERROR, colours::ERROR, {"Please or Thanks", "  QSL?   [P/t]  "});
    goto_rc(1, 11);
    cursor_hidden(1);
    mouse_mode_push(1);
    char answer = static_cast<char>(get_choice("PpTt", 'P'));
    mouse_mode_pop();
    if (answer == 0) {
        cursor_hidden(0);
        close_window();
        close_window();
        std::memcpy(qso.qsl, "P", 2);
        return;
    }
    qso.qsl[0] = static_cast<char>(ascii_upper(static_cast<unsigned char>(answer)));
    qso.qsl[1] = '\0';
    close_window();
    cursor_hidden(0);
    import_accepted = true;

    open_window_or_die(15, 58, 17, 71, 1, colours::ERROR, colours::ERROR);
    shadow_if_colour();
    print_centered(0, colours::ERROR_BLINK, qso.qsl[0] == 'P' ? "Please QSL" : "Thanks QSL");
    get_key_timeout(18);
    flush_keys();
    close_window();
    close_window();
}


}  // namespace vorn
