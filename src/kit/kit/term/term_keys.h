// Turning what ncurses reads into the BIOS key codes the kit works with.
// Pure functions of their arguments, so the tables can be tested without a
// terminal.
#pragma once

#include <cstddef>
#include <span>

#include "kit/backend.h"

namespace vorn::term {

// A byte sequence we bind ourselves with define_key, because terminfo
// entries often lack it: taken from the terminfo capability `terminfo_name`
// when the entry has it, else `sequence` (either may be null).
struct KeyBinding {
    const char *terminfo_name;
    const char *sequence;
    int bios;
};
std::span<const KeyBinding> key_bindings();

// The key code we give binding number `index` (above every ncurses code).
constexpr int BOUND_KEY_BASE = 0x1000;
constexpr int bound_key_code(std::size_t index) { return BOUND_KEY_BASE + static_cast<int>(index); }

// Keys reported with their modifiers, as xterm's modifyOtherKeys
// (ESC [ 27 ; m ; k ~) and the CSI-u form (ESC [ k ; m u) send them once we
// ask for it: k an ASCII code, m 2-8 (1 + shift 1, alt 2, ctrl 4). Every
// such sequence is bound, so that none falls apart into Esc and text.
constexpr int MODIFIED_KEY_BASE = 0x2000;
constexpr int modified_key_code(int key, int modifier) { return MODIFIED_KEY_BASE + (modifier - 2) * 128 + key; }
// The ASCII keys bound with each modifier: Backspace, Tab, Enter, Esc, the
// printable characters and DEL.
bool modified_key_bound(int key);

// The BIOS code of what wget_wch returned: `function_key` when it returned
// KEY_CODE_YES (value is an ncurses key code or a bound code), otherwise
// value is a character (Unicode). 0 for keys that mean nothing here.
int decode_key(bool function_key, unsigned value);

// A mouse report at terminal cell (y, x), with the 80x25 screen standing at
// (top, left). False when it is outside the screen or not a click or move.
bool decode_mouse(int y, int x, unsigned long buttons, int top, int left, InputEvent &event);

}  // namespace vorn::term
