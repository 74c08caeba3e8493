// What the subsystems and the main menu tell one another: where the menu
// bars start next time, whether there is a label file, whether the entry
// form takes its defaults afresh, and which loop has ended. Kept below the
// subsystems so that none of them needs the shell.
#pragma once

#include <string>

namespace vorn {

extern std::string program_path;
extern int label_file_present;
extern int entry_form_ended;
extern int lines_editor_ended;
extern int full_menu_start_item;
extern int short_menu_start_item;
// The entry form fills in its defaults the next time it opens.
extern bool defaults_pending;

void session_reset_state();

}  // namespace vorn
