// How a CGA attribute byte is shown on a terminal with 16, 8 or no colours.
#pragma once

#include <cstdint>

namespace vorn::term {

// What the terminal offers: 16 colours (bright ones as 8-15), 8 colours
// (bright foreground as bold), or none.
enum ColourDepth : int { DEPTH_MONO = 0, DEPTH_8 = 8, DEPTH_16 = 16 };

// The curses colour number of CGA colour 0-15 (CGA orders blue before red
// and cyan before brown, curses the other way round).
int curses_colour(int cga);

struct TermStyle {
    int fg;  // curses colour numbers, -1 without colours
    int bg;
    bool bold;
    bool blink;
    bool reverse;
    bool dim = false;    // dark grey where bold black cannot be had
    bool blank = false;  // the character cannot show: draw a space
};
TermStyle term_style(std::uint8_t attr, ColourDepth depth);

// The colour pair that stands for fg on bg (0 without colours). With 16
// colours pairs 1-128 cover every combination; with 8 colours pairs 1-63
// do, as terminals that offer 8 colours mostly offer 64 pairs (0-63) and
// pair 0 is the terminal's own default: term_style never asks for black on
// black there.
int colour_pair(int fg, int bg, ColourDepth depth);
// The highest pair colour_pair gives; the terminal must offer more pairs.
int highest_colour_pair(ColourDepth depth);

}  // namespace vorn::term
