// The main-menu commands that look after the label file as a whole: Count
// labels, Delete VORN.LBL and Sort labels.
#pragma once

namespace vorn {

extern bool sort_called_from_print;
// Set by sort_labels when the sort failed: its window is then already
// closed and the label file is as it was.
extern bool sort_failed;

void count_labels();
void delete_label_file();
void sort_labels();

void label_commands_reset_state();

}  // namespace vorn
