// The program's own layer over the kit: beeps, shadows, menu decoration,
// moving a form out of the way of a message, the "Press any key"
// acknowledgements, the final key wait and the fatal error exit.
#pragma once

#include <initializer_list>

#include "kit/kit.h"

namespace vorn {

struct ScreenState {
    // Form positions for lift_form_window / lower_form_window (absolute).
    int form_home_row = 7, form_home_col = 7, form_lifted_row = 6, form_lifted_col = 7;
    // 1-based field that goto_form_field is to reach.
    int target_field = 1;
    // The terminal's interrupt/suspend state found at start-up (our
    // stand-in for the DOS Ctrl-Break checking state).
    int saved_break_state = 1;
};
// Back to the start with `screen_state = {}`.
extern ScreenState screen_state;

inline int &form_home_row = screen_state.form_home_row;
inline int &form_home_col = screen_state.form_home_col;
inline int &form_lifted_row = screen_state.form_lifted_row;
inline int &form_lifted_col = screen_state.form_lifted_col;
inline int &target_field = screen_state.target_field;
inline int &saved_break_state = screen_state.saved_break_state;

void set_form_positions(int home_row, int home_col, int lifted_row, int lifted_col);

void beep_error();
void beep_notice();
void shadow_if_colour();
void decorate_menu();
void lift_form_window();
void lower_form_window();
void goto_form_field();
void acknowledge_menu_message();
void acknowledge_form_message();
void final_key_wait();
[[noreturn]] void fatal_error(int code);
// The message of a fatal error code ("" for an unknown code).
const char *fatal_message(int code);

// Opens a message window in the house style: a double border, the shadow
// when in colour, and each line centred from row 0 in the text attribute.
void open_message_window(int top, int left, int bottom, int right, Attr border_attr, Attr text_attr,
                         std::initializer_list<const char *> lines);
// A refusal in the menu area: the error beep, the white-on-red window and
// the "Press any key" wait, which closes the window again.
void show_menu_refusal(int top, int left, int bottom, int right, std::initializer_list<const char *> lines);
// A refusal under a form: the form lifted, the white-on-red window from row
// 19, column 7, the error beep, the acknowledgement, the form put back.
void show_form_refusal(int bottom, int right, std::initializer_list<const char *> lines);

// The "Saving" and "Sorting" bar: the text and five light shades, the
// cursor left on the first; each step then puts a full block over one.
void start_step_bar(const char *text);
void show_step();

// Opens a window; a failure is fatal_error(1).
void open_window_or_die(int top, int left, int bottom, int right, int style, Attr border_attr, Attr text_attr);

}  // namespace vorn
