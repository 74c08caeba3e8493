#include "screen/session.h"

namespace vorn {

std::string program_path;
int label_file_present;
int entry_form_ended;
int lines_editor_ended;
int full_menu_start_item = 1;
int short_menu_start_item = 1;
bool defaults_pending = true;

void session_reset_state() {
    program_path.clear();
    label_file_present = 0;
    entry_form_ended = 0;
    lines_editor_ended = 0;
    full_menu_start_item = 1;
    short_menu_start_item = 1;
    defaults_pending = true;
}

}  // namespace vorn
