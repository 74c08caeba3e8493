// The entry point, start-up, the main loop with its two main menus, the quit
// question, the About box and the exit screen.
#include <cctype>
#include <cstdio>

#include "config/config.h"
#include "config/config_screens.h"
#include "config/program_image.h"
#include "entry/entry.h"
#include "import/import.h"
#include "import/import_menu.h"
#include "kit/kit.h"
#include "labels/label_commands.h"
#include "labels/label_file_ops.h"
#include "labels/labels.h"
#include "platform/break_state.h"
#include "printing/print_screens.h"
#include "printing/printing.h"
#include "screen/colours.h"
#include "screen/screen.h"
#include "shell/shell.h"

namespace vorn {


// Each item is {row, text, hot key, tag, flags, command}. Rows count from 0 and tags from 1, so in
// both tables the tag is row + 1; the flags go straight to menu_item.
const MainMenuItem full_menu_items[FULL_MENU_ITEMS] = {
    {0, "Add new labels", 'A', 1, MENU_CLOSE_FIRST, add_new_labels},
    {1, "Count labels", 'C', 2, MENU_STAYS, count_labels},
    {2, "Delete VORN.LBL", 'D', 3, MENU_CLOSE_AFTER, delete_label_file},
    {3, "Import log file", 'I', 4, MENU_CLOSE_AFTER, import_log_file},
    {4, "aLign printer  ", 'L', 5, MENU_STAYS, align_printer},
    {5, "Modify lines 4/5", 'M', 6, MENU_CLOSE_FIRST, edit_user_lines},
    {6, "cOnfigure VORN  ", 'O', 7, MENU_CLOSE_FIRST, configure_dialog},
    {7, "Print all labels", 'P', 8, MENU_STAYS, print_all_labels},
    {8, "Sort labels", 'S', 9, MENU_STAYS, sort_labels},
    {9, "Quit program", 'Q', 10, MENU_CLOSE_FIRST, request_quit},
};

// The menu used while there is no label file; "Create label file" runs the same add_new_labels as
// the full menu's "Add new labels".
const MainMenuItem short_menu_items[SHORT_MENU_ITEMS] = {
    {0, "About VORN       ", 'A', 1, MENU_CLOSE_FIRST, show_about_box},
    {1, "Create label file", 'C', 2, MENU_CLOSE_FIRST, add_new_labels},
    {2, "Import log file", 'I', 3, MENU_CLOSE_AFTER, import_log_file},
    {3, "aLign printer  ", 'L', 4, MENU_STAYS, align_printer},
    {4, "Modify lines 4/5", 'M', 5, MENU_CLOSE_FIRST, edit_user_lines},
    {5, "cOnfigure VORN  ", 'O', 6, MENU_CLOSE_FIRST, configure_dialog},
    {6, "Quit program", 'Q', 7, MENU_CLOSE_FIRST, request_quit},
};

namespace {

void define_main_menu(int top, int left, int bottom, int right, const MainMenuItem *items, int count,
                      int start_item, int bar_width) {
    menu_begin(top, left, bottom, right, 1, colours::MENU_BORDER, colours::MENU_BORDER, decorate_main_menu, count);
    for (int i = 0; i < count; ++i) {
        const MainMenuItem &item = items[i];
        menu_item(item.row, 0, item.text, item.hot_key, item.tag, item.flags, item.command, 0, 0);
    }
    // start_item picks the item the bar starts on; full_menu_start_item and short_menu_start_item
    // keep that choice from one pass to the next.
    menu_end(start_item, 2, bar_width, 1, colours::MENU_TEXT, colours::MENU_HOT_KEY, 0, colours::MENU_BAR);
}

void run_defined_menu(int failure_code) {
    int chosen = menu_get();
    // A result of -1 with kit_error above KE_ESC is fatal: code 4 from the full menu and 5 from
    // the short one, which appear as "File error 04" or "File error 05".
    if (chosen == -1 && kit_error > KE_ESC) fatal_error(failure_code);
    // Only a menu left with Esc asks; a command may leave kit_error at 1.
    if (chosen == 0 && kit_error == KE_ESC) confirm_quit();
}

// Any of these flags ends the current menu loop, so that vorn_main calls run_main_menu again; that
// call resets the last two flags.
bool main_loop_wants_return() { return quit_requested == 1 || entry_form_ended == 1 || lines_editor_ended == 1; }

}  // namespace

// The program's own file, for the permanent save: what the kernel started,
// whatever name or link argument 0 used.
int vorn_main(int argc, char **argv) {
    // argv[0] may be missing or null when argc is 0, and "" is passed in that case.
    program_path = own_program_file(argc > 0 && argv[0] ? argv[0] : "");
    start_up();
    load_user_lines();
    while (quit_requested == 0) run_main_menu();
    show_exit_screen();
    return 0;
}

void start_up() {
    use_printer_screens();
    int row = 0, col = 0;
    // The screen is blanked in the attribute found under the cursor, so the cleared screen keeps
    // the colour the terminal already shows.
    screen_cursor(row, col);
    const Attr attr = screen_cell(row, col).attr;
    const std::string blank_row(SCREEN_COLS, ' ');
    for (int r = 0; r < SCREEN_ROWS; ++r) print_screen_at(r, 0, attr, blank_row.c_str());
    set_hw_cursor(0, 0);

    mouse_mode_push(3);
    set_mouse_range(24, 79);
    cursor_hidden(0);

    // Read before it is changed to 0; final_key_wait puts this value back.
    saved_break_state = get_break_state();
    set_break_state(0);

    // apply_options must come before draw_screen_frame, because draw_background reads
    // options.color and options.wallpaper. The idle hook goes in last, because refresh_clock
    // relies on the background row that draw_background saves.
    apply_options();
    draw_screen_frame();
    set_idle_hook(refresh_clock);
}

void run_main_menu() {
    // The file is checked once per call. If label_file_present becomes 0 during the first loop,
    // control falls into the short-menu loop. If it becomes 1 there, this call ends, and
    // vorn_main's next call checks the file again and shows the full menu.
    label_file_present = label_file_exists() ? 1 : 0;
    entry_form_ended = 0;
    lines_editor_ended = 0;

    while (label_file_present == 1) {
        if (main_loop_wants_return()) return;
        define_main_menu(11, 30, 22, 49, full_menu_items, FULL_MENU_ITEMS, full_menu_start_item, 18);
        run_defined_menu(4);
    }
    while (label_file_present == 0) {
        if (main_loop_wants_return()) return;
        define_main_menu(12, 29, 20, 49, short_menu_items, SHORT_MENU_ITEMS, short_menu_start_item, 19);
        run_defined_menu(5);
    }
}

void decorate_main_menu() {
    cursor_hidden(0);
    shadow_if_colour();
    window_title("[ Main Menu ]", 2, colours::MENU_BORDER);
}

void request_quit() { quit_requested = 1; }

void confirm_quit() {
    open_window_or_die(14, 29, 18, 50, 1, colours::QUESTION, colours::QUESTION);
    shadow_if_colour();
    beep_error();
    print_centered(1, colours::QUESTION, "Quit VORN? [y/N]");
    goto_rc(1, 16);
    cursor_hidden(1);

    mouse_mode_push(1);
    int answer = get_choice("YyNn", 'N');
    mouse_mode_pop();

    // ascii_upper lets 'y' count as yes. Any other answer, including the default 'N', closes the
    // question and goes back to the menu.
    if (ascii_upper(answer) == 'Y') {
        show_exit_screen();
        kit_exit(0);
    }
    close_window();
    cursor_hidden(0);
}

void show_about_box() {
    static const struct {
        int row;
        const char *text;
    } about_lines[] = {
        {0, "VORN(tm)  QSL Label Printer  Version 5.5"},
        {2, "Turns the records of your radio contacts into QSL labels:"},
        {3, "typed in one by one, or imported from DXBASE logs and"},
        {4, "from CNT1 and CNT8 contest logs."},
        {5, "Labels are sorted in SORTF 2.37 order by VORN's own sort."},
        {7, "Prints on Epson or IBM Proprinter compatible dot-matrix"},
        {8, "printers and on sheets of 20 labels on HP LaserJet"},
        {9, "Series II, III and 4 printers, through LPT1 to LPT3."},
        {10, "Options and label lines are kept inside the program file."},
        {11, "Written and maintained by the VORN authors."},
        {13, "Good DX and 73!"},
    };
    // The short menu starts on its first item, About, the next time it is built.
    short_menu_start_item = 1;
    open_window_or_die(7, 2, 22, 76, 1, colours::DIALOG, colours::DIALOG);
    shadow_if_colour();
    window_title("[ About VORN ]", 2, colours::DIALOG);
    for (const auto &line : about_lines) print_centered(line.row, colours::DIALOG_LABEL, line.text);
    print_at(13, 59, colours::ABOUT_KEY_WAIT, "Press any key");

    mouse_mode_push(3);
    get_key_timeout(1092);
    mouse_mode_pop();
    close_window();
}

void show_exit_screen() {
    // The clock hook is cleared before the windows close, so refresh_clock cannot draw on the
    // farewell screen.
    set_idle_hook(nullptr);
    close_all_windows();
    draw_background();
    cursor_hidden(0);

    open_window_or_die(10, 17, 14, 62, 1, colours::FAREWELL, colours::FAREWELL);
    shadow_if_colour();
    print_at(1, 2, colours::FAREWELL, "Thanks for using VORN(tm) -");
    print_at(1, 30, colours::FAREWELL_73, "73");
    print_at(1, 33, colours::FAREWELL, "es gud DX!");

    if (sound_on) {
        // "73" in Morse, one unit one tick: each tone and the pause after it.
        static const int morse_73[][2] = {{3, 1}, {3, 1}, {1, 1}, {1, 1}, {1, 3},
                                          {1, 1}, {1, 1}, {1, 1}, {3, 1}, {3, 0}};
        for (const auto &element : morse_73) {
            sound(2200, element[0]);
            // A zero pause skips delay_ticks, so only the last tone runs straight into
            // final_key_wait.
            if (element[1] > 0) delay_ticks(element[1]);
        }
    }
    final_key_wait();
}

}  // namespace vorn
