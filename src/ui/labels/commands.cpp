// The main-menu commands that look after the label file as a whole:
// Count labels, Delete VORN.LBL and Sort labels.
#include <unistd.h>

#include <cctype>
#include <cstdint>

#include "labels/label_commands.h"
#include "labels/label_file_ops.h"
#include "labels/labels.h"
#include "screen/colours.h"
#include "screen/screen.h"
#include "screen/session.h"

namespace vorn {

LabelCommandState label_commands;

void count_labels() {
    full_menu_start_item = 2;
    open_label_file_read();
    open_window_or_die(15, 6, 17, 23, 1, colours::NOTICE, colours::NOTICE);
    shadow_if_colour();
    window_title("[ Labels ]", 2, colours::NOTICE);
    std::uint32_t count = 0;
    for (;;) {
        print_formatted_at(0, count < 100 ? 7 : 6, colours::NOTICE, "%lu", static_cast<unsigned long>(count));
        if (!read_label_record()) break;
        ++count;
    }
    close_label_file();
    beep_notice();
    acknowledge_menu_message();
}

void delete_label_file() {
    full_menu_start_item = 3;
    short_menu_start_item = 2;
    open_message_window(12, 3, 15, 25, colours::NOTICE, colours::NOTICE,
                        {"Delete VORN.LBL... ", "are you sure? [y/N]"});
    goto_rc(1, 18);
    beep_error();
    cursor_hidden(1);
    const int answer = ascii_upper(get_choice("YyNn", 'N'));
    cursor_hidden(0);
    if (answer == 'Y') {
        // A file that is already gone is no error: the result is the same.
        // Only regular files are deleted: a FIFO or directory of the same
        // name is not the user's labels.
        for (const char *name : {"VORN.LBL", "VORN.BAK"})
            if (regular_file(name)) unlink(name);
        print_at(1, 16, colours::NOTICE, "Yes");
        label_file_present = 0;
        open_message_window(18, 3, 20, 26, colours::DONE_NOTICE, colours::DONE_NOTICE, {"VORN.LBL was deleted"});
        beep_notice();
        acknowledge_menu_message();
    }
    close_window();
}

namespace {

void show_sort_step() {
    show_step();
    kit_flush_display();  // a long sort shows how far it got
}

}  // namespace

void sort_labels() {
    full_menu_start_item = 9;
    sort_failed = false;
    open_window_or_die(15, 3, 17, 25, 1, colours::WORKING, colours::WORKING);
    shadow_if_colour();
    cursor_hidden(0);
    start_step_bar(" Sorting ");
    if (!sort_label_file(show_sort_step)) {
        sort_failed = true;
        close_window();
        show_menu_refusal(14, 3, 18, 26, {"Sort failed, the    ", "label file was left ", "as it was.          "});
        return;
    }
    show_step();
    window_puts(" done!");
    if (!sort_called_from_print) {
        beep_notice();
        acknowledge_menu_message();
    }
    labels_sorted = true;
}

}  // namespace vorn
