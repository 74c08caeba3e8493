// CGA attributes on terminals with 16, 8 and no colours.
#include <gtest/gtest.h>

#include <set>

#include "kit/term/term_colours.h"

namespace vorn::term {
namespace {

TEST(TermColours, CgaOrderMapsToCursesOrder) {
    // black blue green cyan red magenta brown grey, then the bright ones
    const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    for (int cga = 0; cga < 16; ++cga) EXPECT_EQ(curses_colour(cga), expected[cga]) << "CGA " << cga;
}

struct StyleCase {
    unsigned char attr;
    ColourDepth depth;
    TermStyle style;
};

const StyleCase STYLE_CASES[] = {
    // 16 colours: bright foregrounds are colours 8-15
    {0x1F, DEPTH_16, {15, 4, false, false, false}},  // white on blue
    {0x4F, DEPTH_16, {15, 1, false, false, false}},  // white on red
    {0x1E, DEPTH_16, {11, 4, false, false, false}},  // yellow on blue
    {0x71, DEPTH_16, {4, 7, false, false, false}},   // blue on grey
    {0x3B, DEPTH_16, {14, 6, false, false, false}},  // light cyan on cyan
    {0x8C, DEPTH_16, {9, 0, false, true, false}},    // blinking light red on black
    {0x60, DEPTH_16, {0, 3, false, false, false}},   // black on brown
    // 8 colours: intensity as bold
    {0x1F, DEPTH_8, {7, 4, true, false, false}},
    {0x07, DEPTH_8, {7, 0, false, false, false}},
    {0x8C, DEPTH_8, {1, 0, true, true, false}},
    // black on black has no pair with 8 colours: dark grey as dim grey,
    // plain black as a blank on black
    {0x08, DEPTH_8, {7, 0, false, false, false, true, false}},
    {0x00, DEPTH_8, {7, 0, false, false, false, false, true}},
    {0x80, DEPTH_8, {7, 0, false, true, false, false, true}},
    // no colours: any background shows reversed
    {0x07, DEPTH_MONO, {-1, -1, false, false, false}},
    {0x0F, DEPTH_MONO, {-1, -1, true, false, false}},
    {0x70, DEPTH_MONO, {-1, -1, false, false, true}},
    {0x8F, DEPTH_MONO, {-1, -1, true, true, false}},
    {0x4F, DEPTH_MONO, {-1, -1, true, false, true}},
};

TEST(TermColours, AttributesBecomeStyles) {
    for (const StyleCase &c : STYLE_CASES) {
        const TermStyle s = term_style(c.attr, c.depth);
        SCOPED_TRACE(testing::Message() << "attr 0x" << std::hex << int(c.attr) << std::dec << " depth " << c.depth);
        EXPECT_EQ(s.fg, c.style.fg);
        EXPECT_EQ(s.bg, c.style.bg);
        EXPECT_EQ(s.bold, c.style.bold);
        EXPECT_EQ(s.blink, c.style.blink);
        EXPECT_EQ(s.reverse, c.style.reverse);
        EXPECT_EQ(s.dim, c.style.dim);
        EXPECT_EQ(s.blank, c.style.blank);
    }
}

TEST(TermColours, EveryAttributeHasAPairOfItsOwnColoursWithinWhatTheTerminalOffers) {
    // 8-colour terminals (linux, xterm, screen) offer pairs 0-63, and pair 0
    // is the terminal's default, not ours to set.
    struct {
        ColourDepth depth;
        int pairs_offered;
    } const cases[] = {{DEPTH_8, 64}, {DEPTH_16, 256}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "depth " << c.depth);
        EXPECT_LT(highest_colour_pair(c.depth), c.pairs_offered);
        std::set<int> used;
        std::set<std::pair<int, int>> colours;
        for (int attr = 0; attr < 256; ++attr) {
            const TermStyle s = term_style(static_cast<unsigned char>(attr), c.depth);
            const int pair = colour_pair(s.fg, s.bg, c.depth);
            EXPECT_GE(pair, 1) << "attr " << attr;
            EXPECT_LE(pair, highest_colour_pair(c.depth)) << "attr " << attr;
            used.insert(pair);
            colours.insert({s.fg, s.bg});
        }
        EXPECT_EQ(used.size(), colours.size()) << "two colour combinations share a pair";
    }
    EXPECT_EQ(colour_pair(-1, -1, DEPTH_MONO), 0);
}

}  // namespace
}  // namespace vorn::term
