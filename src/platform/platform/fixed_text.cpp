// The fixed-width string operations.
#include <cctype>
#include <cstring>

#include "platform/fixed_text.h"

namespace vorn {

// Bytes below 33, blanks and control codes, are cut; bytes from 0x80 are read as unsigned and
// stay.
void trim_right(char *text) {
    std::size_t n = std::strlen(text);
    while (n > 0 && static_cast<unsigned char>(text[n - 1]) < 33) --n;
    text[n] = '\0';
}

// The text keeps its length: it moves left and the freed tail is blanked, so "  ab" becomes "ab
// ".
void trim_left(char *text) {
    std::size_t len = std::strlen(text), lead = 0;
    while (lead < len && static_cast<unsigned char>(text[lead]) <= 32) ++lead;
    if (lead == 0) return;
    std::memmove(text, text + lead, len - lead);
    std::memset(text + len - lead, ' ', lead);
}

// strnlen stops at size, so an unterminated buffer is not overread. With size 8 and n 10, n
// becomes 7 and "ab" grows to "ab" plus five blanks.
void set_length(char *text, std::size_t size, int n) {
    if (size == 0) return;
    if (n < 0) n = 0;
    if (static_cast<std::size_t>(n) >= size) n = static_cast<int>(size - 1);
    int len = static_cast<int>(strnlen(text, size));
    for (int i = len; i < n; ++i) text[i] = ' ';
    text[n] = '\0';
}

// This keeps the length like trim_left: "abcd" with n 2 becomes "cd  ", and an n past the length
// blanks everything.
void delete_leading(char *text, int n) {
    int len = static_cast<int>(std::strlen(text));
    if (n <= 0) return;
    if (n > len) n = len;
    std::memmove(text, text + n, static_cast<std::size_t>(len - n));
    std::memset(text + len - n, ' ', static_cast<std::size_t>(n));
}

// This keeps the length, so the last n characters are lost: "abcd" with n 1 becomes " abc".
void insert_leading_spaces(char *text, int n) {
    int len = static_cast<int>(std::strlen(text));
    if (n <= 0) return;
    if (n > len) n = len;
    std::memmove(text + n, text, static_cast<std::size_t>(len - n));
    std::memset(text, ' ', static_cast<std::size_t>(n));
}

// Trailing blanks move to the front, so "ab  " becomes "  ab".
void right_justify(char *text) {
    int len = static_cast<int>(std::strlen(text));
    int end = len;
    while (end > 0 && text[end - 1] == ' ') --end;
    insert_leading_spaces(text, len - end);
}

int count_char(const char *text, char ch) {
    int n = 0;
    for (; *text; ++text) n += *text == ch;
    return n;
}

// This counts non-overlapping matches: "aa" in "aaaa" gives 2, and an empty needle gives 0.
int count_substring(const char *needle, const char *text) {
    std::size_t len = std::strlen(needle);
    if (len == 0) return 0;
    int n = 0;
    for (const char *p = std::strstr(text, needle); p; p = std::strstr(p + len, needle)) ++n;
    return n;
}

int find_substring(const char *needle, const char *text) {
    const char *p = std::strstr(text, needle);
    return p ? static_cast<int>(p - text) : -1;
}

int replace_char(char *text, char old_char, char new_char) {
    int n = 0;
    for (; *text; ++text)
        if (*text == old_char) *text = new_char, ++n;
    return n;
}

bool ascii_equal_nocase(const char *a, const char *b) {
    for (; *a && *b; ++a, ++b)
        if (ascii_upper(static_cast<unsigned char>(*a)) != ascii_upper(static_cast<unsigned char>(*b))) return false;
    return *a == *b;
}

bool ascii_equal_nocase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (ascii_upper(static_cast<unsigned char>(a[i])) != ascii_upper(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

// Letters match in either case, but new_char is written as given.
int replace_char_nocase(char *text, char old_char, char new_char) {
    int n = 0;
    int want = ascii_upper(static_cast<unsigned char>(old_char));
    for (; *text; ++text)
        if (ascii_upper(static_cast<unsigned char>(*text)) == want) *text = new_char, ++n;
    return n;
}

}  // namespace vorn
