// The label run without its screens: the records of the open label file
// through the dot-matrix or the LaserJet formatter, or laid out on label
// sheets. Only one record and one LaserJet row (or one sheet page) are held
// at a time, so a run needs the same memory for any file size.
#include <cstring>
#include <string>

#include "config/config.h"
#include "labels/labels.h"
#include "printing/label_layout.h"
#include "printing/printing.h"
#include "printing/sequences.h"
#include "sheets/sheet_labels.h"

namespace vorn {

namespace {

// The five text lines of the LaserJet row being built: left label, then
// right label appended.
struct LaserRow {
    std::string lines[5];
};

void print_dot_matrix_label(const char *record, std::string &out, PrintProgress progress) {
    std::string_view text = label_text(record);
    std::size_t line1_end = text.find('$');
    std::size_t n = line1_end == std::string_view::npos ? text.size() : line1_end;
    const LabelDecoration &decoration = label_decoration(false, n);
    bool mark_zeros = label_zero_marking(false) != ZeroMarking::NONE;

    out.clear();
    out += DOUBLE_WIDTH_LINE;
    out += decoration.leading;
    for (std::size_t i = 0; i < n; ++i) {
        out += text[i];
        if (mark_zeros && text[i] == '0') out += SLASH_OVER_ZERO;
    }
    if (line1_end != std::string_view::npos) {
        out += decoration.trailing;
        out += line_end;
        out += CONDENSED_ON;
        for (char ch : text.substr(line1_end + 1)) {
            if (ch == '$') {
                out += line_end;
            } else {
                out += ch;
            }
        }
    }
    out += line_end;
    out += line_end;
    out += CONDENSED_OFF;
    send_to_printer(out.c_str());
    if (print_aborted) return;
    ++labels_printed;
    if (progress) progress();
}

void print_laser_row(LaserRow &row, PrintProgress progress) {
    for (std::string &line : row.lines) line += '\r';
    row.lines[4] += '\r';  // the empty sixth line that separates the rows
    for (const std::string &line : row.lines) {
        send_to_printer(line.c_str());
        if (print_aborted) return;
    }
    // The reset that starts the set-up ejects the full sheet.
    if (labels_printed % 20 == 0) hp_page_setup();
    if (progress) progress();
}

// Appends a piece of a label, its zeros as the LaserJet's slashed zero.
void append_laser_text(std::string &line, std::string_view text) {
    bool mark = label_zero_marking(true) == ZeroMarking::ALL_LINES;
    for (char ch : text) line += mark && ch == '0' ? LASER_ZERO : ch;
}

void format_laser_label(const char *record, LaserRow &row, PrintProgress progress) {
    bool left = labels_printed % 2 == 0;
    const char *column = left ? LEFT_COLUMN : RIGHT_COLUMN;
    if (left) {
        for (std::string &line : row.lines) line.clear();
    }

    LabelLines lines = split_label_lines(label_text(record));
    std::size_t n = lines.line[0].size();
    const LabelDecoration &decoration = label_decoration(true, n);
    bool spaced = laser_call_spaced(n);

    std::string &first = row.lines[0];
    first += small_font;
    first += column;
    first += line1_font;
    first += decoration.leading;
    for (char ch : lines.line[0]) {
        append_laser_text(first, std::string_view(&ch, 1));
        if (spaced) first += ' ';
    }
    if (lines.call_closed) first += decoration.trailing;

    for (int k = 1; k < 5; ++k) {
        std::string &line = row.lines[k];
        // Lines 2 to 5 run in the small font selected here for the left label.
        if (k == 1 && left) line += small_font;
        line += column;
        append_laser_text(line, lines.line[k]);
    }

    ++labels_printed;
    if (!left) print_laser_row(row, progress);
}

}  // namespace

void print_label_stream(PrintProgress progress) {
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
            format_laser_label(record_buffer, row, progress);
        } else {
            print_dot_matrix_label(record_buffer, dot_matrix_out, progress);
        }
    }
    if (!print_aborted) {
        if (laser) {
            if (labels_printed % 2 == 1) print_laser_row(row, progress);
            if (!print_aborted) send_to_printer(LASER_RESET);
        } else {
            for (int i = 0; i < blank_label_count * 6 && !print_aborted; ++i) send_to_printer(line_end);
        }
    }
    end_printer_run();
}

std::string line1_as_printed(const char *call, std::size_t n) {
    const bool laser = printer_is_laser();
    const LabelDecoration &decoration = label_decoration(laser, n);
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
