// The code page 437 table and its UTF-8 output.
#include <gtest/gtest.h>

#include <set>

#include "kit/cp437.h"

namespace vorn {
namespace {

// Each case pairs a byte with the code point cp437_to_unicode must return. Byte 0x00 becomes a
// space. The control bytes 0x01-0x1F and 0x7F give visible symbols rather than control codes.
TEST(TermCp437, KnownGlyphs) {
    struct {
        unsigned char ch;
        char32_t unicode;
    } const cases[] = {
        {0x00, U' '},      {0x01, U'\u263A'}, {0x03, U'\u2665'}, {0x07, U'\u2022'}, {0x0A, U'\u25D9'},
        {0x0D, U'\u266A'}, {0x1B, U'\u2190'}, {0x1F, U'\u25BC'}, {0x20, U' '},      {0x41, U'A'},
        {0x7E, U'~'},      {0x7F, U'\u2302'}, {0x80, U'\u00C7'}, {0x84, U'\u00E4'}, {0x9E, U'\u20A7'},
        {0xB0, U'\u2591'}, {0xB3, U'\u2502'}, {0xBA, U'\u2551'}, {0xBB, U'\u2557'}, {0xBC, U'\u255D'},
        {0xC4, U'\u2500'}, {0xC8, U'\u255A'}, {0xC9, U'\u2554'}, {0xCD, U'\u2550'}, {0xDB, U'\u2588'},
        {0xDC, U'\u2584'}, {0xDF, U'\u2580'}, {0xE1, U'\u00DF'}, {0xE6, U'\u00B5'}, {0xFE, U'\u25A0'},
        {0xFF, U'\u00A0'},
    };
    for (const auto &c : cases) {
        // The cast to int is needed because an unsigned char would be streamed as a character, not
        // as a hex number.
        EXPECT_EQ(cp437_to_unicode(c.ch), c.unicode) << "byte 0x" << std::hex << int(c.ch);
    }
}

TEST(TermCp437, PrintableAsciiIsItselfAndNothingIsAControlCode) {
    for (int ch = 0x20; ch < 0x7F; ++ch) EXPECT_EQ(cp437_to_unicode(ch), static_cast<char32_t>(ch));
    for (int ch = 0; ch < 256; ++ch) {
        const char32_t u = cp437_to_unicode(static_cast<unsigned char>(ch));
        // No byte may yield a C0 control, DEL or a C1 control (0x80-0x9F). This means printing the
        // output never sends the terminal a control code.
        EXPECT_TRUE(u >= 0x20 && u != 0x7F && !(u >= 0x80 && u < 0xA0)) << "byte " << ch;
    }
}

TEST(TermCp437, OnlyNulAndSpaceShareAGlyph) {
    std::set<char32_t> seen;
    for (int ch = 0; ch < 256; ++ch) seen.insert(cp437_to_unicode(static_cast<unsigned char>(ch)));
    // The 256 bytes give 255 distinct code points. The one shared value is the space that both
    // 0x00 and 0x20 map to.
    EXPECT_EQ(seen.size(), 255u);
}

TEST(TermCp437, HighBytesRoundTrip) {
    for (int ch = 0x80; ch < 0x100; ++ch) {
        // unicode_to_cp437_high inverts only the upper half of the table, giving each byte
        // 0x80-0xFF back from its code point.
        EXPECT_EQ(unicode_to_cp437_high(cp437_to_unicode(static_cast<unsigned char>(ch))), ch);
    }
    // It returns -1 for any code point outside the upper half. That includes ASCII such as 'A',
    // whose byte lies in the lower half.
    EXPECT_EQ(unicode_to_cp437_high(U'A'), -1);
    EXPECT_EQ(unicode_to_cp437_high(U'\u20AC'), -1);
}

TEST(TermCp437, Utf8Encoding) {
    struct {
        char32_t code;
        const char *utf8;
    } const cases[] = {
        {U'A', "A"}, {U'\u00E9', "\xC3\xA9"}, {U'\u2554', "\xE2\x95\x94"}, {U'\U0001F600', "\xF0\x9F\x98\x80"},
    };
    for (const auto &c : cases) {
        // Starting from "x" checks that append_utf8 appends to the string rather than replacing
        // it.
        std::string out = "x";
        append_utf8(out, c.code);
        EXPECT_EQ(out, std::string("x") + c.utf8);
    }
    // The literal is split before "a" so that 'a' is not read as another hex digit of \x01. Bytes
    // C9 CD BB become the double-border corner, line and corner.
    EXPECT_EQ(cp437_to_utf8("\xC9\xCD\xBB \x01" "a"), "\u2554\u2550\u2557 \u263A" "a");
    // The string_view has length 1, so the NUL byte is actually passed. It comes out as a space.
    EXPECT_EQ(cp437_to_utf8(std::string_view("\0", 1)), " ");
}

}  // namespace
}  // namespace vorn
