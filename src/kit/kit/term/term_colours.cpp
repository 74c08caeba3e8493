#include "kit/term/term_colours.h"

namespace vorn::term {
namespace {

// CGA black, blue, green, cyan, red, magenta, brown, grey in curses' order
// (black, red, green, yellow, blue, magenta, cyan, white).
constexpr int CGA_TO_CURSES[8] = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr int CURSES_BLACK = 0, CURSES_WHITE = 7;

}  // namespace

int curses_colour(int cga) { return CGA_TO_CURSES[cga & 7] | (cga & 8); }

TermStyle term_style(std::uint8_t attr, ColourDepth depth) {
    const int fg = attr & 0x0F;
    const int bg = (attr >> 4) & 0x07;
    const bool blink = (attr & 0x80) != 0;
    switch (depth) {
    case DEPTH_16:
        return {curses_colour(fg), curses_colour(bg), false, blink, false};
    case DEPTH_8:
        if ((fg & 7) == 0 && bg == 0) {
            // Black on black has no pair of its own (pair 0 is the
            // terminal's default): plain, nothing shows on black; bright,
            // dark grey comes nearest as dim grey.
            if (fg & 8) return {CURSES_WHITE, CURSES_BLACK, false, blink, false, true, false};
            return {CURSES_WHITE, CURSES_BLACK, false, blink, false, false, true};
        }
        return {curses_colour(fg & 7), curses_colour(bg), (fg & 8) != 0, blink, false};
    case DEPTH_MONO:
        break;
    }
    return {-1, -1, (fg & 8) != 0, blink, bg != 0};
}

int colour_pair(int fg, int bg, ColourDepth depth) {
    if (depth == DEPTH_MONO || fg < 0 || bg < 0) return 0;
    if (depth == DEPTH_8) return bg * 8 + fg;
    return 1 + bg * 16 + fg;
}

int highest_colour_pair(ColourDepth depth) {
    switch (depth) {
    case DEPTH_16:
        return 128;
    case DEPTH_8:
        return 63;
    case DEPTH_MONO:
        break;
    }
    return 0;
}

}  // namespace vorn::term
