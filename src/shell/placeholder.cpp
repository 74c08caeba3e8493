// Temporary definitions until the shell module lands; delete each as it is implemented.
#include <string>

#include "platform/break_state.h"
#include "shell/shell.h"

namespace vorn {
std::string program_path;
int quit_requested = 0;
int label_file_present = 0;
int entry_form_ended = 0;
int lines_editor_ended = 0;
int full_menu_start_item = 1;
int short_menu_start_item = 1;
char clock_text[9] = "        ";
char today_text[9] = "";
char year_text[5] = "";
char date_line_text[32] = "";
void draw_background() {}
void draw_title_windows() {}
void shell_reset_state() {}
int get_break_state() { return 1; }
void set_break_state(int) {}
}  // namespace vorn
