// The column work on one line: band look-up, layout detection and the
// contest conversions, straight on line_buffer.
#include <string>

#include "import/import.h"
#include "import_fixture.h"
#include "labels/labels.h"

namespace vorn::test {
namespace {

using Conversions = ImportTest;

// All band codes are read from column 17. DXBASE uses two characters, so "6 " and " 6" both give
// 50 and "99" gives blank. CNT8 takes a three-character code in either alignment. CNT1 keeps "SAT"
// but not "sat", and maps "PKT" and "  2" to 144.
TEST_F(Conversions, BandCodesBecomeFrequencies) {
    struct Case {
        ImportKind kind;
        const char *code;  // as it stands in the line
        const char *mhz;
    };
    const Case cases[] = {
        {IMPORT_DXBASE, "16", "1.8"},   {IMPORT_DXBASE, "80", "3.5"},  {IMPORT_DXBASE, "20", "14"},
        {IMPORT_DXBASE, " 6", "50"},    {IMPORT_DXBASE, "6 ", "50"},   {IMPORT_DXBASE, "99", ""},
        {IMPORT_CNT8, "40 ", "7"},      {IMPORT_CNT8, " 40", "7"},     {IMPORT_CNT8, "160", "1.8"},
        {IMPORT_CNT1, "SAT", "SAT"},    {IMPORT_CNT1, "PKT", "144"},   {IMPORT_CNT1, "  2", "144"},
        {IMPORT_CNT1, "sat", ""},       {IMPORT_CNT1, "   ", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string("\"") + c.code + "\"");
        import_kind = c.kind;
        clear_column_map();
        column_map.band_column = 17;
        load_line(line_with({{17, c.code}}));
        take_band();
        std::string mhz = qso.mhz;
        // qso.mhz is always 7 characters, padded with blanks, even when the code is unknown.
        ASSERT_EQ(mhz.size(), 7u);
        // The trailing blanks are cut off so that only the frequency itself is compared.
        EXPECT_EQ(mhz.substr(0, mhz.find_last_not_of(' ') + 1), c.mhz);
    }
}

// Variant 0 means the line was refused; otherwise the variant chooses the column map. For the
// first CNT8 layout the call sign starts at 48, 53 or 56, whichever is the first of these columns
// that is not blank.
TEST_F(Conversions, DetectsTheLayoutFromTheFirstLine) {
    struct Case {
        const char *what;
        ImportKind kind;
        std::string line;
        int variant;
        int call_first;
    };
    // Removes the CRLF, since detection reads the bare line.
    auto bare = [](const std::string &line) { return line.substr(0, line.size() - 2); };
    const Case cases[] = {
        {"CNT1 1", IMPORT_CNT1, bare(cnt1_layout1("05-12-93", "1234", "20", "W1AW", "599")), 1, 23},
        {"CNT1 1 with 59 at 43", IMPORT_CNT1, line_with({{9, "1234"}, {38, "59"}, {43, "59"}}), 0, -1},
        {"CNT1 2", IMPORT_CNT1, bare(cnt1_layout2("05-MAR-93", "1234", "20", 'C', "W1AW")), 2, 29},
        {"CNT1 time at 11", IMPORT_CNT1, line_with({{11, "1234"}, {38, "59"}}), 0, -1},
        {"CNT1 hour 3", IMPORT_CNT1, line_with({{9, "3234"}, {38, "59"}}), 0, -1},
        {"CNT8 1, 48 and 53 blank", IMPORT_CNT8, bare(cnt8_layout1("05-12-93", "20", 'C', "1234", 56, "W1AW")), 1, 56},
        {"CNT8 1, 48 blank", IMPORT_CNT8, bare(cnt8_layout1("05-12-93", "20", 'C', "1234", 53, "W1AW")), 1, 53},
        {"CNT8 1, 48 set", IMPORT_CNT8, bare(cnt8_layout1("05-12-93", "20", 'C', "1234", 48, "W1AW")), 1, 48},
        {"CNT8 2 report 57", IMPORT_CNT8, bare(cnt8_layout2("05-12-93", "1234", "20", 'C', "W1AW", "57")), 2, 28},
        {"CNT8 2 report 44", IMPORT_CNT8, bare(cnt8_layout2("05-12-93", "1234", "20", 'C', "W1AW", "44")), 0, -1},
        {"CNT8 2 report 49", IMPORT_CNT8, bare(cnt8_layout2("05-12-93", "1234", "20", 'C', "W1AW", "49")), 2, 28},
        {"CNT8 time at 15", IMPORT_CNT8, line_with({{15, "1234"}}), 0, -1},
        {"empty", IMPORT_CNT8, "", 0, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        import_kind = c.kind;
        // The variant and column map are reset on every row, so a previous row's result cannot
        // pass for detection.
        layout_variant = 0;
        clear_column_map();
        load_line(c.line);
        if (c.kind == IMPORT_CNT1)
            detect_cnt1_layout();
        else
            detect_cnt8_layout();
        EXPECT_EQ(layout_variant, c.variant);
        if (c.variant == 0) continue;
        EXPECT_EQ(column_map.call_first_column, c.call_first);
        // set_contest_defaults is called before reading the call sign, matching the order that the
        // conversion test uses.
        set_contest_defaults();
        take_call_sign();
        EXPECT_STREQ(qso.call_sign, "W1AW           ");
    }
}

// Years are read from two digits: 00 gives 2000, 44 gives 2044, 45 gives 1945 and 93 gives 1993.
// Numbered dates in these layouts are read month first, and a month of "13" is kept as it is. A
// lowercase or unknown mode letter gives a blank letter and a 9-blank name. The report is always
// stored as "59".
TEST_F(Conversions, ContestDatesAndModes) {
    struct Case {
        const char *what;
        ImportKind kind;
        std::string line;
        const char *day, *month;
        short month_number;
        const char *year, *mode_letter, *mode_name;
    };
    const Case cases[] = {
        {"CNT1 2 March", IMPORT_CNT1, cnt1_layout2("05-MAR-93", "1234", "20", 'C', "W1AW"), "05", " 3", 3, "1993", "C", "CW"},
        {"CNT1 2 unknown month", IMPORT_CNT1, cnt1_layout2("05-XYZ-93", "1234", "20", 'R', "W1AW"), "05", "  ", 0, "1993", "R", "RTTY"},
        {"CNT1 2 lower case", IMPORT_CNT1, cnt1_layout2("24-dec-44", "1234", "20", 'x', "W1AW"), "24", "12", 12, "2044", " ", "         "},
        {"CNT1 1 report 599", IMPORT_CNT1, cnt1_layout1("07-04-00", "1234", "20", "W1AW", "599"), "04", "07", 7, "2000", "C", "CW"},
        {"CNT1 1 report 59", IMPORT_CNT1, cnt1_layout1("13-04-45", "1234", "20", "W1AW", "59"), "04", "13", 13, "1945", "S", "SSB"},
        {"CNT8 1", IMPORT_CNT8, cnt8_layout1(" 1-02-93", "20", 'S', "1234", 56, "W1AW"), "02", " 1", 1, "1993", "S", "SSB"},
        {"CNT8 2 month not a number", IMPORT_CNT8, cnt8_layout2("A5-02-93", "1234", "20", 'c', "W1AW", "59"), "02", "A5", 0, "1993", " ", "         "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        import_kind = c.kind;
        layout_variant = 0;
        load_line(c.line.substr(0, c.line.size() - 2));
        if (c.kind == IMPORT_CNT1)
            detect_cnt1_layout();
        else
            detect_cnt8_layout();
        ASSERT_NE(layout_variant, 0);
        set_contest_defaults();
        convert_contest_line();
        EXPECT_STREQ(qso.day, c.day);
        EXPECT_STREQ(qso.month, c.month);
        EXPECT_EQ(qso.month_number, c.month_number);
        EXPECT_STREQ(qso.year, c.year);
        EXPECT_STREQ(qso.mode_letter, c.mode_letter);
        EXPECT_STREQ(qso.mode_name, c.mode_name);
        EXPECT_STREQ(qso.rst, "59");
    }
}

// A DXBASE line from column 19 holds a mode code, a QSL letter, then the year, month and day as
// digits. "3N930512" gives SSB, P, 1993, 05 and 12. The report from column 34 is kept as "57".
TEST_F(Conversions, DxbaseLineFields) {
    load_line(line_with({{19, "3N930512"}, {34, "57"}}));
    convert_dxbase_line();
    EXPECT_STREQ(qso.year, "1993");
    EXPECT_STREQ(qso.month, "05");
    EXPECT_EQ(qso.month_number, 5);
    EXPECT_STREQ(qso.day, "12");
    EXPECT_STREQ(qso.qsl, "P");
    EXPECT_STREQ(qso.mode_letter, "S");
    EXPECT_STREQ(qso.mode_name, "SSB");
    EXPECT_STREQ(qso.rst, "57");

    // Here Y gives a QSL of T and year 05 gives 2005. The month " 7" is kept as text but still
    // gives the number 7.
    load_line(line_with({{19, "4Y05 712"}}));
    convert_dxbase_line();
    EXPECT_STREQ(qso.year, "2005");
    EXPECT_STREQ(qso.month, " 7");
    EXPECT_EQ(qso.month_number, 7);
    EXPECT_STREQ(qso.qsl, "T");
    EXPECT_STREQ(qso.mode_letter, "S");  // code 4 keeps the mode before
}

}  // namespace
}  // namespace vorn::test
