/*
 * Turns what ncurses reports into the kit's BIOS key codes and mouse events. decode_key takes the
 * result of wget_wch and tries, in order: codes bound to BINDINGS entries, codes bound to
 * xterm/CSI-u modified keys, F1-F10, the FUNCTION_KEYS table, and finally plain characters.
 * Control characters go through CONTROL_CHARS before falling back to Ctrl letters. The backend
 * must bind the sequences with define_key using the same bound_key_code and modified_key_code
 * numbering, or the codes read here will not match.
 */
#include "kit/term/term_keys.h"

#include "platform/cp437.h"
#include "kit/kit.h"

// Asks curses.h for the wide-character API, so KEY_ codes match those wget_wch returns.
#define NCURSES_WIDECHAR 1
#include <curses.h>

namespace vorn::term {
namespace {

// An entry's position is its bound code: bind_keys and decode_key both map index i to
// BOUND_KEY_BASE + i, so reordering is harmless but both must keep reading this one table.
constexpr KeyBinding BINDINGS[] = {
    {"kHOM5", "\x1b[1;5H", keys::CTRL_HOME},
    {"kEND5", "\x1b[1;5F", keys::CTRL_END},
    // rxvt's Ctrl-Home / Ctrl-End
    {nullptr, "\x1b[7^", keys::CTRL_HOME},
    {nullptr, "\x1b[8^", keys::CTRL_END},
    // Ctrl-Enter where the terminal tells it: xterm's modifyOtherKeys and
    // the CSI-u form
    {nullptr, "\x1b[27;5;13~", keys::CTRL_ENTER},
    {nullptr, "\x1b[13;5u", keys::CTRL_ENTER},
    // Home and End as VT220-style terminals (tmux among them) send them
    // whatever their terminfo entry says
    {nullptr, "\x1b[1~", keys::HOME},
    {nullptr, "\x1b[4~", keys::END},
    {nullptr, "\x1b[7~", keys::HOME},
    {nullptr, "\x1b[8~", keys::END},
    {nullptr, "\x1b[H", keys::HOME},
    {nullptr, "\x1b[F", keys::END},
    {nullptr, "\x1bOH", keys::HOME},
    {nullptr, "\x1bOF", keys::END},
};

// Pairs an ncurses key code, or a raw control character, with the BIOS code it stands for.
struct CursesKey {
    int curses;
    int bios;
};

constexpr CursesKey FUNCTION_KEYS[] = {
    {KEY_ENTER, keys::ENTER},
    {KEY_BACKSPACE, keys::BACKSPACE},
    {KEY_BTAB, keys::SHIFT_TAB},
    {KEY_HOME, keys::HOME},
    {KEY_END, keys::END},
    {KEY_A1, keys::HOME},
    {KEY_C1, keys::END},
    {KEY_A3, keys::PGUP},
    {KEY_C3, keys::PGDN},
    {KEY_UP, keys::UP},
    {KEY_DOWN, keys::DOWN},
    {KEY_LEFT, keys::LEFT},
    {KEY_RIGHT, keys::RIGHT},
    {KEY_PPAGE, keys::PGUP},
    {KEY_NPAGE, keys::PGDN},
    {KEY_IC, keys::INS},
    {KEY_DC, keys::DEL},
};

// Control characters that are keys of their own rather than Ctrl letters.
constexpr CursesKey CONTROL_CHARS[] = {
    {'\r', keys::ENTER},
    {'\n', keys::CTRL_ENTER},  // what many terminals send for Ctrl-Enter
    {'\t', keys::TAB},
    {'\x1b', keys::ESC},
    {'\x7f', keys::BACKSPACE},
    {'\b', keys::CTRL_BACKSPACE},  // sent for Ctrl-Backspace where Backspace sends DEL
};

// Linear scan where the first match wins; 0 means unknown, which decode_key passes on and the
// backend ignores.
int lookup(std::span<const CursesKey> table, int code) {
    for (const CursesKey &k : table) {
        if (k.curses == code) return k.bios;
    }
    return 0;
}

// The BIOS code of ASCII key `key` reported with modifier `modifier`.
int decode_modified(int key, int modifier) {
    // The reported modifier is 1 plus a bit set, so 5 gives 4: Ctrl only.
    const int mods = modifier - 1;
    const bool shift = (mods & 1) != 0, alt = (mods & 2) != 0, ctrl = (mods & 4) != 0;
    if (alt) return 0;  // Alt combinations mean nothing here
    switch (key) {
    case '\r':
        return ctrl ? keys::CTRL_ENTER : keys::ENTER;
    case '\t':
        // Ctrl-Tab has no BIOS code here and is dropped.
        return ctrl ? 0 : shift ? keys::SHIFT_TAB : keys::TAB;
    case '\x1b':
        return keys::ESC;
    case '\b':
    case '\x7f':
        return ctrl ? keys::CTRL_BACKSPACE : keys::BACKSPACE;
    default:
        break;
    }
    // Without Ctrl, Shift adds nothing beyond the character k itself.
    if (!ctrl) return vorn::key_for_char(static_cast<unsigned char>(key));
    // Ctrl with a digit or punctuation mark gives 0.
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
        // Codes 0x2000 to 0x237F cover modifiers 2-8. For ESC [27;5;13~, the code is 0x2000 +
        // 3*128 + 13: 13 % 128 gives the key Enter, and 3 + 2 gives modifier 5, which decodes as
        // Ctrl-Enter.
        if (code >= modified_key_code(0, 2) && code < modified_key_code(0, 9)) {
            const int key = (code - MODIFIED_KEY_BASE) % 128;
            return modified_key_bound(key) ? decode_modified(key, (code - MODIFIED_KEY_BASE) / 128 + 2) : 0;
        }
        // Each F key's code is 0x100 above the one before, so F3 is F1 + 0x200.
        if (code >= KEY_F(1) && code <= KEY_F(10)) return keys::F1 + ((code - KEY_F(1)) << 8);
        return lookup(FUNCTION_KEYS, code);
    }
    // The table is checked first so that Tab, Enter, LF and BS do not turn into Ctrl-I, Ctrl-M,
    // Ctrl-J and Ctrl-H. A value of 1 maps to Ctrl-A; 0 and 0x1C-0x1F give 0.
    if (value < 0x20 || value == 0x7F) {
        if (int key = lookup(CONTROL_CHARS, static_cast<int>(value))) return key;
        if (value >= 1 && value <= 26) return key_ctrl_letter(static_cast<char>('a' + value - 1));
        return 0;
    }
    if (value < 0x7F) return key_for_char(static_cast<unsigned char>(value));
    // Above DEL the value is Unicode, mapped back to the top half of CP437; characters with no
    // counterpart give 0.
    const int ch = unicode_to_cp437_high(static_cast<char32_t>(value));
    return ch < 0 ? 0 : key_for_char(static_cast<unsigned char>(ch));
}

bool decode_mouse(int y, int x, unsigned long buttons, int top, int left, InputEvent &event) {
    const int row = y - top;
    const int col = x - left;
    // Terminal coordinates become screen coordinates. With 100 columns, left is 10, so a click at
    // x=10 lands in column 0.
    if (row < 0 || row >= SCREEN_ROWS || col < 0 || col >= SCREEN_COLS) return false;
    int button;
    // Left wins when both buttons are reported. Right is button 2, and a move with no button is 0.
    if (buttons & (BUTTON1_PRESSED | BUTTON1_CLICKED)) {
        button = 1;
    } else if (buttons & (BUTTON3_PRESSED | BUTTON3_CLICKED)) {
        button = 2;
    } else if (buttons & REPORT_MOUSE_POSITION) {
        button = 0;
    } else {
        return false;
    }
    // Starts from an empty event so no field of an earlier one stays set.
    event = InputEvent{};
    event.kind = InputEvent::MOUSE;
    event.row = row;
    event.col = col;
    event.button = button;
    return true;
}

}  // namespace vorn::term
