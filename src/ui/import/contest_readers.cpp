// The CNT1 and CNT8 importers: choosing and vetting the contest log, the one
// Please/Thanks answer for the file, the layout detection and the per-line
// conversions.
#include <cstdio>
#include <cstring>
#include <string>

#include "config/config.h"
#include "import/import.h"
#include "import/line_columns.h"
#include "kit/kit.h"
#include "labels/labels.h"
#include "platform/termination.h"
#include "screen/colours.h"
#include "screen/screen.h"

namespace vorn {

namespace {

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

bool equal_nocase(const char *a, const char *b) {
    for (; *a && *b; ++a, ++b)
        if (upper(*a) != upper(*b)) return false;
    return *a == *b;
}

// The first column from `first` to `last` holding an HHMM time (four digits,
// the first 0-2); one past `last` when there is none.
int find_time_column(int first, int last) {
    for (int p = first; p <= last; ++p) {
        char h = column_char(p);
        if (h < '0' || h > '2') continue;
        bool digits = true;
        for (int i = 1; i < 4; ++i) {
            char c = column_char(p + i);
            if (c < '0' || c > '9') digits = false;
        }
        if (digits) return p;
    }
    return last + 1;
}

void set_columns(int time, int date, int band, int call_first, int call_end, int mode, int report) {
    column_map = {time, date, band, call_first, call_end, mode, report};
}

// MM-DD-YY at the date column; the separators are not looked at.
void convert_mm_dd_yy() {
    int d = column_map.date_column;
    copy_columns(qso.month, d, 2);
    qso.month_number = two_column_value(d);
    copy_columns(qso.day, d + 3, 2);
    take_two_digit_year(d + 6);
}

// DD-Mon-YY at the date column, the month name compared without regard to case.
void convert_dd_mon_yy() {
    int d = column_map.date_column;
    copy_columns(qso.day, d, 2);
    copy_columns(month_abbrev, d + 3, 3);
    qso.month_number = 0;
    for (int m = 1; m <= 12; ++m) {
        char name[4];
        std::snprintf(name, sizeof name, "%s", month_names[m][0]);
        if (equal_nocase(name, month_abbrev)) {
            qso.month_number = static_cast<short>(m);
            std::snprintf(qso.month, sizeof qso.month, "%2d", m);
            break;
        }
    }
    take_two_digit_year(d + 7);
}

}  // namespace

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

    open_label_file_append();
    clear_line_buffer();
    qsos_in_file = 0;
    while (read_log_line()) {
        end_if_signalled();
        ++qsos_in_file;
        show_import_counts();
        set_contest_defaults();
        save_imported_contact();
    }
    finish_import();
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
    bool contest_extension = equal_nocase(extension.c_str(), "LOG") || equal_nocase(extension.c_str(), "RES");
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
    qso.qsl[0] = upper(answer);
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

void detect_cnt1_layout() {
    int p = find_time_column(9, 20);
    if (p == 9) {
        if (std::memcmp(line_buffer + 43, "59", 2) == 0) return;
        if (std::memcmp(line_buffer + 38, "59", 2) == 0) {
            layout_variant = 1;
            set_columns(9, 0, 19, 23, 36, NO_COLUMN, 38);
        }
    } else if (p == 10) {
        layout_variant = 2;
        set_columns(10, 0, 20, 29, 41, 24, NO_COLUMN);
    }
}

void detect_cnt8_layout() {
    // read_log_line has already turned the line end and the columns past it
    // into blanks.
    int p = find_time_column(9, 24);
    if (p == 21) {
        layout_variant = 1;
        bool blank48 = column_char(48) == ' ', blank53 = column_char(53) == ' ';
        if (blank48 && blank53)
            set_columns(21, 5, 14, 56, 67, 17, NO_COLUMN);
        else if (blank48)
            set_columns(21, 5, 14, 53, 64, 17, NO_COLUMN);
        else
            set_columns(21, 5, 14, 48, 59, 17, NO_COLUMN);
    } else if (p == 9) {
        if (column_char(43) == '5' || column_char(44) == '9') {
            layout_variant = 2;
            set_columns(9, 0, 19, 28, 41, 23, NO_COLUMN);
        }
    }
}

void set_contest_defaults() {
    set_import_mode(' ', "         ");
    std::memcpy(qso.rst, "59", 3);
    std::memcpy(qso.day, "  ", 3);
    std::memcpy(qso.month, "  ", 3);
    std::memcpy(qso.year, "    ", 5);
    std::memcpy(month_abbrev, "   ", 4);
}

void convert_contest_line() {
    if (import_kind == IMPORT_CNT1 && layout_variant == 2)
        convert_dd_mon_yy();
    else
        convert_mm_dd_yy();

    if (import_kind == IMPORT_CNT1 && layout_variant == 1) {
        // A three-figure report (599) means CW; the report itself stays 59.
        set_mode_from_letter(column_char(column_map.report_column + 2) == '9' ? 'C' : 'S');
    } else {
        set_mode_from_letter(column_char(column_map.mode_column));
    }
}

}  // namespace vorn
