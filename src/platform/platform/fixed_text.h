// The fixed-width string operations the checks, the composer and the
// importers rely on: blank padded text, ASCII case rules whatever the locale.
#pragma once

#include <cstddef>
#include <string_view>

namespace vorn {

// Upper case by the ASCII rules, whatever the locale.
constexpr int ascii_upper(int ch) { return ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch; }

void trim_right(char *text);
void trim_left(char *text);
// Pads `text` with blanks, or cuts it, to n characters; never writes past its
// `size` bytes, so n is held to size - 1.
void set_length(char *text, std::size_t size, int n);
template <std::size_t N>
void set_length(char (&text)[N], int n) {
    set_length(text, N, n);
}
void delete_leading(char *text, int n);
void insert_leading_spaces(char *text, int n);
void right_justify(char *text);
int count_char(const char *text, char ch);
int count_substring(const char *needle, const char *text);
int find_substring(const char *needle, const char *text);  // -1 when absent
int replace_char(char *text, char old_char, char new_char);
int replace_char_nocase(char *text, char old_char, char new_char);
// Equal texts by the ASCII case rules.
bool ascii_equal_nocase(const char *a, const char *b);
bool ascii_equal_nocase(std::string_view a, std::string_view b);

}  // namespace vorn
