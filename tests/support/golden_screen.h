// Whole-screen comparisons: the 80x25 text and, in a second 80x25 block, one
// letter per cell for its attribute, so a window drawn in the wrong place or
// the wrong colour anywhere on the screen fails. The expected blocks are raw
// string literals in the test, one line per screen row; each may start with
// a line break so its first row lines up with the rest.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "screen_recorder.h"

namespace vorn::test {

// The letter written for each attribute in a map; an attribute missing from
// the legend is written as '?'.
struct AttrLetter {
    Attr attr;
    char letter;
};
using AttrLegend = std::vector<AttrLetter>;

// The screen as text, one row a line, trailing blanks dropped (the attribute
// map still sees those cells).
std::string screen_dump(const ScreenShot &shot);
// One letter per cell, 80 to a line.
std::string attr_dump(const ScreenShot &shot, const AttrLegend &legend);

// Both blocks equal; on a difference, the expected and the actual block with
// the differing rows marked, and a caret under the first differing column.
::testing::AssertionResult screen_is(const ScreenShot &shot, std::string_view text, std::string_view attrs,
                                     const AttrLegend &legend);

}  // namespace vorn::test

#define EXPECT_SCREEN(shot, text, attrs, legend) EXPECT_TRUE(::vorn::test::screen_is((shot), (text), (attrs), (legend)))
