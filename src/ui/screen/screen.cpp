// The program's own routines over the kit: beeps, shadows, message
// acknowledgements and the fatal error exit.
#include "screen/screen.h"

#include <cstdio>
#include <string>

#include "config/config.h"
#include "platform/break_state.h"
#include "platform/cp437.h"
#include "screen/colours.h"
#include "screen/frame.h"

namespace vorn {

// The one ScreenState, reached through the header's aliases such as target_field and
// saved_break_state.
ScreenState screen_state;

void set_form_positions(int home_row, int home_col, int lifted_row, int lifted_col) {
    form_home_row = home_row;
    form_home_col = home_col;
    form_lifted_row = lifted_row;
    form_lifted_col = lifted_col;
}

void beep_error() {
    if (!sound_on) return;
    sound(1500, 2);
    sound(2200, 2);
}

void beep_notice() {
    if (!sound_on) return;
    sound(1500, 2);
    sound(800, 2);
}

void shadow_if_colour() {
    if (options.color[0] == 'Y') window_shadow(1, colours::SHADOW);
}

void decorate_menu() {
    cursor_hidden(0);
    shadow_if_colour();
}

void lift_form_window() { move_window(form_lifted_row, form_lifted_col); }

void lower_form_window() { move_window(form_home_row, form_home_col); }

void goto_form_field() {
    stuff_key(keys::CTRL_HOME);
    // Ctrl-Home first, then one Enter per field before the target: target_field 3 stuffs
    // Ctrl-Home, Enter, Enter; 1 or less stuffs only Ctrl-Home.
    for (int i = 1; i < target_field; ++i) stuff_key(keys::ENTER);
}

void open_window_or_die(int top, int left, int bottom, int right, int style, Attr border_attr, Attr text_attr) {
    if (!open_window(top, left, bottom, right, style, border_attr, text_attr)) fatal_error(1);
}

void open_message_window(int top, int left, int bottom, int right, Attr border_attr, Attr text_attr,
                         std::initializer_list<const char *> lines) {
    open_window_or_die(top, left, bottom, right, 1, border_attr, text_attr);
    shadow_if_colour();
    int row = 0;
    for (const char *line : lines) print_centered(row++, text_attr, line);
}

void start_step_bar(const char *text) {
    constexpr int STEPS = 5;
    std::string bar(text);
    // Five shades, then five backspaces, leave the cursor on the first shade, so each show_step
    // writes its full block over the next shade in turn.
    bar.append(STEPS, static_cast<char>(glyph::LIGHT_SHADE));
    bar.append(STEPS, '\b');
    window_puts(bar.c_str());
}

void show_step() { window_putc(glyph::FULL_BLOCK); }

void show_menu_refusal(int top, int left, int bottom, int right, std::initializer_list<const char *> lines) {
    beep_error();
    open_message_window(top, left, bottom, right, colours::ERROR, colours::ERROR, lines);
    acknowledge_menu_message();
}

void show_form_refusal(int bottom, int right, std::initializer_list<const char *> lines) {
    // The form is moved up before the message opens at row 19, and it is put back only after the
    // acknowledgement has closed the message window.
    lift_form_window();
    open_message_window(19, 7, bottom, right, colours::ERROR, colours::ERROR, lines);
    beep_error();
    acknowledge_form_message();
    lower_form_window();
}

namespace {

// The "Press any key" wait shared by both acknowledgements: it closes its
// own window and the caller's message window.
void acknowledge_at(int top, int left, int bottom, int right, bool hide_cursor) {
    open_window_or_die(top, left, bottom, right, 1, colours::KEY_WAIT, colours::KEY_WAIT);
    shadow_if_colour();
    print_centered(0, colours::KEY_WAIT_TEXT, "Press any key");
    mouse_mode_push(3);
    if (hide_cursor) cursor_hidden(0);
    get_key_timeout(1092);
    if (hide_cursor) cursor_hidden(1);
    mouse_mode_pop();
    // Two closes: first the key window opened above, then the message window the caller opened
    // before calling, so every caller must have one open.
    close_window();
    close_window();
}

}  // namespace

void acknowledge_menu_message() { acknowledge_at(15, 56, 17, 72, false); }

void acknowledge_form_message() { acknowledge_at(19, 55, 21, 71, true); }

void final_key_wait() {
    open_window_or_die(23, 65, 23, 77, 5, colours::KEY_WAIT, colours::KEY_WAIT);
    print_centered(0, colours::KEY_WAIT_TEXT, "Press a key");
    mouse_mode_push(3);
    get_key_timeout(1092);
    mouse_mode_pop();
    close_all_windows();
    // The break state read at start-up is put back only after the last key wait, and the queued
    // keys are flushed after that.
    set_break_state(saved_break_state);
    flush_keys();
    cursor_hidden(1);
}

const char *fatal_message(int code) {
    switch (code) {
    case 0:
        return "VORN.EXE not found, in the current   or any path directory.  Install as   described in "
               "VORN.DOC and restart!";
    case 1:
        return "Windowing error, restart VORN!  If   the problem persists, please notify  the author as "
               "described VORN.DOC! ";
    default:
        break;
    }
    // Codes 2 and 3, codes below 0 and codes above 18 give "". Codes 4..18 share one static
    // buffer, so each call overwrites the text an earlier call returned; code 7 gives "File error
    // 07, check all VORN files " with its trailing blank.
    if (code < 4 || code > 18) return "";
    static char text[40];
    std::snprintf(text, sizeof text, "File error %02d, check all VORN files ", code);
    return text;
}

void fatal_error(int code) {
    // Without a screen (before the kit starts, or a test without one) the
    // message goes to stderr.
    if (!kit_backend()) {
        std::string message = fatal_message(code);
        while (!message.empty() && message.back() == ' ') message.pop_back();
        std::fprintf(stderr, "vorn: %s%s\n", message.c_str(),
                     code >= 4 && code <= 18 ? " and check your drives." : "");
        kit_exit(code);
    }
    // A second failure while the first is being shown (the fatal window
    // itself cannot open) ends the program with the first code at once.
    static int shown_code = -1;
    // shown_code is set before anything is drawn. A fatal_error(1) from open_window_or_die, inside
    // draw_background or final_key_wait, therefore exits at once with the first code and does not
    // recurse.
    if (shown_code >= 0) kit_exit(shown_code);
    struct Showing {
        ~Showing() { shown_code = -1; }  // left only when an exit is caught
    } showing;
    shown_code = code;
    // The idle hook is cleared first so that refresh_clock cannot draw over the error screen.
    set_idle_hook(nullptr);
    close_all_windows();
    draw_background();
    open_window(9, 20, 13, 58, 1, colours::ERROR, colours::ERROR);
    shadow_if_colour();
    goto_rc(0, 1);
    window_printf("%s", fatal_message(code));
    // Codes 4..18 continue on rows 1 and 2, with the same tail the stderr path appends.
    if (code >= 4 && code <= 18) {
        goto_rc(1, 1);
        window_printf("%s", "and check your drives.  If the pro-");
        goto_rc(2, 1);
        window_printf("%s", "blem persists, notify author!      ");
    }
    beep_error();
    final_key_wait();
    kit_exit(code);
}

}  // namespace vorn
