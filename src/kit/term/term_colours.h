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
};
TermStyle term_style(std::uint8_t attr, ColourDepth depth);

// The colour pair that stands for fg on bg (0 without colours); pairs
// 1 to depth*8 cover every combination the CGA attributes can ask for.
int colour_pair(int fg, int bg, ColourDepth depth);
int colour_pair_count(ColourDepth depth);

}  // namespace vorn::term
