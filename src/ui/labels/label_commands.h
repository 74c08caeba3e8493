// The main-menu commands that look after the label file as a whole: Count
// labels, Delete VORN.LBL and Sort labels.
#pragma once

namespace vorn {

struct LabelCommandState {
    bool sort_called_from_print = false;
    // Set by sort_labels when the sort failed: its window is then already
    // closed and the label file is as it was.
    bool sort_failed = false;
};
// Back to the start with `label_commands = {}`.
extern LabelCommandState label_commands;

inline bool &sort_called_from_print = label_commands.sort_called_from_print;
inline bool &sort_failed = label_commands.sort_failed;

void count_labels();
void delete_label_file();
void sort_labels();

}  // namespace vorn
