// The log lines of the DXBASE, CNT1 and CNT8 imports: the current line and
// its columns, the layout of a contest log, and the conversion of a line into
// the current contact.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "config/config.h"
#include "import/import.h"
#include "import/line_columns.h"
#include "labels/labels.h"
#include "platform/fixed_text.h"

namespace vorn {

ImportLineState import_lines;

void clear_line_buffer() {
    std::memset(line_buffer, ' ', LINE_BUFFER_SIZE);
    line_buffer[LINE_BUFFER_SIZE] = '\0';
}

void clear_column_map() {
    column_map = {NO_COLUMN, NO_COLUMN, NO_COLUMN, NO_COLUMN, NO_COLUMN, NO_COLUMN, NO_COLUMN};
}

namespace {

constexpr std::uint64_t bytes_of(unsigned char b) { return 0x0101010101010101ULL * b; }

// True when one of the eight bytes of `word` is below 0x20, is 0x7F or "$".
// Most log lines have none, so they are checked a word at a time.
bool word_has_unfit(std::uint64_t word) {
    constexpr std::uint64_t high = bytes_of(0x80);
    auto has_zero = [](std::uint64_t v) { return (v - bytes_of(1)) & ~v & high; };
    return (((word - bytes_of(0x20)) & ~word & high) | has_zero(word ^ bytes_of(0x7F)) |
            has_zero(word ^ bytes_of('$'))) != 0;
}

void blank_unfit(char *text, int count) {
    for (int i = 0; i < count; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F || c == '$') text[i] = ' ';
    }
}

// Blanks the control characters, DEL and "$" among the first `length`
// columns; the buffer holds at least LINE_BUFFER_SIZE columns.
void blank_unfit_columns(char *columns, int length) {
    int i = 0;
    for (; i < length && i + 8 <= LINE_BUFFER_SIZE; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, columns + i, 8);
        if (word_has_unfit(word)) blank_unfit(columns + i, 8);
    }
    if (i < length) blank_unfit(columns + i, length - i);
}

}  // namespace

bool read_log_line() {
    const int length = read_import_piece(line_buffer, LINE_READ_MAX);
    if (length == 0) {
        clear_line_buffer();
        line_buffer[0] = '\0';
        return false;
    }
    // The label record is one line of "$"-separated fields: a line end, any
    // other control character (a NUL too) or a "$" from the log must not
    // reach it, and columns past the end of a short line must not show an
    // older line.
    std::memset(line_buffer + length, ' ', LINE_BUFFER_SIZE - length);
    line_buffer[LINE_BUFFER_SIZE] = '\0';
    blank_unfit_columns(line_buffer, length);
    return true;
}

void set_import_mode(char letter, const char *name) {
    qso.mode_letter[0] = letter;
    qso.mode_letter[1] = '\0';
    std::strncpy(qso.mode_name, name, sizeof qso.mode_name - 1);
    qso.mode_name[sizeof qso.mode_name - 1] = '\0';
}

bool set_mode_from_letter(char letter) {
    if (letter != 'C' && letter != 'R' && letter != 'S') return false;
    for (const ModeEntry &mode : mode_table) {
        if (mode.code == letter) {
            set_import_mode(letter, mode.name);
            return true;
        }
    }
    return false;
}

void take_two_digit_year(int column) {
    char two[3];
    copy_columns(two, column, 2);
    expand_two_digit_year(two, qso.year);
}

void take_time() { copy_columns(qso.time_utc, column_map.time_column, 4); }

void take_band() {
    std::memcpy(band_code, "   ", 4);
    if (import_kind == IMPORT_DXBASE) {
        // The DXBASE log writes 160 m as "16".
        copy_columns(band_code, column_map.band_column, 2);
        band_code[2] = std::strcmp(band_code, "16") == 0 ? '0' : ' ';
        band_code[3] = '\0';
    } else {
        copy_columns(band_code, column_map.band_column, 3);
    }
    trim_left(band_code);
    set_length(band_code, 3);
    for (const BandEntry &band : band_table) {
        if (std::memcmp(band.band_name, band_code, 3) == 0) {
            std::strncpy(qso.mhz, band.mhz_text, sizeof qso.mhz - 1);
            qso.mhz[sizeof qso.mhz - 1] = '\0';
            set_length(qso.mhz, 7);
            return;
        }
    }
    std::memcpy(qso.mhz, "       ", 8);
}

void take_call_sign() {
    std::memset(qso.call_sign, ' ', 15);
    qso.call_sign[15] = '\0';
    int first = column_map.call_first_column;
    int count = column_map.call_end_column - first;
    if (count > 15) count = 15;
    for (int i = 0; i < count; ++i) qso.call_sign[i] = column_char(first + i);
}

void compose_imported_contact() {
    take_time();
    take_band();
    take_call_sign();
    if (import_kind != IMPORT_DXBASE) convert_contest_line();
    std::memcpy(qso.swl, "N", 2);
    compose_label();
}

void convert_dxbase_line() {
    take_two_digit_year(21);
    copy_columns(qso.month, 23, 2);
    qso.month_number = two_column_value(23);
    copy_columns(qso.day, 25, 2);
    std::memcpy(qso.qsl, column_char(20) == 'N' ? "P" : "T", 2);
    // 1 CW, 2 RTTY, 3 SSB; any other code keeps the mode of the contact before.
    char mode = column_char(19);
    if (mode >= '1' && mode <= '3') set_mode_from_letter("CRS"[mode - '1']);
    copy_columns(qso.rst, 34, 2);
}

namespace {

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
        if (ascii_equal_nocase(name, month_abbrev)) {
            qso.month_number = static_cast<short>(m);
            std::snprintf(qso.month, sizeof qso.month, "%2d", m);
            break;
        }
    }
    take_two_digit_year(d + 7);
}

}  // namespace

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
