// Shared helpers of the label tests: filling the current contact, the user
// lines, and copies of the screen taken while the program waits for a key.
#pragma once

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "config/config.h"
#include "harness.h"
#include "labels/labels.h"

namespace vorn::test {

struct Contact {
    const char *call = "W6ABC";
    const char *mhz = "14.300";
    char mode = 'S';
    const char *rst = "59";
    const char *time = "1234";
    const char *day = "05";
    int month = 3;
    const char *year = "1993";
    char qsl = 'P';
    char swl = 'N';
};

// The screen as it stood at one moment.
struct ScreenCopy {
    std::array<Cell, SCREEN_ROWS * SCREEN_COLS> cells;
    int cursor_row = -1, cursor_col = -1;  // -1 when hidden
    std::string raw(int r, int c, int len) const {
        std::string s;
        for (int i = 0; i < len; ++i) s += static_cast<char>(cells[r * SCREEN_COLS + c + i].ch);
        return s;
    }
    Attr attr(int r, int c) const { return cells[r * SCREEN_COLS + c].attr; }
};

inline std::vector<ScreenCopy> &waits_seen() {
    static std::vector<ScreenCopy> copies;
    return copies;
}

// Idle hook: the kit calls it each time it waits for a key.
inline void copy_screen_while_waiting() {
    ScreenCopy copy;
    for (int r = 0; r < SCREEN_ROWS; ++r)
        for (int c = 0; c < SCREEN_COLS; ++c) copy.cells[r * SCREEN_COLS + c] = screen_cell(r, c);
    if (!screen_cursor(copy.cursor_row, copy.cursor_col)) copy.cursor_row = copy.cursor_col = -1;
    waits_seen().push_back(copy);
}

inline void fill_field(char *field, int width, const char *text) {
    std::memset(field, ' ', width);
    std::memcpy(field, text, std::min<std::size_t>(std::strlen(text), width));
    field[width] = '\0';
}

class LabelsTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        waits_seen().clear();
        std::strcpy(options.month_format, "E");
        std::strcpy(options.color, "Y");
        sound_on = 1;
        set_user_lines(" - 73", "Good luck");
    }

    static void set_user_lines(const char *line4, const char *bottom) {
        fill_field(user_line4, USER_LINE4_WIDTH, line4);
        fill_field(user_bottom_line, USER_BOTTOM_WIDTH, bottom);
    }

    static void set_contact(const Contact &c) {
        fill_field(qso.call_sign, 15, c.call);
        fill_field(qso.mhz, 7, c.mhz);
        qso.mode_letter[0] = c.mode;
        qso.mode_letter[1] = '\0';
        qso.mode_name[0] = '\0';
        for (const ModeEntry &m : mode_table)
            if (m.code == c.mode) std::strcpy(qso.mode_name, m.name);
        fill_field(qso.rst, 2, c.rst);
        fill_field(qso.time_utc, 4, c.time);
        fill_field(qso.day, 2, c.day);
        fill_field(qso.year, 4, c.year);
        qso.month_number = static_cast<short>(c.month);
        qso.qsl[0] = c.qsl;
        qso.qsl[1] = '\0';
        qso.swl[0] = c.swl;
        qso.swl[1] = '\0';
    }

    static std::string compose(const Contact &c) {
        set_contact(c);
        compose_label();
        return record_buffer;
    }

    // The tones played, as divisors.
    std::vector<int> tone_divisors() const {
        std::vector<int> d;
        for (const auto &t : backend.tones) d.push_back(t.divisor);
        return d;
    }

    void watch_waits() { set_idle_hook(copy_screen_while_waiting); }
};

}  // namespace vorn::test
