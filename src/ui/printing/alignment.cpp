// "aLign printer": numbered rulers as wide as the label lines, printed with
// the same sequences, fonts and columns as real labels, for lining up the
// label stock.
#include <initializer_list>
#include <string>

#include "config/config.h"
#include "printing/print_screens.h"
#include "printing/printing.h"
#include "printing/sequences.h"
#include "screen/colours.h"
#include "screen/screen.h"
#include "screen/session.h"

namespace vorn {

namespace {


constexpr const char *ruler = ALIGNMENT_RULER;
constexpr const char *digits = ALIGNMENT_DIGITS;

// Each piece is sent in turn; false once one was abandoned.
bool send_pieces(std::initializer_list<const char *> pieces) {
    // Stops at the first piece after which print_aborted is set, so nothing more of an abandoned
    // run is sent. The caller sees false and can close its own window.
    for (const char *piece : pieces) {
        send_to_printer(piece);
        if (print_aborted) return false;
    }
    return true;
}

bool print_dot_matrix_test_label() {
    // With slash_zero_on, SLASH_OVER_ZERO goes between the two digit runs of the wide test line;
    // otherwise an empty piece sends nothing extra.
    const char *slash = slash_zero_on ? SLASH_OVER_ZERO : "";
    return send_pieces({CANCEL_LINE, DOUBLE_WIDTH_LINE, "1234567890", slash, "12345", line_end, CONDENSED_ON,
                        ruler, line_end, digits, line_end, ruler, line_end, digits, line_end, CONDENSED_OFF,
                        line_end});
}

void show_nlq_note() {
    open_window_or_die(7, 14, 9, 65, 1, colours::NOTE_BORDER, colours::NOTE_TEXT);
    shadow_if_colour();
    window_title("[ NOTE ]", 2, colours::NOTE_BORDER);
    print_centered(0, colours::NOTE_TEXT, "Use near letter quality (NLQ) for better labels!");
    get_key_timeout(91);
    close_window();
    beep_notice();
}

void open_alignment_window() {
    open_window_or_die(15, 6, 17, 23, 1, colours::ALIGN_PROGRESS, colours::ALIGN_PROGRESS);
    shadow_if_colour();
    border_text("[Align Labels]", 0, 2, colours::ALIGN_PROGRESS);
    border_text("[Printed]", 1, 4, colours::ALIGN_PROGRESS);
    // The count starts again from zero. The "0" is written at column 7, the column
    // show_labels_printed uses for counts below 100.
    labels_printed = 0;
    print_at(0, 7, colours::ALIGN_PROGRESS, "0");
}

void show_alignment_progress() { show_labels_printed(colours::ALIGN_PROGRESS); }

// A port that takes a PDF gets a sheet of test labels, with the screens of
// the printer's own alignment run.
void align_on_sheet(const SheetTarget &target) {
    // A printer that is not a laser gets no progress window, so no progress callback is passed.
    // The NLQ note follows only when the sheet went out whole.
    if (!printer_is_laser()) {
        print_port_alignment_sheet(target, nullptr);
        if (!print_aborted) show_nlq_note();
        return;
    }
    open_alignment_window();
    print_port_alignment_sheet(target, show_alignment_progress);
    // An abandoned sheet closes the progress window without the beep or the acknowledgement.
    if (print_aborted) {
        close_window();
        return;
    }
    beep_notice();
    acknowledge_menu_message();
}

}  // namespace

void align_printer() {
    full_menu_start_item = 5;
    short_menu_start_item = 4;
    SheetTarget sheets = port_sheet_target();
    // A port that takes a PDF never reaches begin_printer_run or end_printer_run; the sheet path
    // handles the whole run.
    if (sheets.kind != SheetTarget::Kind::NONE) {
        align_on_sheet(sheets);
        return;
    }
    begin_printer_run();
    if (printer_is_laser()) {
        hp_page_setup();
        // The run is ended before returning, so an abandoned page setup sends no alignment page.
        if (print_aborted) {
            end_printer_run();
            return;
        }
        print_laser_alignment_page();
        end_printer_run();
        return;
    }
    bool printed = print_dot_matrix_test_label();
    end_printer_run();
    if (printed && !print_aborted) show_nlq_note();
}

void print_laser_alignment_page() {
    open_alignment_window();

    std::string line1_test = "1 2 3 4 5 6 7 8 9 0 1 2 3 4 5";
    std::string laser_digits = digits;
    // '0' becomes LASER_ZERO in the test line and in a copy of digits. replace_char edits the
    // strings' own buffers, which outlive the two pointers taken next.
    replace_char(line1_test.data(), '0', LASER_ZERO);
    replace_char(laser_digits.data(), '0', LASER_ZERO);
    const char *test = line1_test.c_str();
    const char *marked_digits = laser_digits.c_str();

    // Ten rows of two labels, left and right, so a finished page counts 20. Each row is the test
    // line in line1_font, then ruler and digits twice; the second pass adds one more carriage
    // return.
    for (int row = 0; row < 10; ++row) {
        bool sent = send_pieces({small_font, LEFT_COLUMN, line1_font, test, small_font,
                                 RIGHT_COLUMN, line1_font, test, small_font, "\r"});
        for (int pass = 0; sent && pass < 2; ++pass) {
            sent = send_pieces({LEFT_COLUMN, ruler, RIGHT_COLUMN, ruler, "\r", LEFT_COLUMN, marked_digits,
                                RIGHT_COLUMN, marked_digits, "\r", pass == 1 ? "\r" : ""});
        }
        if (!sent) {
            close_window();
            return;
        }
        labels_printed += 2;
        show_labels_printed(colours::ALIGN_PROGRESS);
    }
    beep_notice();
    acknowledge_menu_message();
    // LASER_RESET goes out only after the acknowledgement; an abandoned page returns earlier
    // without it.
    send_to_printer(LASER_RESET);
}

}  // namespace vorn
