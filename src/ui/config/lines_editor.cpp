// The editor of the user's label line 4 and bottom line, shown against a
// sample label.
#include <cstring>

#include "config/config.h"
#include "config/config_screens.h"
#include "kit/kit.h"
#include "screen/colours.h"
#include "screen/frame.h"
#include "screen/screen.h"
#include "screen/session.h"

namespace vorn {

namespace {

int last_form_key;

void show_sample_label() {
    print_at(1, 6, colours::DIALOG_LABEL, "--> Sample label <--");
    print_at(1, 40, colours::FIELD, "--> Lines 4/5 <--");
    print_at(3, 15, colours::DIALOG_LABEL, "*   *    C A L L S I G N    *   *");
    print_at(4, 6, colours::DIALOG_LABEL, "Thanks for the FB 2-way 14.300 MHz, SSB contact of");
    print_formatted_at(5, 6, colours::DIALOG_LABEL, "%s at %c%c%c%c UTC.  Your signal was RS(T) 59", date_line_text,
                       clock_text[0], clock_text[1], clock_text[3], clock_text[4]);
    print_at(6, 6, colours::DIALOG_LABEL, "Please QSL");
}

}  // namespace

int check_user_line(char *text) {
    for (int i = 0; i < USER_BOTTOM_WIDTH && text[i] != '\0'; ++i) {
        if (text[i] != '$') continue;
        show_form_refusal(21, 38, {"Dollar sign ($) not allowed!"});
        return i + 1;
    }
    return 0;
}

void edit_user_lines() {
    set_form_positions(7, 7, 6, 7);
    full_menu_start_item = 6;
    short_menu_start_item = 5;
    close_window();
    close_window();

    open_settings_window(7, 17, "[ Modify lines 4/5 ]");

    char line4[USER_LINE4_WIDTH + 1];
    char bottom[USER_BOTTOM_WIDTH + 1];
    std::memcpy(line4, user_line4, sizeof line4);
    std::memcpy(bottom, user_bottom_line, sizeof bottom);
    static constexpr RepeatedPicture<USER_LINE4_WIDTH> line4_picture('*');
    static constexpr RepeatedPicture<USER_BOTTOM_WIDTH> bottom_picture('*');
    save_target = SAVE_LINES;
    lines_editor_ended = 0;

    while (lines_editor_ended == 0) {
        form_begin(colours::FIELD, colours::FIELD, 2);
        show_sample_label();
        form_field(6, 16, line4, line4_picture.text, CONVERT_NONE, 1, ENTRY_EDIT, check_user_line, 0);
        form_field(7, 6, bottom, bottom_picture.text, CONVERT_NONE, 2, ENTRY_EDIT, check_user_line, 0);
        save_request = 0;
        form_key_hook(read_save_key, &last_form_key);
        // A form that cannot run is left like Esc rather than shown forever.
        if (form_read(1) == -1 || kit_error == KE_ESC) break;
        if (save_request == 2 || save_request == 6) {
            std::memcpy(user_line4, line4, sizeof line4);
            std::memcpy(user_bottom_line, bottom, sizeof bottom);
            // A save that cannot be made keeps the change as F2 does.
            if (save_request == 6 && write_config_to_program_file()) notify_saved();
            else notify_temporary();
            break;
        }
        // Accepted without a request: shown again with the lines as accepted.
    }
    lines_editor_ended = 1;
    close_window();
    draw_title_windows();
}

}  // namespace vorn
