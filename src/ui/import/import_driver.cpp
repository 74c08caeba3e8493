// The import menu and the pipeline every imported contact goes through on its
// way to the label file.
#include <cstdint>
#include <cstring>

#include "entry/entry.h"
#include "import/import.h"
#include "import/line_columns.h"
#include "kit/kit.h"
#include "labels/labels.h"
#include "screen/colours.h"
#include "screen/screen.h"
#include "shell/shell.h"

namespace vorn {

ImportKind import_kind = IMPORT_NONE;
int import_menu_start_item = 1;
char line_buffer[LINE_BUFFER_SIZE + 1];
ColumnMap column_map;
char band_code[4];
long qsos_in_file = 0;
long labels_saved = 0;
bool counts_window_open = false;
bool import_accepted = false;
int layout_variant = 0;
char month_abbrev[4];

void import_log_file() {
    import_kind = IMPORT_NONE;
    full_menu_start_item = 4;
    short_menu_start_item = 3;
    qsos_in_file = 0;

    menu_begin(14, 10, 18, 19, 0, colours::MENU_BORDER, colours::MENU_BORDER, decorate_menu, 3);
    menu_item(0, 0, "DXBASE", 'D', 1, MENU_CLOSE_FIRST, import_dxbase, 0, 0);
    menu_item(1, 0, "CNT1  ", '1', 2, MENU_CLOSE_FIRST, import_cnt1, 0, 0);
    menu_item(2, 0, "CNT8  ", '8', 3, MENU_CLOSE_FIRST, import_cnt8, 0, 0);
    menu_end(import_menu_start_item, 2, 6, 1, colours::MENU_TEXT, colours::MENU_HOT_KEY, 0, colours::MENU_BAR);
    // Esc (0 with kit_error 1) just goes back to the main menu.
    if (menu_get() < 0 && kit_error > KE_ESC) fatal_error(13);
}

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

namespace {

// Writes `value` as "%6ld" does into `out` (at least 21 bytes); returns the
// number of characters.
int format_count(long value, char *out) {
    char digits[20];
    int n = 0;
    unsigned long v = value < 0 ? 0 : static_cast<unsigned long>(value);
    do {
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    int length = 0;
    for (int pad = 6 - n; pad > 0; --pad) out[length++] = ' ';
    while (n > 0) out[length++] = digits[--n];
    out[length] = '\0';
    return length;
}

// One count line of the Import Counts window. The label stays as it is
// written when the window opens; later only the characters of the count
// that changed are written, which is what keeps the window running on a
// long import without slowing it.
struct CountLine {
    int row;
    const char *label;  // 14 characters
    char shown[24];     // the count as it stands in the window
    int shown_length;
    long shown_value;

    void open(long value) {
        char text[40];
        std::memcpy(text, label, 14);
        shown_length = format_count(value, shown);
        shown_value = value;
        std::memcpy(text + 14, shown, std::size_t(shown_length) + 1);
        print_at(row, 1, colours::IMPORT_FIGURES, text);
    }
    void update(long value) {
        if (value == shown_value) return;
        if (value == shown_value + 1 && step_up()) return;
        char now[24];
        const int length = format_count(value, now);
        int first = 0;
        while (first < length && first < shown_length && now[first] == shown[first]) ++first;
        if (first == length && length == shown_length) return;
        std::memcpy(shown, now, std::size_t(length) + 1);
        shown_length = length;
        shown_value = value;
        print_at(row, 15 + first, colours::IMPORT_FIGURES, now + first);
    }
    // The count one up, done on the text as it stands; false when it needs
    // a column more (the caller then writes it afresh).
    bool step_up() {
        int i = shown_length - 1;
        while (i >= 0 && shown[i] == '9') --i;
        if (i < 0) return false;
        shown[i] = shown[i] == ' ' ? '1' : static_cast<char>(shown[i] + 1);
        for (int j = i + 1; j < shown_length; ++j) shown[j] = '0';
        ++shown_value;
        print_at(row, 15 + i, colours::IMPORT_FIGURES, shown + i);
        return true;
    }
};

CountLine qsos_line{0, "QSO's in file:", {}, 0, 0};
CountLine labels_line{1, " Labels saved:", {}, 0, 0};

}  // namespace

void show_import_counts() {
    if (!counts_window_open) {
        counts_window_open = true;
        labels_saved = 0;
        open_window_or_die(15, 2, 18, 25, 1, colours::IMPORT_COUNTS, colours::IMPORT_COUNTS);
        shadow_if_colour();
        window_title("[ Import Counts ]", 2, colours::IMPORT_COUNTS);
        qsos_line.open(qsos_in_file);
        labels_line.open(labels_saved);
        return;
    }
    qsos_line.update(qsos_in_file);
    labels_line.update(labels_saved);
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

void save_imported_contact() {
    take_time();
    take_band();
    take_call_sign();
    if (import_kind != IMPORT_DXBASE) convert_contest_line();
    std::memcpy(qso.swl, "N", 2);
    compose_label();
    append_label_record();
    ++labels_saved;
    show_import_counts();
    clear_line_buffer();
}

void finish_import() {
    // A log without a single line never opened the counts window; open it now
    // so that the acknowledgement closes the import's own window and not the
    // main menu beneath it.
    if (!counts_window_open) show_import_counts();
    // "Labels saved" must be true before the program waits for a key.
    flush_label_file();
    beep_notice();
    acknowledge_menu_message();
    defaults_pending = false;
    label_file_present = 1;
    counts_window_open = false;
    close_label_file();
    close_import_file();
}

void import_reset_state() {
    import_kind = IMPORT_NONE;
    import_menu_start_item = 1;
    clear_line_buffer();
    clear_column_map();
    std::memcpy(band_code, "   ", 4);
    qsos_in_file = 0;
    labels_saved = 0;
    counts_window_open = false;
    import_accepted = false;
    layout_variant = 0;
    std::memcpy(month_abbrev, "   ", 4);
    set_import_root("/");
}

}  // namespace vorn
