// The configuration block inside the program file, the options in force and
// the values derived from them, the user label lines, the permanent save,
// the Configure dialog and the lines 4/5 editor.
#pragma once

namespace vorn {

constexpr int CONFIG_BLOCK_SIZE = 124;
constexpr int OPTION_COUNT = 9;
constexpr int USER_LINE4_WIDTH = 41;
constexpr int USER_BOTTOM_WIDTH = 51;

// The options in force, one character and a terminator each.
struct Options {
    char sound_option[2];
    char month_format[2];
    char slash_zero[2];
    char printer[2];
    char lpt_port[2];
    char color[2];
    char wallpaper[2];
    char auto_sort[2];
    char blank_labels[2];
};
extern Options options;

// Derived by apply_options.
extern int sound_on;
extern int slash_zero_on;
extern char line_end[3];
extern int printer_port;
extern int blank_label_count;

extern char user_line4[USER_LINE4_WIDTH + 1];
extern char user_bottom_line[USER_BOTTOM_WIDTH + 1];

// English (column 0) and Roman (column 1) month names, index 0 empty.
extern const char *const month_names[13][2];
// The month's name in the configured format; "" for 0 or above 12.
const char *month_name(int month_number);

enum SaveTarget { SAVE_OPTIONS, SAVE_LINES };
extern SaveTarget save_target;
extern int save_request;  // 0 none, 2 temporary, 6 permanent

// The in-memory block (124 bytes: options, reserved, marker, lines).
unsigned char *config_block();
// Offset of the marker inside config_block() (18).
constexpr int CONFIG_MARKER_OFFSET = 18;

// The window of the Configure dialog and the lines editor: columns 7 to 71,
// its title, and the Esc/F2/F6 texts in the bottom border.
void open_settings_window(int top, int bottom, const char *title);

void apply_options();
void load_user_lines();
void store_options();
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

void config_reset_state();

}  // namespace vorn
