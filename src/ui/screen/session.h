// What the subsystems and the main menu tell one another: where the menu
// bars start next time, whether there is a label file, whether the entry
// form takes its defaults afresh, and which loop has ended. Kept below the
// subsystems so that none of them needs the shell.
#pragma once

#include <string>

namespace vorn {

struct SessionState {
    std::string program_path;
    int quit_requested = 0;
    int label_file_present = 0;
    int entry_form_ended = 0;
    int lines_editor_ended = 0;
    int full_menu_start_item = 1;
    int short_menu_start_item = 1;
    // The entry form fills in its defaults the next time it opens.
    bool defaults_pending = true;
};
// Back to the start with `session = {}`.
extern SessionState session;

// The names the program knows them by.
inline std::string &program_path = session.program_path;
inline int &quit_requested = session.quit_requested;
inline int &label_file_present = session.label_file_present;
inline int &entry_form_ended = session.entry_form_ended;
inline int &lines_editor_ended = session.lines_editor_ended;
inline int &full_menu_start_item = session.full_menu_start_item;
inline int &short_menu_start_item = session.short_menu_start_item;
inline bool &defaults_pending = session.defaults_pending;

}  // namespace vorn
