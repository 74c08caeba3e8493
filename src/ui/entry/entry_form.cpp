// The QSO entry form: one contact per pass over the current QsoEntry, the
// checks of the contact as a whole, and its save to the label file.
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "config/config.h"
#include "config/config_screens.h"
#include "entry/entry.h"
#include "labels/label_file_ops.h"
#include "labels/labels.h"
#include "platform/cp437.h"
#include "screen/colours.h"
#include "screen/frame.h"
#include "screen/screen.h"
#include "screen/session.h"

namespace vorn {

EntryState entry;

namespace {

constexpr int FIELD_COUNT = 10;
constexpr int FM_INDEX = 6;
constexpr int SSB_INDEX = 12;
constexpr int MORE_ITEM = 14;

// Fills a terminated field from `from`, as many characters as the field
// holds, blanks where `from` ends early.
template <std::size_t N>
void fill_field(char (&field)[N], const char *from) {
    bool ended = false;
    for (std::size_t i = 0; i + 1 < N; ++i) {
        if (from[i] == '\0') ended = true;
        field[i] = ended ? ' ' : from[i];
    }
    field[N - 1] = '\0';
}

void fill_defaults() {
    std::strcpy(qso.mhz, "14.300");
    std::strcpy(qso.mode_letter, "S");
    std::strcpy(qso.qsl, "P");
    std::strcpy(qso.swl, "N");
    // A log is kept in UTC, whatever the local time the frame shows.
    const std::tm utc = utc_clock();
    char text[24];
    std::snprintf(text, sizeof text, "%02d%02d", utc.tm_hour, utc.tm_min);
    fill_field(qso.time_utc, text);
    std::snprintf(text, sizeof text, "%02d", utc.tm_mday);
    fill_field(qso.day, text);
    std::snprintf(text, sizeof text, "%02d", utc.tm_mon + 1);
    fill_field(qso.month, text);
    std::snprintf(text, sizeof text, "%04d", (utc.tm_year + 1900) % 10000);
    fill_field(qso.year, text);
}

bool call_sign_empty() {
    for (std::size_t i = 0; i + 1 < sizeof qso.call_sign && qso.call_sign[i]; ++i)
        if (qso.call_sign[i] != ' ') return false;
    return true;
}

int field_number(const char *text, int width) {
    int value = 0;
    for (int i = 0; i < width && text[i]; ++i)
        if (text[i] >= '0' && text[i] <= '9') value = value * 10 + (text[i] - '0');
    return value;
}

struct FieldDef {
    int label_row, label_col;
    const char *label;
    int row, col;
    FormBuffer field;
    int conversion;
    int entry_mode;
    Validator check;
};

void define_form() {
    const FieldDef fields[FIELD_COUNT] = {
        {1, 9, "Call Sign:", 1, 20, {qso.call_sign, "***************"}, CONVERT_UPPER, ENTRY_CLEAR_FIRST,
         check_call_sign},
        {1, 42, "MHz:", 1, 47, {qso.mhz, "*******"}, CONVERT_UPPER, ENTRY_CLEAR_FIRST, check_mhz},
        {3, 11, "Mode: (", 3, 18, {qso.mode_letter, "*"}, CONVERT_UPPER, ENTRY_EDIT, check_mode},
        {3, 42, "RS(T):", 3, 49, {qso.rst, "<12345><123456789>"}, CONVERT_NONE, ENTRY_EDIT, check_rst},
        {5, 4, "Time (UTC):", 5, 16, {qso.time_utc, "<012>#<012345>#"}, CONVERT_NONE, ENTRY_EDIT, check_time},
        {5, 27, "Day:", 5, 32, {qso.day, "<0123>#"}, CONVERT_NONE, ENTRY_EDIT, check_day},
        {5, 37, "Month:", 5, 44, {qso.month, "<01>#"}, CONVERT_NONE, ENTRY_EDIT, check_month},
        {5, 49, "Year:", 5, 55, {qso.year, "<12>###"}, CONVERT_NONE, ENTRY_EDIT, check_year},
        {7, 11, "QSL (P/T):", 7, 22, {qso.qsl, "A"}, CONVERT_UPPER, ENTRY_EDIT, check_qsl},
        {7, 39, "SWL (Y/N):", 7, 50, {qso.swl, "Y"}, CONVERT_UPPER, ENTRY_EDIT, check_swl},
    };
    form_begin(colours::FIELD, colours::FIELD, FIELD_COUNT);
    for (int id = 1; id <= FIELD_COUNT; ++id) {
        const FieldDef &f = fields[id - 1];
        print_at(f.label_row, f.label_col, colours::DIALOG_LABEL, f.label);
        form_field(f.row, f.col, f.field, f.conversion, id, f.entry_mode, f.check, 0);
    }
    print_at(3, 19, colours::DIALOG_LABEL, ")");
}

// A refused save check: the message, then the cursor on the field to mend
// when the next pass starts.
void refuse_save(int bottom, int right_column, std::initializer_list<const char *> lines, int field) {
    field_error = 1;
    show_form_refusal(bottom, right_column, lines);
    target_field = field;
    goto_form_field();
}

// A call sign with "-" is taken for a listener's identifier; asks whether
// to save anyway when SWL says otherwise. True to go ahead.
bool confirm_call_swl() {
    field_error = 1;
    lift_form_window();
    open_window_or_die(19, 7, 23, 71, 1, colours::ERROR, colours::ERROR);
    shadow_if_colour();
    print_at(0, 1, colours::ERROR, "Invalid Call/SWL cross reference:   The call appears to be an");
    print_at(1, 1, colours::ERROR, "SWL and SWL is (N)o,  or the call may be a valid amateur call");
    print_at(2, 1, colours::ERROR, "and SWL is (Y)es!   Should I continue with the save? [y/N]   ");
    beep_error();
    goto_rc(2, 57);
    cursor_hidden(1);
    mouse_mode_push(1);
    int answer = get_choice("YyNn", 'N');
    mouse_mode_pop();
    close_window();
    lower_form_window();
    if (answer == 'Y') {
        field_error = 0;
        cursor_hidden(0);
        return true;
    }
    target_field = 10;
    goto_form_field();
    return false;
}

void save_contact() {
    open_window_or_die(20, 28, 22, 50, 1, colours::WORKING, colours::WORKING);
    shadow_if_colour();
    cursor_hidden(0);
    goto_rc(0, 1);
    start_step_bar("Saving ");
    show_step();
    open_label_file_append();
    show_step();
    compose_label();
    show_step();
    append_label_record();
    show_step();
    close_label_file();
    // The last block and the word in one write, so they show as one frame.
    window_puts((std::string(1, static_cast<char>(glyph::FULL_BLOCK)) + " saved!").c_str());
    beep_notice();
    delay_ticks(9);
    close_window();
    cursor_hidden(1);
    label_file_present = 1;
    defaults_pending = false;
}

}  // namespace

int read_entry_key() {
    int key = get_key();
    // The Shift-Tab that check_mode queued has come: the cursor is back.
    if (key == keys::SHIFT_TAB) mode_sent_back = false;
    save_request = 0;
    if (key == keys::F6 || key == keys::CTRL_ENTER) {
        save_request = 6;
        return keys::CTRL_ENTER;
    }
    return key;
}

void preselect_mode_menus() {
    if (mode_index < MORE_ITEM) {
        mode_menu_start_item = mode_index;
        satellite_menu_start_item = 1;
    } else {
        mode_menu_start_item = MORE_ITEM;
        satellite_menu_start_item = mode_index - (MORE_ITEM - 1);
    }
}

void show_mode_name() {
    int found = 0;
    for (int n = 1; n <= MODE_COUNT && !found; ++n)
        if (mode_table[n - 1].code == qso.mode_letter[0]) found = n;
    mode_found = found != 0;
    if (!mode_found) return;
    mode_index = found;
    print_at(3, 21, colours::DIALOG_LABEL, "         ");
    preselect_mode_menus();
    std::strncpy(qso.mode_name, mode_table[mode_index - 1].name, sizeof qso.mode_name - 1);
    qso.mode_name[sizeof qso.mode_name - 1] = '\0';
    print_at(3, 21, colours::FIELD, qso.mode_name);
    if (mode_index == FM_INDEX || mode_index == SSB_INDEX)
        print_at(3, 51, colours::DIALOG_LABEL, " ");
    else
        print_at(3, 51, colours::FIELD, "9");
}

bool save_checks() {
    int day = field_number(qso.day, 2);
    int month = field_number(qso.month, 2);
    int year = field_number(qso.year, 4);
    qso.month_number = static_cast<short>(month);

    // Every year divisible by 4 is a leap year: exact for 1901 to 2099.
    bool impossible = (day == 31 && (month == 2 || month == 4 || month == 6 || month == 9 || month == 11)) ||
                      (day == 30 && month == 2) || (day == 29 && month == 2 && year % 4 != 0);
    if (impossible) {
        refuse_save(21, 45, {"Invalid day/month/year combination!"}, 6);
        return false;
    }
    if (qso.qsl[0] == 'P' && qso.swl[0] == 'Y') {
        refuse_save(22, 32, {"QSL must be (T)hanks", "when SWL is (Y)es!  "}, 9);
        return false;
    }
    bool listener_call = std::strchr(qso.call_sign, '-') != nullptr;
    if ((listener_call && qso.swl[0] == 'N') || (!listener_call && qso.swl[0] == 'Y')) return confirm_call_swl();
    return true;
}

void add_new_labels() {
    full_menu_start_item = 1;
    short_menu_start_item = 2;
    close_window();
    close_window();
    open_window_or_die(7, 7, 17, 71, 1, colours::DIALOG, colours::DIALOG);
    shadow_if_colour();
    window_title("[ Add/Create Labels ]", 2, colours::DIALOG);
    border_text(" <Esc> Main ", 1, 14, colours::DIALOG);
    border_text(" [F6] Save ", 1, 40, colours::DIALOG);
    entry_form_ended = 0;
    save_request = 0;
    set_form_positions(7, 7, 6, 7);

    while (!entry_form_ended) {
        if (field_error)
            field_error = 0;  // a refused save keeps the report as typed
        else
            std::strcpy(qso.rst, "59");
        if (defaults_pending) {
            defaults_pending = false;
            fill_defaults();
        }
        show_mode_name();
        // A blank call sign must still pass its check: make the field count
        // as changed before the operator touches it.
        if (call_sign_empty()) {
            stuff_key(keys::SPACE);
            stuff_key(keys::BACKSPACE);
        }
        qsl_echo_only = true;
        check_qsl(qso.qsl);
        qsl_echo_only = false;

        define_form();
        int last_key = 0;
        form_key_hook(read_entry_key, &last_key);
        form_read(1);
        if (kit_error == KE_ESC) {
            entry_form_ended = 1;
            close_window();
            draw_title_windows();
            return;
        }
        // A form the kit cannot run would otherwise come back at once, pass
        // after pass, without ever reading a key.
        if (kit_error > KE_ESC) fatal_error(1);
        if (mode_sent_back) {
            // The form was accepted (F6) on a Mode field that its check had
            // to put back: nothing is saved, and the next pass starts in the
            // Mode field instead of taking the queued Shift-Tab with it.
            drop_stuffed_keys();
            mode_sent_back = false;
            field_error = 1;
            target_field = 3;
            goto_form_field();
            continue;
        }
        if (save_request != 6) continue;
        if (!save_checks()) continue;
        save_contact();
    }
}

}  // namespace vorn
