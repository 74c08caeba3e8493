// Start-up, the main loop and the two main menus. Only the program's entry
// point includes this; the subsystems find the menu state in
// screen/session.h and the frame in screen/frame.h.
#pragma once

#include <string>

#include "screen/frame.h"
#include "screen/session.h"

namespace vorn {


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

// The entry point behind main(); returns the exit code of a normal end.
int vorn_main(int argc, char **argv);
void start_up();
void run_main_menu();
void decorate_main_menu();
void request_quit();
void confirm_quit();
void show_about_box();
void show_exit_screen();

}  // namespace vorn
