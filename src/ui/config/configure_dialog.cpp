// The Configure dialog: the nine options in one form, with F2 keeping the
// change for this session and F6 also writing it into the program file.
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

struct OptionField {
    int label_row, label_col;
    const char *label;
    int field_row, field_col;
    char (Options::*value)[2];
    Picture<2> picture;
    Validator check;
};

const OptionField option_form[OPTION_COUNT] = {
    {1, 45, "Sound:", 1, 52, &Options::sound_option, "Y", check_yes_no},
    {3, 8, "Month Format (E/R):", 3, 28, &Options::month_format, "A", check_month_format},
    {3, 42, "Slash Zero:", 3, 54, &Options::slash_zero, "Y", check_yes_no},
    {5, 3, "Printer (E/I/2/3/4):", 5, 24, &Options::printer, "*", check_printer},
    {7, 6, "LPT Port:", 7, 16, &Options::lpt_port, "<123>", check_lpt_port},
    {7, 24, "Color:", 7, 31, &Options::color, "Y", check_yes_no},
    {7, 39, "VORN Wallpaper:", 7, 55, &Options::wallpaper, "Y", check_yes_no},
    {9, 5, "Auto Sort Before Print:", 9, 29, &Options::auto_sort, "Y", check_yes_no},
    {9, 36, "Blank Labels at End:", 9, 57, &Options::blank_labels, "<0123456789>", check_blank_labels},
};

// The name written after a field, so that the field's letter starts it.
struct Echo {
    char value;
    const char *text;
};
const Echo month_echoes[] = {{'E', "nglish"}, {'R', "oman"}};
const Echo printer_echoes[] = {
    {'E', "pson or compatible"},
    {'I', "BM ProPrinter or compatible"},
    {'2', " - LaserJet Series 2 or compatible"},
    {'3', " - LaserJet Series 3 or compatible"},
    {'4', " - LaserJet Series 4 or compatible"},
};

int last_form_key;

// Blanks the echo area and names a known value; false for an unknown one.
template <std::size_t N>
bool show_echo(int row, int col, int blank_width, char value, const Echo (&echoes)[N]) {
    char blanks[40];
    std::memset(blanks, ' ', blank_width);
    blanks[blank_width] = '\0';
    print_at(row, col, colours::DIALOG_LABEL, blanks);
    for (const Echo &echo : echoes) {
        if (echo.value == value) {
            print_at(row, col, colours::FIELD, echo.text);
            return true;
        }
    }
    return false;
}

// The refusal every option check shares; the cursor stays on the field's
// one position. The beep sounds first, while the dialog still stands where
// the user typed, and only then does the message push it up.
int refuse(int bottom, int right, std::initializer_list<const char *> lines) {
    beep_error();
    lift_form_window();
    open_message_window(19, 7, bottom, right, colours::ERROR, colours::ERROR, lines);
    acknowledge_form_message();
    lower_form_window();
    return 1;
}

bool is_one_of(char value, const char *allowed) { return value != '\0' && std::strchr(allowed, value) != nullptr; }

}  // namespace

int check_yes_no(char *text) {
    if (is_one_of(text[0], "YN")) return 0;
    return refuse(21, 32, {"Must be (Y)es or (N)o!"});
}

int check_month_format(char *text) {
    if (show_echo(3, 29, 7, text[0], month_echoes)) return 0;
    return refuse(22, 39, {"Must be (E)nglish or (R)oman:", "  (Jan - Dec) or (I - XII)!  "});
}

int check_printer(char *text) {
    if (show_echo(5, 25, 34, text[0], printer_echoes)) return 0;
    return refuse(23, 45, {"Must be (E)pson, (I)BM Proprinter, ", "HP LaserJet Series (2), Series (3),",
                           "or Series (4)!                     "});
}

int check_lpt_port(char *text) {
    if (is_one_of(text[0], "123")) return 0;
    return refuse(21, 29, {"Must be 1, 2, or 3!"});
}

int check_blank_labels(char *text) {
    if (is_one_of(text[0], "0123456789")) return 0;
    return refuse(21, 24, {"Must be 0 - 9!"});
}

void configure_dialog() {
    full_menu_start_item = 7;
    short_menu_start_item = 6;
    close_window();
    close_window();

    open_settings_window(6, 18, "[ Configure VORN ]");

    check_month_format(options.month_format);
    check_printer(options.printer);

    save_target = SAVE_OPTIONS;
    save_request = 0;
    set_form_positions(6, 7, 4, 7);

    for (;;) {
        form_begin(colours::FIELD, colours::FIELD, OPTION_COUNT);
        for (int i = 0; i < OPTION_COUNT; ++i) {
            const OptionField &field = option_form[i];
            print_at(field.label_row, field.label_col, colours::DIALOG_LABEL, field.label);
            form_field(field.field_row, field.field_col, options.*field.value, field.picture, CONVERT_UPPER, i + 1,
                       ENTRY_EDIT, field.check, 0);
        }
        form_key_hook(read_save_key, &last_form_key);
        // A form that cannot run is left like Esc rather than shown forever.
        if (form_read(1) == -1 || kit_error == KE_ESC) {
            close_window();
            draw_title_windows();
            return;
        }
        if (save_request == 2) {
            store_options();
            notify_temporary();
            break;
        }
        if (save_request == 6) {
            store_options();
            // A save that cannot be made keeps the change as F2 does.
            if (write_config_to_program_file()) notify_saved();
            else notify_temporary();
            break;
        }
        // Accepted without a request: the characters are in Options already.
    }
    close_all_windows();
    apply_options();
    draw_screen_frame();
}

}  // namespace vorn
