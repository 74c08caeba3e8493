// "Print all labels": the label file, record by record, through the
// dot-matrix or the LaserJet formatter. Only one record and one LaserJet row
// are held at a time, so a run needs the same memory for any file size.
#include <cstring>
#include <string>

#include "config/config.h"
#include "labels/labels.h"
#include "printing/printing.h"
#include "printing/sequences.h"
#include "screen/screen.h"
#include "shell/shell.h"

namespace vorn {

namespace {

constexpr Attr PROGRESS_ATTR = 0x30;

struct Decoration {
    const char *leading;
    const char *trailing;
};

// By call-sign length: 0-5, 6-7, 8-9, 10-11, 12 and more.
const Decoration dot_matrix_decorations[5] = {
    {"* *  ", "  * *"}, {"* * ", " * *"}, {"*  ", "  *"}, {"* ", " *"}, {"", " "}};
const Decoration laser_decorations[5] = {
    {"*  *    ", "   *  *"}, {"*  *    ", "   *  *"}, {"*    ", "   *"}, {"*  ", " *"}, {"", ""}};

const Decoration &decoration_for(const Decoration (&table)[5], std::size_t call_length) {
    if (call_length <= 5) return table[0];
    if (call_length <= 7) return table[1];
    if (call_length <= 9) return table[2];
    if (call_length <= 11) return table[3];
    return table[4];
}

// The proportional font of Series III and 4 fits a long call only unspaced.
bool laser_call_spaced(std::size_t call_length) {
    return options.printer[0] == '2' || (call_length != 14 && call_length != 15);
}

// The five text lines of the LaserJet row being built: left label, then
// right label appended.
struct LaserRow {
    std::string lines[5];
};

// Drops the sort key and the line end (and any trailing blanks).
void strip_record(char *record) {
    delete_leading(record, 8);
    trim_right(record);
}

void print_dot_matrix_label(char *record, std::string &out) {
    strip_record(record);
    const char *line1_end = std::strchr(record, '$');
    std::size_t n = line1_end ? static_cast<std::size_t>(line1_end - record) : std::strlen(record);
    const Decoration &decoration = decoration_for(dot_matrix_decorations, n);

    out.clear();
    out += DOUBLE_WIDTH_LINE;
    out += decoration.leading;
    for (std::size_t i = 0; i < n; ++i) {
        out += record[i];
        if (slash_zero_on && record[i] == '0') out += SLASH_OVER_ZERO;
    }
    if (line1_end) {
        out += decoration.trailing;
        out += line_end;
        out += CONDENSED_ON;
        for (const char *p = line1_end + 1; *p; ++p) {
            if (*p == '$') {
                out += line_end;
            } else {
                out += *p;
            }
        }
    }
    out += line_end;
    out += line_end;
    out += CONDENSED_OFF;
    send_to_printer(out.c_str());
    if (print_aborted) return;
    ++labels_printed;
    show_labels_printed(PROGRESS_ATTR);
}

void print_laser_row(LaserRow &row) {
    for (std::string &line : row.lines) line += '\r';
    row.lines[4] += '\r';  // the empty sixth line that separates the rows
    for (const std::string &line : row.lines) {
        send_to_printer(line.c_str());
        if (print_aborted) return;
    }
    // The reset that starts the set-up ejects the full sheet.
    if (labels_printed % 20 == 0) hp_page_setup();
    show_labels_printed(PROGRESS_ATTR);
}

void format_laser_label(char *record, LaserRow &row) {
    replace_char(record, '0', LASER_ZERO);
    strip_record(record);
    bool left = labels_printed % 2 == 0;
    const char *column = left ? LEFT_COLUMN : RIGHT_COLUMN;
    if (left) {
        for (std::string &line : row.lines) line.clear();
    }

    const char *line1_end = std::strchr(record, '$');
    std::size_t n = line1_end ? static_cast<std::size_t>(line1_end - record) : std::strlen(record);
    const Decoration &decoration = decoration_for(laser_decorations, n);
    bool spaced = laser_call_spaced(n);

    std::string &first = row.lines[0];
    first += small_font;
    first += column;
    first += line1_font;
    first += decoration.leading;
    for (std::size_t i = 0; i < n; ++i) {
        first += record[i];
        if (spaced) first += ' ';
    }
    if (line1_end) first += decoration.trailing;

    const char *next = line1_end ? line1_end + 1 : nullptr;
    for (int k = 1; k < 5; ++k) {
        std::string &line = row.lines[k];
        // Lines 2 to 5 run in the small font selected here for the left label.
        if (k == 1 && left) line += small_font;
        line += column;
        if (!next) continue;
        const char *stop = std::strchr(next, '$');
        if (stop) {
            line.append(next, stop);
            next = stop + 1;
        } else {
            line += next;
            next = nullptr;
        }
    }

    ++labels_printed;
    if (!left) print_laser_row(row);
}

// The automatic sort before printing, with its window left standing briefly.
void sort_before_printing() {
    sort_called_from_print = true;
    sort_labels();
    get_key_timeout(9);
    if (!sort_failed) close_window();
    get_key_timeout(4);
    sort_called_from_print = false;
}

}  // namespace

void print_all_labels() {
    full_menu_start_item = 8;
    print_aborted = false;
    if (!labels_sorted && options.auto_sort[0] == 'Y') sort_before_printing();

    open_label_file_read();
    open_window_or_die(15, 6, 17, 23, 1, PROGRESS_ATTR, PROGRESS_ATTR);
    shadow_if_colour();
    border_text("[Labels Printed]", 0, 1, PROGRESS_ATTR);
    labels_printed = 0;
    print_at(0, 7, PROGRESS_ATTR, "0");

    bool laser = printer_is_laser();
    LaserRow row;
    std::string dot_matrix_out;
    begin_printer_run();
    if (laser) {
        hp_page_setup();
    } else {
        send_to_printer(CANCEL_LINE);
    }
    while (!print_aborted && read_label_record()) {
        if (laser) {
            format_laser_label(record_buffer, row);
        } else {
            print_dot_matrix_label(record_buffer, dot_matrix_out);
        }
    }
    if (!print_aborted) {
        if (laser) {
            if (labels_printed % 2 == 1) print_laser_row(row);
            if (!print_aborted) send_to_printer(LASER_RESET);
        } else {
            for (int i = 0; i < blank_label_count * 6 && !print_aborted; ++i) send_to_printer(line_end);
        }
    }
    end_printer_run();
    close_label_file();

    if (print_aborted) {
        close_window();
        return;
    }
    beep_notice();
    acknowledge_menu_message();
}

std::string line1_as_printed(const char *call, std::size_t n) {
    const bool laser = printer_is_laser();
    const Decoration &decoration = decoration_for(laser ? laser_decorations : dot_matrix_decorations, n);
    const bool spaced = laser && laser_call_spaced(n);
    std::string line = decoration.leading;
    for (std::size_t i = 0; i < n; ++i) {
        line += call[i];
        if (spaced) line += ' ';
    }
    line += decoration.trailing;
    return line;
}

}  // namespace vorn
