// The Configure dialog, the lines 4/5 editor and the permanent save of the
// full-screen program.
#pragma once

#include "config/config.h"

namespace vorn {

enum SaveTarget { SAVE_OPTIONS, SAVE_LINES };
struct SaveState {
    SaveTarget save_target = SAVE_OPTIONS;
    int save_request = 0;  // 0 none, 2 temporary, 6 permanent
};
// Back to the start with `save_state = {}`.
extern SaveState save_state;

inline SaveTarget &save_target = save_state.save_target;
inline int &save_request = save_state.save_request;

// The option values (apply_option_values) and the colour mode they choose.
void apply_options();

// The window of the Configure dialog and the lines editor: columns 7 to 71,
// its title, and the Esc/F2/F6 texts in the bottom border.
void open_settings_window(int top, int bottom, const char *title);

// True when saved. When the program file or its folder cannot be written,
// shows why and returns false with nothing changed; other failures are fatal.
bool write_config_to_program_file();
int read_save_key();
void notify_temporary();
void notify_saved();

void configure_dialog();
int check_yes_no(char *text);
int check_month_format(char *text);
int check_printer(char *text);
int check_lpt_port(char *text);
int check_blank_labels(char *text);

void edit_user_lines();
int check_user_line(char *text);

// The options' reset (options_reset_state) and the save's.
void config_reset_state();

}  // namespace vorn
