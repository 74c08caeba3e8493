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
// The nearest printable ASCII character of a glyph (ASCII stays itself).
char cp437_to_ascii(unsigned char ch);

}  // namespace vorn
