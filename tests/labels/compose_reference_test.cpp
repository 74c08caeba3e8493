// The record composed field by field against the record as formatted
// printing writes it, on contacts with any bytes in their fields: fields
// cut short by a NUL, fields without a terminator, every mode, month and
// QSL/SWL value, and user lines that change between labels.
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "labels_fixture.h"

namespace vorn::test {
namespace {

using ComposeReference = LabelsTest;

// The record by the format strings, from the state compose_label leaves
// (sort key, band text, tone, normalised day) and the user lines.
std::string formatted_record() {
    // Line feeds become NULs; from the end back to the second character
    // NULs are passed over and blanks cleared until another character.
    auto user_line = [](const char *line, int width) {
        std::string text(line, width);
        for (char &c : text)
            if (c == '\n') c = '\0';
        for (int i = width - 1; i > 0; --i) {
            if (text[i] == '\0') continue;
            if (text[i] != ' ') break;
            text[i] = '\0';
        }
        return std::string(text.c_str());
    };
    const std::string line4 = user_line(user_line4, USER_LINE4_WIDTH);
    const std::string bottom = user_line(user_bottom_line, USER_BOTTOM_WIDTH);
    const char *qsl_word = qso.qsl[0] == 'P' ? "Please" : "Thanks";
    char out[RECORD_BUFFER_SIZE];
    if (qso.swl[0] == 'N')
        std::snprintf(out, sizeof out,
                      "%s$Thanks for the FB 2-way %s %.9s contact of$%.2s-%s-%.4s at %.4s UTC.  "
                      "Your signal was RS(T) %.2s%s$%s QSL%s$%s\n",
                      label_header, band_text, qso.mode_name, qso.day, month_name(qso.month_number), qso.year,
                      qso.time_utc, qso.rst, tone_digit, qsl_word, line4.c_str(), bottom.c_str());
    else
        std::snprintf(out, sizeof out,
                      "%s$Thanks for the %s %.9s report of %.2s-%s-%.4s$at %.4s UTC.  "
                      "I was very happy to hear from you!$%s QSL%s$%s\n",
                      label_header, band_text, qso.mode_name, qso.day, month_name(qso.month_number), qso.year,
                      qso.time_utc, qsl_word, line4.c_str(), bottom.c_str());
    return out;
}

TEST_F(ComposeReference, SameBytesAsFormattedPrinting) {
    std::mt19937 rng(1993);
    const char alphabet[] = " 0123456789ABCDEFGKLNRSWZ/-.";
    // Mostly text of the field's alphabet, sometimes a NUL inside the field
    // or no terminator at its end.
    auto fill = [&](char *field, int width, int size) {
        for (int i = 0; i < width; ++i) field[i] = alphabet[rng() % (sizeof alphabet - 1)];
        field[width] = '\0';
        if (rng() % 5 == 0) field[rng() % width] = '\0';
        if (rng() % 5 == 0) std::memset(field + width, 'X', std::size_t(size - width));
    };
    for (int round = 0; round < 4000; ++round) {
        SCOPED_TRACE(round);
        if (round % 50 == 0) {
            fill(user_line4, USER_LINE4_WIDTH, USER_LINE4_WIDTH + 1);
            fill(user_bottom_line, USER_BOTTOM_WIDTH, USER_BOTTOM_WIDTH + 1);
            user_line4[USER_LINE4_WIDTH] = user_bottom_line[USER_BOTTOM_WIDTH] = '\0';
            if (round % 100 == 0) user_line4[rng() % USER_LINE4_WIDTH] = '\n';
        }
        std::memset(&qso, 0, sizeof qso);
        fill(qso.call_sign, 15, sizeof qso.call_sign);
        qso.call_sign[15] = '\0';
        const char *const mhz[] = {"14.300", "3.5", " 3.5   ", "1.2G", "10G", "SAT", "sat", "", "144"};
        fill_field(qso.mhz, 7, mhz[rng() % std::size(mhz)]);
        const ModeEntry &mode = mode_table[rng() % MODE_COUNT];
        qso.mode_letter[0] = mode.code;
        std::strcpy(qso.mode_name, mode.name);
        if (rng() % 6 == 0) std::memset(qso.mode_name, 'M', sizeof qso.mode_name);
        fill(qso.rst, 2, sizeof qso.rst);
        fill(qso.time_utc, 4, sizeof qso.time_utc);
        fill(qso.day, 2, sizeof qso.day);
        fill(qso.year, 4, sizeof qso.year);
        qso.month_number = static_cast<short>(rng() % 15);
        std::strcpy(options.month_format, rng() % 2 ? "E" : "R");
        qso.qsl[0] = "PTX"[rng() % 3];
        qso.swl[0] = "NNY"[rng() % 3];

        compose_label();
        ASSERT_EQ(std::string(record_buffer), formatted_record());
        ASSERT_EQ(record_buffer[std::strlen(record_buffer) + 1], ' ');  // the rest of the buffer stays blank
    }
}

}  // namespace
}  // namespace vorn::test
