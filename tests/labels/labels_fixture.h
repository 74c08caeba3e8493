// Shared helpers of the label tests: filling the current contact and the
// user lines.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "config/config.h"
#include "config/config_screens.h"
#include "harness.h"
#include "labels/label_commands.h"
#include "labels/label_file_ops.h"
#include "labels/labels.h"
#include "screen_recorder.h"

namespace vorn::test {

// The defaults give the worked-example record, so each test only sets the fields it is about.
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

inline void fill_field(char *field, int width, const char *text) {
    std::memset(field, ' ', width);
    std::memcpy(field, text, std::min<std::size_t>(std::strlen(text), width));
    field[width] = '\0';
}

class LabelsTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        // The worked-example record depends on English month names and these two user lines.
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
        // mode_name stays empty when no mode_table entry has the code. If several entries match,
        // the last one wins.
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
        // The returned string is record_buffer up to its first NUL.
        return record_buffer;
    }

    // The tones played, as divisors.
    std::vector<int> tone_divisors() const {
        std::vector<int> d;
        for (const auto &t : backend.tones) d.push_back(t.divisor);
        return d;
    }
};

}  // namespace vorn::test
