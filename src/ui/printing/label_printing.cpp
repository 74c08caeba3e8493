// "Print all labels": the screens of the run around the label stream (or
// the sheets of a port that takes a PDF).
#include "config/config.h"
#include "labels/label_commands.h"
#include "labels/label_file_ops.h"
#include "labels/labels.h"
#include "printing/label_layout.h"
#include "printing/print_screens.h"
#include "printing/printing.h"
#include "printing/sequences.h"
#include "screen/colours.h"
#include "screen/screen.h"
#include "screen/session.h"

namespace vorn {

namespace {

void show_progress() { show_labels_printed(colours::PRINT_PROGRESS); }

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
    open_window_or_die(15, 6, 17, 23, 1, colours::PRINT_PROGRESS, colours::PRINT_PROGRESS);
    shadow_if_colour();
    border_text("[Labels Printed]", 0, 1, colours::PRINT_PROGRESS);
    labels_printed = 0;
    print_at(0, 7, colours::PRINT_PROGRESS, "0");

    SheetTarget sheets = port_sheet_target();
    if (sheets.kind != SheetTarget::Kind::NONE) {
        print_port_label_sheets(sheets, show_progress);
    } else {
        print_label_stream(show_progress);
    }
    close_label_file();

    if (print_aborted) {
        close_window();
        return;
    }
    beep_notice();
    acknowledge_menu_message();
}

}  // namespace vorn
