// The main-menu commands that look after the label file as a whole:
// Count labels, Delete VORN.LBL and Sort labels.
#include <unistd.h>

#include <cctype>
#include <cstdint>

#include "labels/labels.h"
#include "screen/screen.h"
#include "shell/shell.h"

namespace vorn {

bool sort_called_from_print = false;
bool sort_failed = false;

void count_labels() {
    full_menu_start_item = 2;
    open_label_file_read();
    open_window_or_die(15, 6, 17, 23, 1, 0x74, 0x74);
    shadow_if_colour();
    window_title("[ Labels ]", 2, 0x74);
    std::uint32_t count = 0;
    for (;;) {
        print_formatted_at(0, count < 100 ? 7 : 6, 0x74, "%lu", static_cast<unsigned long>(count));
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
    open_message_window(12, 3, 15, 25, 0x74, 0x74, {"Delete VORN.LBL... ", "are you sure? [y/N]"});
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
        print_at(1, 16, 0x74, "Yes");
        label_file_present = 0;
        open_message_window(18, 3, 20, 26, 0x6E, 0x6E, {"VORN.LBL was deleted"});
        beep_notice();
        acknowledge_menu_message();
    }
    close_window();
}

namespace {

void show_sort_step() {
    window_putc(0xDB);
    kit_flush_display();  // a long sort shows how far it got
}

}  // namespace

void sort_labels() {
    full_menu_start_item = 9;
    sort_failed = false;
    open_window_or_die(15, 3, 17, 25, 1, 0x4F, 0x4F);
    shadow_if_colour();
    cursor_hidden(0);
    window_puts(" Sorting \xB0\xB0\xB0\xB0\xB0\b\b\b\b\b");
    if (!sort_label_file(show_sort_step)) {
        sort_failed = true;
        close_window();
        show_menu_refusal(14, 3, 18, 26, {"Sort failed, the    ", "label file was left ", "as it was.          "});
        return;
    }
    window_putc(0xDB);
    window_puts(" done!");
    if (!sort_called_from_print) {
        beep_notice();
        acknowledge_menu_message();
    }
    labels_sorted = true;
}

}  // namespace vorn
