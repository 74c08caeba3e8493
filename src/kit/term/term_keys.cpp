/*
 * Translates curses input into the program's BIOS key codes and mouse events, with 0 for a key
 * that means nothing. For function keys, decode_key tries the bound escape sequences, then the
 * modified-key range, then F1-F10, then FUNCTION_KEYS. For characters, it tries CONTROL_CHARS,
 * then Ctrl letters, then ASCII, then the CP437 high half. Nothing here keeps state.
 */
#include "kit/term/term_keys.h"

#include "kit/cp437.h"
#include "kit/kit.h"

// curses.h takes several KEY_ names as macros; keep the BIOS codes under
// names of their own before it comes in.
namespace {
namespace bios {
constexpr int enter = vorn::KEY_ENTER;
constexpr int ctrl_enter = vorn::KEY_CTRL_ENTER;
constexpr int esc = vorn::KEY_ESC;
constexpr int backspace = vorn::KEY_BACKSPACE;
constexpr int ctrl_backspace = vorn::KEY_CTRL_BACKSPACE;
constexpr int tab = vorn::KEY_TAB;
constexpr int shift_tab = vorn::KEY_SHIFT_TAB;
constexpr int home = vorn::KEY_HOME;
constexpr int end = vorn::KEY_END;
constexpr int ctrl_home = vorn::KEY_CTRL_HOME;
constexpr int ctrl_end = vorn::KEY_CTRL_END;
constexpr int up = vorn::KEY_UP;
constexpr int down = vorn::KEY_DOWN;
constexpr int left = vorn::KEY_LEFT;
constexpr int right = vorn::KEY_RIGHT;
constexpr int pgup = vorn::KEY_PGUP;
constexpr int pgdn = vorn::KEY_PGDN;
constexpr int ins = vorn::KEY_INS;
constexpr int del = vorn::KEY_DEL;
constexpr int f1 = vorn::KEY_F1;
}  // namespace bios
}  // namespace

// This must come before the include, since ncurses declares its wide-character functions only when
// it is set.
#define NCURSES_WIDECHAR 1
#include <curses.h>

