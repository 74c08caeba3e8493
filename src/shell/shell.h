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

}  // namespace vorn
