// The text-mode UI kit: a virtual 80x25 screen of code page 437 cells,
// overlapping windows that save what lies beneath them, bar menus, forms
// with picture templates, a file picker, keys with time-outs on an 18.2 Hz
// tick clock and tones. The string helpers come with it from the platform.
//
// Coordinates: operations that create, move or bypass windows take absolute
// screen rows 0-24 and columns 0-79; all others are relative to the active
// window's interior. Text is CP437 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <type_traits>

#include "platform/fixed_text.h"

namespace vorn {

class Backend;

using Attr = std::uint8_t;
using Callback = void (*)();
// A validator gets the field's edited text (full width, blank padded,
// NUL-terminated), may correct it in place, and returns 0 when valid or the
// 1-based position where the cursor is to go.
using Validator = int (*)(char *text);
using KeyReader = int (*)();

constexpr int SCREEN_ROWS = 25;
constexpr int SCREEN_COLS = 80;

// ---- error codes -----------------------------------------------------------
// What the kit reports to its callers; kit_reset brings it back to its start.
struct KitReport {
    int kit_error = 0;
    // The screen position of the last left click in mouse mode 3.
    int mouse_click_row = 0;
    int mouse_click_col = 0;
};
extern KitReport kit_report;

inline int &kit_error = kit_report.kit_error;
enum KitError : int {
    KE_OK = 0,
    KE_ESC = 1,
    KE_MEMORY = 2,
    KE_NO_WINDOW = 4,
    KE_POSITION = 5,
    KE_NO_FIELDS = 7,
    KE_TOO_LONG = 8,
    KE_BORDER_STYLE = 9,
    KE_NO_BORDER = 10,
    KE_MENU_ORDER = 14,
    KE_MENU_ORDER_END = 15,
    KE_MENU_TYPE = 16,
    KE_MENU_NO_BEGIN = 17,
    KE_FORM_NO_BEGIN = 19,
    KE_NO_FILES = 24,
    KE_NO_PATH = 26,
    KE_FORM_TWICE = 27,
    KE_TOO_MANY_FIELDS = 31,
    KE_TOO_MANY_ITEMS = 32,
};

// ---- key codes: BIOS scan code high, ASCII low -------------------------------
// In a scope of their own: curses.h defines KEY_ENTER, KEY_F(n) and the like
// as macros with other values.
namespace keys {
constexpr int ENTER = 0x1C0D;
constexpr int CTRL_ENTER = 0x1C0A;
constexpr int ESC = 0x011B;
constexpr int BACKSPACE = 0x0E08;
constexpr int CTRL_BACKSPACE = 0x0E7F;
constexpr int SPACE = 0x3920;
constexpr int TAB = 0x0F09;
constexpr int SHIFT_TAB = 0x0F00;
constexpr int HOME = 0x4700;
constexpr int END = 0x4F00;
constexpr int CTRL_HOME = 0x7700;
constexpr int CTRL_END = 0x7500;
constexpr int UP = 0x4800;
constexpr int DOWN = 0x5000;
constexpr int LEFT = 0x4B00;
constexpr int RIGHT = 0x4D00;
constexpr int PGUP = 0x4900;
constexpr int PGDN = 0x5100;
constexpr int INS = 0x5200;
constexpr int DEL = 0x5300;
constexpr int F1 = 0x3B00;
constexpr int F2 = 0x3C00;
constexpr int F3 = 0x3D00;
constexpr int F4 = 0x3E00;
constexpr int F5 = 0x3F00;
constexpr int F6 = 0x4000;
constexpr int F7 = 0x4100;
constexpr int F8 = 0x4200;
constexpr int F9 = 0x4300;
constexpr int F10 = 0x4400;
constexpr int CTRL_R = 0x1312;
constexpr int CTRL_T = 0x1414;
constexpr int CTRL_U = 0x1615;
constexpr int CTRL_Y = 0x1519;
// Not a BIOS code: a left mouse click in mouse mode 3; the click's screen
// position is in mouse_click_row / mouse_click_col.
constexpr int MOUSE_CLICK = 0xFE00;
}  // namespace keys

// The BIOS code a US keyboard gives for a printable character (scan code
// high, the character low); for control letters 1-26 the Ctrl-letter code.
int key_for_char(unsigned char ch);
// The BIOS code of Ctrl plus a letter ('a'..'z').
int key_ctrl_letter(char letter);

inline int &mouse_click_row = kit_report.mouse_click_row;
inline int &mouse_click_col = kit_report.mouse_click_col;

// ---- kit lifecycle -----------------------------------------------------------
// Starts the kit on a backend; returns 0, or 255 when the backend cannot
// start (for the terminal: one smaller than 80x25).
int kit_start(Backend &backend);
// Gives the terminal back. Safe to call twice.
void kit_stop();
Backend *kit_backend();
// Ends the program: stops the kit and leaves with the code. Tests replace
// the final step with kit_set_exit_handler so that it throws instead.
[[noreturn]] void kit_exit(int code);
using ExitHandler = void (*)(int code);
void kit_set_exit_handler(ExitHandler handler);
// Brings every kit state back to its start (windows, queues, modes, hook).
void kit_reset();

// ---- screen contents (for the backends and the tests) ----------------------
struct Cell {
    std::uint8_t ch;
    std::uint8_t attr;
};
Cell screen_cell(int row, int col);
// One screen row as UTF-8 text.
std::string screen_row_text(int row);
// The whole screen, 25 lines of UTF-8 text joined with '\n'.
std::string screen_text();
// The characters of a span of a row (for short assertions).
std::string screen_text_at(int row, int col, int len);
// Absolute cursor position and visibility, as the backend should show it.
bool screen_cursor(int &row, int &col);

// ---- windows and text --------------------------------------------------------
int open_window(int top, int left, int bottom, int right, int style, Attr border_attr, Attr text_attr);
int close_window();
void close_all_windows();
int window_count();
int window_title(const char *text, int position, Attr attr);
int border_text(const char *text, int edge, int column_offset, Attr attr);
int print_at(int row, int col, Attr attr, const char *text);
int print_centered(int row, Attr attr, const char *text);
int print_formatted_at(int row, int col, Attr attr, const char *format, ...)
    __attribute__((format(printf, 4, 5)));
int window_printf(const char *format, ...) __attribute__((format(printf, 1, 2)));
int window_puts(const char *text);
int window_putc(int ch);
int goto_rc(int row, int col);
int window_shadow(int on, Attr attr);
int move_window(int top, int left);
void print_screen_at(int row, int col, Attr attr, const char *text);
// Interior size and cursor of the active window (helpers for callers/tests).
bool active_window_rect(int &top, int &left, int &bottom, int &right);
bool window_cursor(int &row, int &col);

// ---- menus ---------------------------------------------------------------------
enum MenuFlag : int { MENU_STAYS = 0, MENU_CLOSE_AFTER = 4, MENU_CLOSE_FIRST = 0x10 };
int menu_begin(int top, int left, int bottom, int right, int style, Attr border_attr, Attr text_attr,
               Callback open_callback, int item_count);
int menu_item(int row, int col, const char *text, char hot_key, int tag, int flags, Callback select,
              int extra_hot_key, int help);
int menu_end(int initial_tag, int type, int bar_width, int text_offset, Attr text_attr, Attr hot_attr,
             Attr nonselectable_attr, Attr bar_attr);
int menu_get();

// ---- forms ---------------------------------------------------------------------
enum FormConversion : int { CONVERT_NONE = 0, CONVERT_UPPER = 4 };
enum EntryMode : int { ENTRY_EDIT = 1, ENTRY_CLEAR_FIRST = 2 };
// Picture templates: '*' any printable, 'A' a letter, 'Y' Y or N, '#' a
// digit, "<...>" one of the characters listed, anything else itself.
// The end of the picture position that starts at `p`.
constexpr const char *picture_position_end(const char *p) {
    if (*p != '<') return p + 1;
    const char *end = p + 1;
    while (*end && *end != '>') ++end;
    return *end ? end + 1 : end;
}
// The number of characters a picture edits.
constexpr int picture_width(const char *picture) {
    int width = 0;
    for (const char *p = picture; *p; p = picture_position_end(p)) ++width;
    return width;
}
// Whether a field of `size` bytes holds what the picture edits and its NUL.
constexpr bool picture_fits(const char *picture, std::size_t size) {
    const int width = picture_width(picture);
    return width > 0 && static_cast<std::size_t>(width) < size;
}
// Not constexpr: reached in a constant evaluation it stops the compilation,
// naming the fault.
inline void picture_wider_than_its_field() {}

// A picture for a field of N bytes, checked when the program is compiled.
template <std::size_t N>
class Picture {
public:
    consteval Picture(const char *text) : text_(text) {
        if (!picture_fits(text, N)) picture_wider_than_its_field();
    }
    constexpr const char *text() const { return text_; }

private:
    const char *text_;
};

// A picture of W positions of one kind (W times '*': any W characters),
// for fields whose width is a named constant.
template <std::size_t W>
struct RepeatedPicture {
    char text[W + 1] = {};
    consteval explicit RepeatedPicture(char position) {
        for (std::size_t i = 0; i < W; ++i) text[i] = position;
    }
};

// A field's buffer with the picture that edits it, for tables of fields of
// different widths.
class FormBuffer {
public:
    template <std::size_t N>
    constexpr FormBuffer(char (&buffer)[N], std::type_identity_t<Picture<N>> picture)
        : buffer_(buffer), size_(N), picture_(picture.text()) {}
    char *buffer() const { return buffer_; }
    std::size_t size() const { return size_; }
    const char *picture() const { return picture_; }

private:
    char *buffer_;
    std::size_t size_;
    const char *picture_;
};

int form_begin(Attr field_attr, Attr current_attr, int field_count);
int form_field(int row, int col, FormBuffer field, int conversion, int id, int entry_mode, Validator validate,
               int help);
template <std::size_t N>
int form_field(int row, int col, char (&buffer)[N], std::type_identity_t<Picture<N>> picture, int conversion,
               int id, int entry_mode, Validator validate, int help) {
    return form_field(row, col, FormBuffer(buffer, picture), conversion, id, entry_mode, validate, help);
}
int form_key_hook(KeyReader reader, int *last_key);
int form_read(int start_id);

// ---- file picker ---------------------------------------------------------------
char *pick_file(int top, int left, int bottom, int right, int style, Attr border_attr, Attr text_attr,
                Attr bar_attr, int title_flag, const char *wildcard, Callback open_callback);
void pick_file_release();
// Case-blind DOS wildcard match ('*' and '?'), exposed for the tests.
bool wildcard_match(const char *pattern, const char *name);

// ---- keyboard, mouse, cursor, sound, time --------------------------------------
int get_key();
int get_key_timeout(int ticks);
void flush_keys();
int stuff_key(int key);
// Forgets the keys queued with stuff_key; typed keys stay.
void drop_stuffed_keys();
int get_choice(const char *valid_keys, char default_char);
void mouse_mode_push(int mode);
void mouse_mode_pop();
int mouse_mode();
void set_mouse_range(int last_row, int last_col);
int cursor_hidden(int show);
void set_hw_cursor(int row, int col);
void sound(int divisor, int ticks);
void delay_ticks(int ticks);
const char *date_string(int format);
const char *time_string(int format);
// The date and time of day in UTC, from the clock the two above read.
std::tm utc_clock();
// The local date and time from the same clock; the system's while no
// backend runs.
std::tm local_clock();
void set_colour_mode(int mode);
int colour_mode();
void set_idle_hook(Callback hook);
Callback idle_hook();
// The tick count of the 18.2 Hz clock.
long long kit_ticks();
// Pushes pending screen changes to the display now.
void kit_flush_display();
// Draws a frame that the frame-rate limit held back, now: for callers about
// to block outside the kit (a slow printer).
void kit_present_pending();
// What the terminal shows when it is smaller than the screen.
inline constexpr char SCREEN_TOO_SMALL_TEXT[] = "VORN needs a screen of at least 80x25 characters.";

}  // namespace vorn