namespace vorn::term {
namespace {

// An entry's position is its code: decode_key maps BOUND_KEY_BASE + i back to entry i, so
// reordering the table changes which code means which key.
constexpr KeyBinding BINDINGS[] = {
    {"kHOM5", "\x1b[1;5H", bios::ctrl_home},
    {"kEND5", "\x1b[1;5F", bios::ctrl_end},
    // rxvt's Ctrl-Home / Ctrl-End
    {nullptr, "\x1b[7^", bios::ctrl_home},
    {nullptr, "\x1b[8^", bios::ctrl_end},
    // Ctrl-Enter where the terminal tells it: xterm's modifyOtherKeys and
    // the CSI-u form
    {nullptr, "\x1b[27;5;13~", bios::ctrl_enter},
    {nullptr, "\x1b[13;5u", bios::ctrl_enter},
    // Home and End as VT220-style terminals (tmux among them) send them
    // whatever their terminfo entry says
    {nullptr, "\x1b[1~", bios::home},
    {nullptr, "\x1b[4~", bios::end},
    {nullptr, "\x1b[7~", bios::home},
    {nullptr, "\x1b[8~", bios::end},
    {nullptr, "\x1b[H", bios::home},
    {nullptr, "\x1b[F", bios::end},
    {nullptr, "\x1bOH", bios::home},
    {nullptr, "\x1bOF", bios::end},
};

struct CursesKey {
    int curses;
    int bios;
};

// Several curses codes give the same BIOS key: the keypad corners KEY_A1 and KEY_C1 act as Home
// and End, and KEY_A3 and KEY_C3 act as PgUp and PgDn.
constexpr CursesKey FUNCTION_KEYS[] = {
    {KEY_ENTER, bios::enter},
    {KEY_BACKSPACE, bios::backspace},
    {KEY_BTAB, bios::shift_tab},
    {KEY_HOME, bios::home},
    {KEY_END, bios::end},
    {KEY_A1, bios::home},
    {KEY_C1, bios::end},
    {KEY_A3, bios::pgup},
    {KEY_C3, bios::pgdn},
    {KEY_UP, bios::up},
    {KEY_DOWN, bios::down},
    {KEY_LEFT, bios::left},
    {KEY_RIGHT, bios::right},
    {KEY_PPAGE, bios::pgup},
    {KEY_NPAGE, bios::pgdn},
    {KEY_IC, bios::ins},
    {KEY_DC, bios::del},
};

// Control characters that are keys of their own rather than Ctrl letters.
constexpr CursesKey CONTROL_CHARS[] = {
    {'\r', bios::enter},
    {'\n', bios::ctrl_enter},  // what many terminals send for Ctrl-Enter
    {'\t', bios::tab},
    {'\x1b', bios::esc},
    {'\x7f', bios::backspace},
    {'\b', bios::ctrl_backspace},  // sent for Ctrl-Backspace where Backspace sends DEL
};

int lookup(std::span<const CursesKey> table, int code) {
    for (const CursesKey &k : table) {
        if (k.curses == code) return k.bios;
    }
    return 0;
}

// The BIOS code of ASCII key `key` reported with modifier `modifier`.
int decode_modified(int key, int modifier) {
    // The modifier follows the xterm numbering, 1 plus a bit sum of Shift 1, Alt 2 and Ctrl 4;
    // modifier 5 gives mods 4, which is Ctrl alone.
    const int mods = modifier - 1;
    const bool shift = (mods & 1) != 0, alt = (mods & 2) != 0, ctrl = (mods & 4) != 0;
    if (alt) return 0;  // Alt combinations mean nothing here
    switch (key) {
    case '\r':
        return ctrl ? bios::ctrl_enter : bios::enter;
    case '\t':
        return ctrl ? 0 : shift ? bios::shift_tab : bios::tab;
    case '\x1b':
        return bios::esc;
    case '\b':
    case '\x7f':
        return ctrl ? bios::ctrl_backspace : bios::backspace;
    default:
        break;
    }
    // Ctrl combines only with letters here, so Ctrl with a digit or a sign gives 0.
    if (!ctrl) return vorn::key_for_char(static_cast<unsigned char>(key));
    if ((key >= 'a' && key <= 'z') || (key >= 'A' && key <= 'Z')) return vorn::key_ctrl_letter(static_cast<char>(key));
    return 0;
}

}  // namespace

std::span<const KeyBinding> key_bindings() { return BINDINGS; }

bool modified_key_bound(int key) {
    return key == '\b' || key == '\t' || key == '\r' || key == 0x1b || (key >= 0x20 && key <= 0x7f);
}

int decode_key(bool function_key, unsigned value) {
    if (function_key) {
        const int code = static_cast<int>(value);
        if (code >= BOUND_KEY_BASE && code < bound_key_code(std::size(BINDINGS))) {
            return BINDINGS[code - BOUND_KEY_BASE].bios;
        }
        // An offset from MODIFIED_KEY_BASE holds the key as offset % 128 and the modifier less 2
        // as offset / 128. For example, offset 3*128+13 is key 13 ('\r') with modifier 5, Ctrl,
        // which gives Ctrl-Enter.
        if (code >= modified_key_code(0, 2) && code < modified_key_code(0, 9)) {
            const int key = (code - MODIFIED_KEY_BASE) % 128;
            return modified_key_bound(key) ? decode_modified(key, (code - MODIFIED_KEY_BASE) / 128 + 2) : 0;
        }
        // The BIOS F-key codes step by 256, so F3 is bios::f1 + 0x200; F11 and above find nothing
        // in FUNCTION_KEYS and give 0.
        if (code >= KEY_F(1) && code <= KEY_F(10)) return bios::f1 + ((code - KEY_F(1)) << 8);
        return lookup(FUNCTION_KEYS, code);
    }
    // CONTROL_CHARS is tried first so that Enter, Tab and Ctrl-Backspace are not read as Ctrl-M,
    // Ctrl-I and Ctrl-H. The codes 1-26 left over are Ctrl letters, and 0 and 0x1C-0x1F give 0.
    if (value < 0x20 || value == 0x7F) {
        if (int key = lookup(CONTROL_CHARS, static_cast<int>(value))) return key;
        if (value >= 1 && value <= 26) return key_ctrl_letter(static_cast<char>('a' + value - 1));
        return 0;
    }
    if (value < 0x7F) return key_for_char(static_cast<unsigned char>(value));
    // A character past ASCII is mapped back to the CP437 byte that shows it; one without such a
    // byte gives 0.
    const int ch = unicode_to_cp437_high(static_cast<char32_t>(value));
    return ch < 0 ? 0 : key_for_char(static_cast<unsigned char>(ch));
}

// Cells are counted from the origin (top, left). A press or click of button 1 gives 1, of button 3
// gives 2, and motion alone gives 0. A report outside the screen, or of anything else, returns
// false and leaves event untouched.
bool decode_mouse(int y, int x, unsigned long buttons, int top, int left, InputEvent &event) {
    const int row = y - top;
    const int col = x - left;
    if (row < 0 || row >= SCREEN_ROWS || col < 0 || col >= SCREEN_COLS) return false;
    int button;
    if (buttons & (BUTTON1_PRESSED | BUTTON1_CLICKED)) {
        button = 1;
    } else if (buttons & (BUTTON3_PRESSED | BUTTON3_CLICKED)) {
        button = 2;
    } else if (buttons & REPORT_MOUSE_POSITION) {
        button = 0;
    } else {
        return false;
    }
    event = InputEvent{};
    event.kind = InputEvent::MOUSE;
    event.row = row;
    event.col = col;
    event.button = button;
    return true;
}

}  // namespace vorn::term
