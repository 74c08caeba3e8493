// The code page 437 table and its UTF-8 output.
#include <gtest/gtest.h>

#include <set>

#include "platform/cp437.h"

namespace vorn {
namespace {

// Spot checks across the table: NUL and 0x20 both give a plain space, and the low control bytes
// give picture glyphs rather than control codes. 0x7F gives a glyph, and 0xFF gives U+00A0. The
// rest sample accented letters, shades, single and double box lines, and blocks.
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
        EXPECT_EQ(cp437_to_unicode(c.ch), c.unicode) << "byte 0x" << std::hex << int(c.ch);
    }
}

TEST(TermCp437, PrintableAsciiIsItselfAndNothingIsAControlCode) {
    // Bytes 0x20 to 0x7E map to the same code point, so plain ASCII text passes through unchanged.
    for (int ch = 0x20; ch < 0x7F; ++ch) EXPECT_EQ(cp437_to_unicode(ch), static_cast<char32_t>(ch));
    for (int ch = 0; ch < 256; ++ch) {
        // All 256 results must be printable: nothing below 0x20, no DEL, and nothing in the C1
        // range 0x80 to 0x9F. That way a mapped byte can never act as a terminal control.
        const char32_t u = cp437_to_unicode(static_cast<unsigned char>(ch));
        EXPECT_TRUE(u >= 0x20 && u != 0x7F && !(u >= 0x80 && u < 0xA0)) << "byte " << ch;
    }
}

TEST(TermCp437, OnlyNulAndSpaceShareAGlyph) {
    std::set<char32_t> seen;
    for (int ch = 0; ch < 256; ++ch) seen.insert(cp437_to_unicode(static_cast<unsigned char>(ch)));
    // 256 bytes give 255 distinct code points. NUL and 0x20 both map to U+0020, as KnownGlyphs
    // shows, and every other byte has a glyph of its own. The round trip below relies on that for
    // 0x80 to 0xFF.
    EXPECT_EQ(seen.size(), 255u);
}

TEST(TermCp437, HighBytesRoundTrip) {
    for (int ch = 0x80; ch < 0x100; ++ch) {
        // unicode_to_cp437_high inverts the table for the upper half only and returns the byte as
        // an int.
        EXPECT_EQ(unicode_to_cp437_high(cp437_to_unicode(static_cast<unsigned char>(ch))), ch);
    }
    // A code point outside the upper half gives -1, whether it is ASCII like 'A' or missing from
    // the table like U+20AC.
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
        // Starting from "x" shows that append_utf8 appends after existing content instead of
        // overwriting it. The cases cover the one-, two-, three- and four-byte UTF-8 lengths.
        std::string out = "x";
        append_utf8(out, c.code);
        EXPECT_EQ(out, std::string("x") + c.utf8);
    }
    EXPECT_EQ(cp437_to_utf8("\xC9\xCD\xBB \x01" "a"), "\u2554\u2550\u2557 \u263A" "a");
    // The explicit length keeps the NUL byte inside the view, and it comes out as a space, as the
    // table maps it.
    EXPECT_EQ(cp437_to_utf8(std::string_view("\0", 1)), " ");
}

// For terminals without Unicode: borders and shades in the terminal's
// line-drawing set, everything else as the nearest ASCII.
TEST(TermCp437, WithoutUnicodeLinesKeepTheirShapeAndTheRestBecomesAscii) {
    struct {
        unsigned char ch;
        LineGlyph shape;
    } const lines[] = {
        {0xB3, LineGlyph::VLINE},    {0xBA, LineGlyph::VLINE},    {0xC4, LineGlyph::HLINE},
        {0xCD, LineGlyph::HLINE},    {0xDA, LineGlyph::ULCORNER}, {0xC9, LineGlyph::ULCORNER},
        {0xD6, LineGlyph::ULCORNER}, {0xBF, LineGlyph::URCORNER}, {0xBB, LineGlyph::URCORNER},
        {0xC0, LineGlyph::LLCORNER}, {0xC8, LineGlyph::LLCORNER}, {0xD9, LineGlyph::LRCORNER},
        {0xBC, LineGlyph::LRCORNER}, {0xBD, LineGlyph::LRCORNER}, {0xC3, LineGlyph::LTEE},
        {0xCC, LineGlyph::LTEE},     {0xB4, LineGlyph::RTEE},     {0xB9, LineGlyph::RTEE},
        {0xC2, LineGlyph::TTEE},     {0xCB, LineGlyph::TTEE},     {0xC1, LineGlyph::BTEE},
        {0xCA, LineGlyph::BTEE},     {0xC5, LineGlyph::PLUS},     {0xCE, LineGlyph::PLUS},
        {0xB0, LineGlyph::SHADE},    {0xB2, LineGlyph::SHADE},    {0xDB, LineGlyph::BLOCK},
        {0xDC, LineGlyph::BLOCK},    {0xDF, LineGlyph::BLOCK},
    };
    // Single-line and double-line bytes share one shape, so 0xC4 and 0xCD are both HLINE, and
    // mixed corners such as 0xD6 join them. Shades collapse to SHADE and blocks to BLOCK.
    for (const auto &l : lines) EXPECT_EQ(cp437_line_glyph(l.ch), l.shape) << "byte 0x" << std::hex << int(l.ch);

    // every box-drawing, block or shade glyph has a shape, nothing else has
    for (int ch = 0; ch < 256; ++ch) {
        const char32_t u = cp437_to_unicode(static_cast<unsigned char>(ch));
        // U+2500 to U+259F spans the box-drawing and block-element ranges, so this checks the
        // line-glyph table against the Unicode table byte by byte.
        const bool drawing = u >= 0x2500 && u <= 0x259F;  // box drawing, blocks, shades
        EXPECT_EQ(cp437_line_glyph(static_cast<unsigned char>(ch)) != LineGlyph::NONE, drawing) << "byte " << ch;
        const char a = cp437_to_ascii(static_cast<unsigned char>(ch));
        // The ASCII fallback is always printable, and printable ASCII bytes map to themselves.
        EXPECT_TRUE(a >= 0x20 && a < 0x7F) << "byte " << ch;
        if (ch >= 0x20 && ch < 0x7F) {
            EXPECT_EQ(a, ch);
        }
    }

    struct {
        unsigned char ch;
        char ascii;
    } const nearest[] = {
        {0x00, ' '}, {0x18, '^'}, {0x19, 'v'}, {0x1A, '>'}, {0x1B, '<'}, {0x80, 'C'}, {0x81, 'u'}, {0x82, 'e'},
        {0x8E, 'A'}, {0x99, 'O'}, {0x9A, 'U'}, {0xA4, 'n'}, {0xA5, 'N'}, {0xA8, '?'}, {0xAE, '<'}, {0xAF, '>'},
        {0xC4, '-'}, {0xCD, '='}, {0xB3, '|'}, {0xE1, 'B'}, {0xF1, '+'}, {0xF2, '>'}, {0xF3, '<'}, {0xF8, 'o'},
        {0xFD, '2'}, {0xFF, ' '},
    };
    // Nearest-ASCII picks: arrows become ^ v > <, and accented letters drop their marks (0x80
    // gives 'C', 0x8E gives 'A'). Single and double horizontal lines become '-' and '='.
    for (const auto &n : nearest) EXPECT_EQ(cp437_to_ascii(n.ch), n.ascii) << "byte 0x" << std::hex << int(n.ch);
}

}  // namespace
}  // namespace vorn
