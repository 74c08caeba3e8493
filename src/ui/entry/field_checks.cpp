// The checks of the single entry-form fields and the mode and satellite
// pick menus behind "?" in the Mode field.
#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <utility>

#include "entry/entry.h"
#include "labels/labels.h"
#include "screen/colours.h"
#include "screen/screen.h"

namespace vorn {

namespace {

const char CALL_SIGN_CHARACTERS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890/-";
constexpr int CALL_SIGN_WIDTH = 15;
constexpr int MODE_MENU_ITEMS = 14;
constexpr int FIRST_SATELLITE = 14;  // mode_table entry of the satellite menu's first item
constexpr int SATELLITE_MENU_ITEMS = MODE_COUNT - FIRST_SATELLITE + 1;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The field's text as a number when every one of its `width` characters is
// a digit; -1 otherwise (a blank left by the template, or anything else).
int all_digits_value(const char *text, int width) {
    int value = 0;
    for (int i = 0; i < width; ++i) {
        if (!is_digit(text[i])) return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// A number field that the template may leave with blanks: accepted when all
// digits and within the limits, otherwise the field's message.
int check_number_field(const char *text, int width, int lowest, int highest, const char *message,
                       int right_column) {
    field_error = 0;
    int value = all_digits_value(text, width);
    if (value < lowest || value > highest) show_field_error(message, right_column);
    return field_error;
}

// Chooses mode_table entry N from a menu: the kit has already closed the
// menu window when this runs.
template <int N>
void choose_entry() {
    qso.mode_letter[0] = mode_table[N - 1].code;
    qso.mode_letter[1] = '\0';
    mode_index = N;
    preselect_mode_menus();
    mode_chosen = true;
}

template <int... I>
constexpr auto make_choosers(std::integer_sequence<int, I...>) {
    return std::array<Callback, sizeof...(I)>{&choose_entry<I + 1>...};
}
constexpr auto choosers = make_choosers(std::make_integer_sequence<int, MODE_COUNT>{});

}  // namespace

void show_field_error(const char *text, int right_column) {
    field_error = 1;
    show_form_refusal(21, right_column, {text});
}

int check_call_sign(char *text) {
    trim_left(text);
    field_error = 0;
    // Work on the full fifteen positions, whatever the buffer's terminator.
    char c[CALL_SIGN_WIDTH];
    bool ended = false;
    for (int i = 0; i < CALL_SIGN_WIDTH; ++i) {
        if (text[i] == '\0') ended = true;
        c[i] = ended ? ' ' : text[i];
    }
    bool valid = c[0] != ' ' && c[1] != ' ' && c[2] != ' ';
    if (valid) {
        // One unbroken run: nothing after the first blank.
        int end = 3;
        while (end < CALL_SIGN_WIDTH && c[end] != ' ') ++end;
        for (int i = end; i < CALL_SIGN_WIDTH; ++i)
            if (c[i] != ' ') valid = false;
        if (std::strchr("Q0-/", c[0])) valid = false;
        if (is_digit(c[0]) && is_digit(c[1]) && is_digit(c[2])) valid = false;
        for (int i = 0; valid && i < end; ++i)
            if (!std::strchr(CALL_SIGN_CHARACTERS, c[i])) valid = false;
    }
    if (!valid) show_field_error("Invalid call sign!", 28);
    return field_error;
}

int check_mhz(char *text) {
    field_error = 0;
    trim_left(text);
    trim_right(text);
    bool valid = count_char(text, '.') <= 1;
    bool band_word = false;
    for (int i = 0; valid && i < BAND_WORD_COUNT; ++i)
        if (std::strcmp(text, accepted_band_words[i]) == 0) band_word = true;
    if (valid && !band_word) {
        for (const char *p = text; *p; ++p)
            if (!is_digit(*p) && *p != '.') valid = false;
        if (valid) {
            // Read with a point whatever the terminal's locale says (a
            // decimal comma would cut 10.15 to 10). Single precision on both
            // sides, so that the band edges themselves (7.3, 10.15, 14.35)
            // are inside. A text that is no number ("." alone) stays 0.
            double value = 0.0;
            std::from_chars(text, text + std::strlen(text), value);
            float mhz = static_cast<float>(value);
            bool in_band = false;
            for (const MhzRange &range : mhz_ranges)
                if (mhz >= range.lowest && mhz <= range.highest) in_band = true;
            valid = in_band;
        }
    }
    if (!valid) show_field_error("Invalid MHz!", 22);
    return field_error;
}

int check_mode(char *text) {
    field_error = 0;
    char previous = qso.mode_letter[0];
    if (text[0] == '?') {
        pick_mode();
        show_mode_name();
        text[0] = qso.mode_letter[0];
        if (!mode_chosen) {
            stuff_key(keys::SHIFT_TAB);
            mode_sent_back = true;
        }
    } else {
        qso.mode_letter[0] = text[0];
        qso.mode_letter[1] = '\0';
        show_mode_name();
        if (!mode_found) {
            // The field never keeps an unknown code: the message, then the
            // previous code and the cursor back in the field.
            show_form_refusal(21, 37, {"Invalid mode, (?) for menu!"});
            qso.mode_letter[0] = previous;
            text[0] = previous;
            show_mode_name();
            stuff_key(keys::SHIFT_TAB);
            mode_sent_back = true;
        }
    }
    cursor_hidden(1);
    return field_error;
}

int check_rst(char *text) {
    field_error = 0;
    if (!(text[0] >= '1' && text[0] <= '5' && text[1] >= '1' && text[1] <= '9'))
        show_field_error("RS(T) is invalid!", 27);
    return field_error;
}

int check_time(char *text) { return check_number_field(text, 4, 0, 2359, "Time is invalid!", 26); }

int check_day(char *text) { return check_number_field(text, 2, 1, 31, "Day is invalid!", 25); }

int check_month(char *text) {
    int value = all_digits_value(text, 2);
    if (value >= 0) qso.month_number = static_cast<short>(value);
    return check_number_field(text, 2, 1, 12, "Month is invalid!", 27);
}

int check_year(char *text) { return check_number_field(text, 4, 1945, 2099, "Year is invalid!", 26); }

int check_qsl(char *text) {
    field_error = 0;
    print_at(7, 23, colours::DIALOG_LABEL, "     ");
    if (text[0] == 'P') print_at(7, 23, colours::FIELD, "LEASE");
    if (text[0] == 'T') print_at(7, 23, colours::FIELD, "HANKS");
    if (qsl_echo_only) return 0;
    if (text[0] != 'P' && text[0] != 'T') show_field_error("QSL must be (P)lease or (T)hanks!", 43);
    return field_error;
}

// The template lets only Y and N through; SWL is checked against QSL and
// the call sign when saving.
int check_swl(char *) {
    field_error = 0;
    return field_error;
}

void pick_mode() {
    // Texts stay alive while the kit holds the definition.
    static char texts[MODE_MENU_ITEMS][12];
    mode_chosen = false;
    while (!mode_chosen) {
        menu_begin(4, 41, 19, 53, 0, colours::MENU_BORDER, colours::MENU_BORDER, decorate_menu, MODE_MENU_ITEMS);
        for (int n = 1; n < MODE_MENU_ITEMS; ++n) {
            std::snprintf(texts[n - 1], sizeof texts[n - 1], "%-9s", mode_table[n - 1].name);
            menu_item(n - 1, 0, texts[n - 1], mode_table[n - 1].code, n, MENU_CLOSE_FIRST, choosers[n - 1], 0, 0);
        }
        menu_item(MODE_MENU_ITEMS - 1, 0, "(More)   ", 'M', MODE_MENU_ITEMS, MENU_CLOSE_AFTER, pick_satellite, 0, 0);
        menu_end(mode_menu_start_item, 2, 11, 1, colours::MENU_TEXT, colours::MENU_HOT_KEY, 0, colours::MENU_BAR);
        int tag = menu_get();
        if (tag == -1 && kit_error > 1) fatal_error(11);
        // Only Esc in this menu leaves; after "(More)" the tag is 14 and
        // the loop shows the menu again unless a satellite was chosen.
        if (tag <= 0) return;
    }
}

void pick_satellite() {
    static char texts[SATELLITE_MENU_ITEMS][12];
    menu_begin(3, 58, 20, 71, 0, colours::MENU_BORDER, colours::MENU_BORDER, decorate_menu, SATELLITE_MENU_ITEMS);
    for (int i = 0; i < SATELLITE_MENU_ITEMS; ++i) {
        const ModeEntry &entry = mode_table[FIRST_SATELLITE - 1 + i];
        std::snprintf(texts[i], sizeof texts[i], "%c %-8s", entry.code, entry.name);
        menu_item(i, 0, texts[i], entry.code, i + 1, MENU_CLOSE_FIRST, choosers[FIRST_SATELLITE - 1 + i], 0, 0);
    }
    menu_end(satellite_menu_start_item, 2, 12, 1, colours::MENU_TEXT, colours::MENU_HOT_KEY, 0, colours::MENU_BAR);
    if (menu_get() == -1 && kit_error > 1) fatal_error(12);
}

}  // namespace vorn
