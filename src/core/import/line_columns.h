// Column access to line_buffer shared by the import readers. A column outside
// the buffer (the "none" column 999 included) reads as a blank, so a reader
// can never step past the line.
#pragma once

#include <initializer_list>

#include "import/import.h"

namespace vorn {

inline char column_char(int column) {
    return column >= 0 && column < LINE_BUFFER_SIZE ? line_buffer[column] : ' ';
}

// Copies `count` columns starting at `column` into `target` and terminates it.
inline void copy_columns(char *target, int column, int count) {
    for (int i = 0; i < count; ++i) target[i] = column_char(column + i);
    target[count] = '\0';
}

// The decimal value of two columns: one leading blank is skipped, reading
// stops at the first character that is not a digit, no digit gives 0.
inline short two_column_value(int column) {
    int i = column_char(column) == ' ' ? 1 : 0;
    short value = 0;
    for (; i < 2; ++i) {
        char c = column_char(column + i);
        if (c < '0' || c > '9') break;
        value = static_cast<short>(value * 10 + (c - '0'));
    }
    return value;
}

// Sets mode_letter and mode_name together.
void set_import_mode(char letter, const char *name);
// The mode letters a log may carry: C, R or S. False for anything else.
bool set_mode_from_letter(char letter);
// The year of two columns as the four digits kept in QsoEntry.
void take_two_digit_year(int column);

}  // namespace vorn
