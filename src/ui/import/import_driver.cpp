// The import menu and the pipeline every imported contact goes through on its
// way to the label file.
#include <cstdint>
#include <cstring>

#include "import/import.h"
#include "import/import_menu.h"
#include "kit/kit.h"
#include "labels/label_file_ops.h"
#include "labels/labels.h"
#include "platform/termination.h"
#include "screen/colours.h"
#include "screen/screen.h"
#include "screen/session.h"

namespace vorn {

ImportMenuState import_menu;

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

void save_imported_contact() {
    compose_imported_contact();
    append_label_record();
    ++labels_saved;
    show_import_counts();
    clear_line_buffer();
}

void import_each_line(bool (*take_line)()) {
    open_label_file_append();
    clear_line_buffer();
    qsos_in_file = 0;
    while (read_log_line()) {
        end_if_signalled();
        ++qsos_in_file;
        show_import_counts();
        if (take_line()) save_imported_contact();
    }
    finish_import();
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

}  // namespace vorn
