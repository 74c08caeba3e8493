// Start-up, the main loop, the two main menus and the screen frame.
#pragma once

#include <string>

namespace vorn {

extern std::string program_path;
extern int quit_requested;
extern int label_file_present;
extern int entry_form_ended;
extern int lines_editor_ended;
extern int full_menu_start_item;
extern int short_menu_start_item;

extern char clock_text[9];       // HH:MM:SS, 8 blanks before the first refresh
extern char today_text[9];       // MM/DD/YY
extern char year_text[5];        // four digits
extern char date_line_text[32];  // e.g. 10-Dec-1993

// One item of a main menu: where it stands, what it shows and which command
// it runs with which menu_item flags.
struct MainMenuItem {
    int row;
    const char *text;
    char hot_key;
    int tag;
    int flags;
    void (*command)();
};
constexpr int FULL_MENU_ITEMS = 10;
constexpr int SHORT_MENU_ITEMS = 7;
extern const MainMenuItem full_menu_items[FULL_MENU_ITEMS];
extern const MainMenuItem short_menu_items[SHORT_MENU_ITEMS];

// The program's own file: what the kernel started, else argument 0 resolved.
std::string own_program_file(const char *argument0);

// The entry point behind main(); returns the exit code of a normal end.
int vorn_main(int argc, char **argv);
void start_up();
void run_main_menu();
void decorate_main_menu();
void request_quit();
void confirm_quit();
void show_about_box();
void show_exit_screen();

void draw_screen_frame();
void draw_background();
void draw_date_line();
void refresh_clock();
void draw_title_windows();

void shell_reset_state();
// The screen-frame part of shell_reset_state.
void frame_reset_state();

}  // namespace vorn
