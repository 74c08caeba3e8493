// Key decoding of the terminal backend: ncurses' key codes, characters and
// our own bound sequences to BIOS codes; mouse reports to screen cells.
#include <gtest/gtest.h>

#include <string_view>

#include "kit/term/term_keys.h"

// Defined before curses.h so that the header declares its wide-character interface.
#define NCURSES_WIDECHAR 1
#include <curses.h>

namespace vorn::term {
namespace {

// One decode_key input. function_key says whether value is an ncurses key code or a character.
// bios holds the scan code in the high byte and the character in the low byte, and 0 means the
// input gives no key.
struct KeyCase {
    const char *what;
    bool function_key;
    unsigned value;
    int bios;
};

// For example, 'a' gives 0x1E61: scan 0x1E, character 0x61. DEL decodes as Backspace (0x0E08),
// while BS 0x08 decodes as Ctrl-Backspace (0x0E7F).
const KeyCase KEY_CASES[] = {
    // characters and control characters
    {"Enter (CR)", false, '\r', 0x1C0D},
    {"Ctrl-J as Ctrl-Enter", false, '\n', 0x1C0A},
    {"Esc", false, 0x1B, 0x011B},
    {"Tab", false, '\t', 0x0F09},
    {"Backspace (DEL)", false, 0x7F, 0x0E08},
    {"Ctrl-Backspace (BS)", false, 0x08, 0x0E7F},
    {"Space", false, ' ', 0x3920},
    {"a", false, 'a', 0x1E61},
    {"A", false, 'A', 0x1E41},
    {"1", false, '1', 0x0231},
    {"?", false, '?', 0x353F},
    {"Ctrl-R", false, 0x12, 0x1312},
    {"Ctrl-T", false, 0x14, 0x1414},
    {"Ctrl-U", false, 0x15, 0x1615},
    {"Ctrl-Y", false, 0x19, 0x1519},
    {"NUL means nothing", false, 0x00, 0},
    {"Ctrl-backslash means nothing", false, 0x1C, 0},
    {"Euro sign has no CP437 byte", false, 0x20AC, 0},
    // ncurses key codes
    {"F1", true, KEY_F(1), 0x3B00},
    {"F2", true, KEY_F(2), 0x3C00},
    {"F6", true, KEY_F(6), 0x4000},
    {"F10", true, KEY_F(10), 0x4400},
    {"F11 unused", true, KEY_F(11), 0},
    {"Shift-Tab", true, KEY_BTAB, 0x0F00},
    {"Home", true, KEY_HOME, 0x4700},
    {"End", true, KEY_END, 0x4F00},
    {"keypad Home", true, KEY_A1, 0x4700},
    {"keypad PgDn", true, KEY_C3, 0x5100},
    {"Up", true, KEY_UP, 0x4800},
    {"Down", true, KEY_DOWN, 0x5000},
    {"Left", true, KEY_LEFT, 0x4B00},
    {"Right", true, KEY_RIGHT, 0x4D00},
    {"PgUp", true, KEY_PPAGE, 0x4900},
    {"PgDn", true, KEY_NPAGE, 0x5100},
    {"Ins", true, KEY_IC, 0x5200},
    {"Del", true, KEY_DC, 0x5300},
    {"Backspace key", true, KEY_BACKSPACE, 0x0E08},
    {"keypad Enter", true, KEY_ENTER, 0x1C0D},
    {"resize is no key", true, KEY_RESIZE, 0},
    {"mouse is no key", true, KEY_MOUSE, 0},
};

TEST(TermKeys, DecodesCursesInputToBiosCodes) {
    for (const KeyCase &c : KEY_CASES) {
        EXPECT_EQ(decode_key(c.function_key, c.value), c.bios) << c.what;
    }
}

TEST(TermKeys, F1ToF10AreConsecutiveScanCodes) {
    for (int n = 1; n <= 10; ++n) {
        // The scan byte rises by one per key. F6 gives 0x3B00 + (5 << 8) = 0x4000.
        EXPECT_EQ(decode_key(true, KEY_F(n)), 0x3B00 + ((n - 1) << 8)) << "F" << n;
    }
}

TEST(TermKeys, EveryCtrlLetterHasItsCode) {
    // BIOS scan codes of the letters a-z on a US keyboard
    const int scan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
                          0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
    // Ctrl-H, Ctrl-I, Ctrl-J, Ctrl-M and Ctrl-[ arrive as Backspace, Tab,
    // Ctrl-Enter, Enter and Esc; the table above covers those.
    for (unsigned ch = 1; ch <= 26; ++ch) {
        // Ctrl-H, Ctrl-I, Ctrl-J and Ctrl-M decode as other keys, so they are skipped here.
        if (ch == 8 || ch == 9 || ch == 10 || ch == 13) continue;
        // The letter's scan code goes in the high byte and the control character in the low byte.
        // Ctrl-R (18) gives 0x13 << 8 | 0x12 = 0x1312.
        EXPECT_EQ(decode_key(false, ch), (scan[ch - 1] << 8) | static_cast<int>(ch)) << "Ctrl-" << char('A' + ch - 1);
    }
}

TEST(TermKeys, NationalLettersArriveAsTheirCodePageByte) {
    struct {
        char32_t unicode;
        int cp437;
    } const cases[] = {{U'\u00E4', 0x84}, {U'\u00C7', 0x80}, {U'\u00DC', 0x9A}, {U'\u00F1', 0xA4}};
    for (const auto &c : cases) {
        // Only the low byte is compared, since it must be the CP437 byte of the letter. The scan
        // byte is not checked.
        EXPECT_EQ(decode_key(false, c.unicode) & 0xFF, c.cp437) << std::hex << static_cast<unsigned>(c.unicode);
    }
}

struct SequenceCase {
    std::string_view sequence;
    int bios;
};

// Escape sequences that must appear in key_bindings(). The comment beside each names the terminal
// form it comes from.
const SequenceCase SEQUENCES[] = {
    {"\x1b[1;5H", 0x7700},      // xterm Ctrl-Home
    {"\x1b[1;5F", 0x7500},      // xterm Ctrl-End
    {"\x1b[27;5;13~", 0x1C0A},  // modifyOtherKeys Ctrl-Enter
    {"\x1b[13;5u", 0x1C0A},     // CSI-u Ctrl-Enter
    {"\x1b[1~", 0x4700},        // VT220 Home (tmux)
    {"\x1b[4~", 0x4F00},        // VT220 End (tmux)
};

TEST(TermKeys, BoundSequencesDecodeToTheirKeys) {
    const auto bindings = key_bindings();
    for (const SequenceCase &c : SEQUENCES) {
        bool found = false;
        for (std::size_t i = 0; i < bindings.size(); ++i) {
            // Bindings with a null sequence are skipped. curses reports a match for binding i as
            // bound_key_code(i), which decode_key must turn into the expected BIOS code.
            if (bindings[i].sequence && c.sequence == bindings[i].sequence) {
                found = true;
                EXPECT_EQ(decode_key(true, bound_key_code(i)), c.bios);
            }
        }
        // substr(1) drops the leading Esc, so the message prints only visible characters.
        EXPECT_TRUE(found) << "sequence not bound: " << c.sequence.substr(1);
    }
}

// So 2 is Shift, 3 is Alt, 5 is Ctrl and 6 is Ctrl-Shift. Ctrl-Shift-A gives 0x1E01: the scan code
// of A with control character 1. Alt combinations, Ctrl-1 and Ctrl-Tab give no key.
TEST(TermKeys, KeysReportedWithModifiersDecodeToTheirKeys) {
    // modifier: 1 + shift 1, alt 2, ctrl 4
    struct {
        const char *what;
        int key, modifier, bios;
    } const cases[] = {
        {"Ctrl-Enter", '\r', 5, 0x1C0A},     {"Shift-Enter", '\r', 2, 0x1C0D},
        {"Ctrl-Backspace", 0x7F, 5, 0x0E7F}, {"Ctrl-Backspace (BS)", '\b', 5, 0x0E7F},
        {"Shift-Backspace", 0x7F, 2, 0x0E08}, {"Shift-Tab", '\t', 2, 0x0F00},
        {"Shift-Space", ' ', 2, 0x3920},     {"Shift-Esc", 0x1B, 2, 0x011B},
        {"Ctrl-Shift-A", 'A', 6, 0x1E01},    {"Ctrl-r", 'r', 5, 0x1312},
        {"Shift-a", 'a', 2, 0x1E61},         {"Alt-a means nothing", 'a', 3, 0},
        {"Ctrl-1 means nothing", '1', 5, 0}, {"Ctrl-Tab means nothing", '\t', 5, 0},
    };
    for (const auto &c : cases) {
        // modified_key_code packs the key and its modifier into one function-key code for
        // decode_key.
        EXPECT_EQ(decode_key(true, modified_key_code(c.key, c.modifier)), c.bios) << c.what;
    }
    // Modified-key codes lie above every bound code, even the first index past the table, so the
    // two ranges cannot overlap.
    EXPECT_GT(modified_key_code(0, 2), bound_key_code(key_bindings().size()));
}

TEST(TermKeys, TerminfoCtrlHomeAndCtrlEndAreBound) {
    int home = 0, end = 0;
    const auto bindings = key_bindings();
    for (std::size_t i = 0; i < bindings.size(); ++i) {
        if (!bindings[i].terminfo_name) continue;
        const std::string_view name = bindings[i].terminfo_name;
        // kHOM5 and kEND5 are the terminfo extended names for Home and End with modifier 5 (Ctrl).
        // Each decodes as whatever its binding index yields.
        if (name == "kHOM5") home = decode_key(true, bound_key_code(i));
        if (name == "kEND5") end = decode_key(true, bound_key_code(i));
    }
    EXPECT_EQ(home, 0x7700);
    EXPECT_EQ(end, 0x7500);
}

TEST(TermKeys, BoundCodesStayClearOfNcursesCodes) {
    // Bound codes start above KEY_MAX, so they never collide with ncurses' own key codes.
    EXPECT_GT(bound_key_code(0), KEY_MAX);
    // just past the table: not one of ours
    EXPECT_EQ(decode_key(true, bound_key_code(key_bindings().size())), 0);
}

// (y, x) is the reported terminal cell, and (top, left) is where the screen starts in the
// terminal. When ok is true, row, col and button are the expected result: 1 for left, 2 for right,
// 0 for movement.
struct MouseCase {
    const char *what;
    int y, x;
    unsigned long buttons;
    int top, left;
    bool ok;
    int row, col, button;
};

// With the screen at (2, 10), a report at (7, 30) gives row 5, column 20. (26, 89) is its
// bottom-right cell (24, 79). Row 27 or column 90 falls outside, and a release is rejected.
const MouseCase MOUSE_CASES[] = {
    {"left press, screen at origin", 5, 10, BUTTON1_PRESSED, 0, 0, true, 5, 10, 1},
    {"right press, centred screen", 7, 30, BUTTON3_PRESSED, 2, 10, true, 5, 20, 2},
    {"movement", 3, 12, REPORT_MOUSE_POSITION, 2, 10, true, 1, 2, 0},
    {"bottom-right cell", 26, 89, BUTTON1_PRESSED, 2, 10, true, 24, 79, 1},
    {"above the screen", 1, 15, BUTTON1_PRESSED, 2, 10, false, 0, 0, 0},
    {"left of the screen", 5, 9, BUTTON1_PRESSED, 2, 10, false, 0, 0, 0},
    {"below the screen", 27, 20, BUTTON1_PRESSED, 2, 10, false, 0, 0, 0},
    {"right of the screen", 5, 90, BUTTON1_PRESSED, 2, 10, false, 0, 0, 0},
    {"release is ignored", 5, 10, BUTTON1_RELEASED, 0, 0, false, 0, 0, 0},
};

TEST(TermKeys, MouseReportsBecomeScreenCells) {
    for (const MouseCase &c : MOUSE_CASES) {
        InputEvent event;
        // The event starts as NONE, so an accepted report must set MOUSE itself.
        event.kind = InputEvent::NONE;
        ASSERT_EQ(decode_mouse(c.y, c.x, c.buttons, c.top, c.left, event), c.ok) << c.what;
        // A rejected report leaves nothing to check in the event.
        if (!c.ok) continue;
        EXPECT_EQ(event.kind, InputEvent::MOUSE) << c.what;
        EXPECT_EQ(event.row, c.row) << c.what;
        EXPECT_EQ(event.col, c.col) << c.what;
        EXPECT_EQ(event.button, c.button) << c.what;
    }
}

}  // namespace
}  // namespace vorn::term
