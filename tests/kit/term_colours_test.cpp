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
    {0x08, DEPTH_8, {0, 0, true, false, false}},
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
    }
}

TEST(TermColours, EveryAttributeHasAPairOfItsOwnColours) {
    for (ColourDepth depth : {DEPTH_8, DEPTH_16}) {
        std::set<int> pairs;
        for (int fg = 0; fg < depth; ++fg) {
            for (int bg = 0; bg < 8; ++bg) {
                const int pair = colour_pair(fg, bg, depth);
                EXPECT_GE(pair, 1);
                EXPECT_LE(pair, colour_pair_count(depth));
                pairs.insert(pair);
            }
        }
        EXPECT_EQ(static_cast<int>(pairs.size()), depth * 8) << "pairs shared at depth " << depth;
        // every style an attribute yields uses one of those pairs
        for (int attr = 0; attr < 256; ++attr) {
            const TermStyle s = term_style(static_cast<unsigned char>(attr), depth);
            EXPECT_TRUE(pairs.count(colour_pair(s.fg, s.bg, depth))) << "attr " << attr;
        }
    }
    EXPECT_EQ(colour_pair(-1, -1, DEPTH_MONO), 0);
}

}  // namespace
}  // namespace vorn::term
