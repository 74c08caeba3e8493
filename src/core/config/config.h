// The configuration block inside the program file, the options in force and
// the values derived from them, and the user label lines.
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

struct OptionState {
    Options options = {};
    // Derived by apply_option_values.
    int sound_on = 0;
    int slash_zero_on = 0;
    char line_end[3] = {};
    int printer_port = 0;
    int blank_label_count = 0;
    char user_line4[USER_LINE4_WIDTH + 1] = {};
    char user_bottom_line[USER_BOTTOM_WIDTH + 1] = {};
};
extern OptionState option_state;

inline Options &options = option_state.options;
inline int &sound_on = option_state.sound_on;
inline int &slash_zero_on = option_state.slash_zero_on;
inline char (&line_end)[3] = option_state.line_end;
inline int &printer_port = option_state.printer_port;
inline int &blank_label_count = option_state.blank_label_count;
inline char (&user_line4)[USER_LINE4_WIDTH + 1] = option_state.user_line4;
inline char (&user_bottom_line)[USER_BOTTOM_WIDTH + 1] = option_state.user_bottom_line;

// English (column 0) and Roman (column 1) month names, index 0 empty.
extern const char *const month_names[13][2];
// The month's name in the configured format; "" for 0 or above 12.
const char *month_name(int month_number);

// The in-memory block (124 bytes: options, reserved, marker, lines).
unsigned char *config_block();
// Offset of the marker inside config_block() (18).
constexpr int CONFIG_MARKER_OFFSET = 18;

// Reads the options from the block and derives the values above.
void apply_option_values();
void load_user_lines();
void store_options();
// Puts the option bytes of the block back as the program file held them,
// and option_state back to its start.
void options_reset_state();

}  // namespace vorn
