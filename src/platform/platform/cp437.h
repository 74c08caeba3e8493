// Code page 437, the character set of the text screen, as Unicode: for the
// terminal and for screen dumps. 0x01-0x1F are the screen glyphs (smileys,
// card suits, arrows), not control codes; 0x00 shows as a space.
#pragma once

#include <string>
#include <string_view>

namespace vorn {

char32_t cp437_to_unicode(unsigned char ch);
// The CP437 byte that shows the Unicode character, or -1 when none does.
// Only 0x80-0xFF are searched: below that the keyboard's own codes apply.
int unicode_to_cp437_high(char32_t code);
// Appends one Unicode code point as UTF-8.
void append_utf8(std::string &out, char32_t code);
// CP437 bytes as UTF-8 text.
std::string cp437_to_utf8(std::string_view bytes);

// For terminals without Unicode. The shape of a border, shade or block
// glyph in a terminal's line-drawing set (single and double lines alike);
// NONE for every other glyph.
enum class LineGlyph {
    NONE, HLINE, VLINE, ULCORNER, URCORNER, LLCORNER, LRCORNER, LTEE, RTEE, TTEE, BTEE, PLUS, SHADE, BLOCK
};
LineGlyph cp437_line_glyph(unsigned char ch);

// The glyphs the program draws, by shape.
namespace glyph {
constexpr unsigned char LIGHT_SHADE = 0xB0;
constexpr unsigned char FULL_BLOCK = 0xDB;
constexpr unsigned char LOWER_HALF_BLOCK = 0xDC;
constexpr unsigned char UPPER_HALF_BLOCK = 0xDF;
// Single lines
constexpr unsigned char SINGLE_TOP_LEFT = 0xDA;
constexpr unsigned char SINGLE_TOP_RIGHT = 0xBF;
constexpr unsigned char SINGLE_BOTTOM_LEFT = 0xC0;
constexpr unsigned char SINGLE_BOTTOM_RIGHT = 0xD9;
constexpr unsigned char SINGLE_HORIZONTAL = 0xC4;
constexpr unsigned char SINGLE_VERTICAL = 0xB3;
// Double lines
constexpr unsigned char DOUBLE_TOP_LEFT = 0xC9;
constexpr unsigned char DOUBLE_TOP_RIGHT = 0xBB;
constexpr unsigned char DOUBLE_BOTTOM_LEFT = 0xC8;
constexpr unsigned char DOUBLE_BOTTOM_RIGHT = 0xBC;
constexpr unsigned char DOUBLE_HORIZONTAL = 0xCD;
constexpr unsigned char DOUBLE_VERTICAL = 0xBA;
// Double vertical, single horizontal corners
constexpr unsigned char DOUBLE_SIDES_TOP_LEFT = 0xD6;
constexpr unsigned char DOUBLE_SIDES_TOP_RIGHT = 0xB7;
constexpr unsigned char DOUBLE_SIDES_BOTTOM_LEFT = 0xD3;
constexpr unsigned char DOUBLE_SIDES_BOTTOM_RIGHT = 0xBD;
// Single vertical, double horizontal corners
constexpr unsigned char DOUBLE_TOPS_TOP_LEFT = 0xD5;
constexpr unsigned char DOUBLE_TOPS_TOP_RIGHT = 0xB8;
constexpr unsigned char DOUBLE_TOPS_BOTTOM_LEFT = 0xD4;
constexpr unsigned char DOUBLE_TOPS_BOTTOM_RIGHT = 0xBE;
}  // namespace glyph
// The nearest printable ASCII character of a glyph (ASCII stays itself).
char cp437_to_ascii(unsigned char ch);

}  // namespace vorn
