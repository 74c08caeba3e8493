// The label record: the worked example, the sort keys, the band, report,
// listener, date and user-line rules, and the longest record.
#include <cstring>
#include <string>

#include "labels_fixture.h"

namespace vorn::test {
namespace {

using ComposeTest = LabelsTest;

// The record begins with label_header, which is the seven-character sort key, '$' and the call.
// SSB leaves tone_digit empty, so the report stays the two figures 59.
TEST_F(ComposeTest, WorkedExample) {
    EXPECT_EQ(compose(Contact{}),
              "16ABC W$W6ABC$Thanks for the FB 2-way 14.300 MHz SSB contact of$"
              "05-Mar-1993 at 1234 UTC.  Your signal was RS(T) 59$Please QSL - 73$Good luck\n");
    EXPECT_STREQ(label_header, "16ABC W$W6ABC");
    EXPECT_STREQ(band_text, "14.300 MHz");
    EXPECT_STREQ(tone_digit, "");
}

TEST_F(ComposeTest, SortKeys) {
    struct Case {
        const char *call;
        const char *key;
    };
    // The observed pattern for a call such as W6ABC is '1', the digit 6, the suffix ABC, then the
    // prefix W padded to two characters. A digit 0 shows as A, so K0XYZ gives "1AXYZ K". Calls of
    // the other form start with '2', then the prefix padded to two, then the rest.
    const Case cases[] = {
        {"W6ABC", "16ABC W"},  {"WA6ABC", "16ABCWA"}, {"K0XYZ", "1AXYZ K"}, {"KA1A", "11A  KA"},
        {"G3ABC", "2G 3ABC"},  {"DL1ABC", "2DL1ABC"}, {"JA1ABC", "2J 1   "}, {"RA3ABC", "2U 3ABC"},
        {"UA3ABC", "2U 3ABC"}, {"4X4ABC", "3      "}, {"AL7XY", "17XY AL"}, {"AM1ABC", "2AM1ABC"},
        {"N0A", "1AA   N"},   {"G0ABC", "2G AABC"}, {"JT1ABC", "2JT1ABC"}, {"R3A", "2U 3A  "},
        {"A22AB", "2AZZ   "},  {"DL0XY", "2DLAXY "},
    };
    for (const Case &c : cases) {
        Contact contact;
        contact.call = c.call;
        compose(contact);
        EXPECT_EQ(std::string(label_header), std::string(c.key) + "$" + c.call) << c.call;
        // The key is the first seven characters of both record_buffer and label_header.
        EXPECT_EQ(std::string(record_buffer, 7), c.key) << c.call;
    }
}

// The header is 7 key characters, '$' and the 15-character call, which makes 23.
TEST_F(ComposeTest, FifteenCharacterCallFillsHeader) {
    Contact c;
    c.call = "DL1ABC/P/MM/123";
    compose(c);
    EXPECT_STREQ(label_header, "2DL1ABC$DL1ABC/P/MM/123");
    EXPECT_EQ(std::strlen(label_header), 23u);
}

// compose_label rewrites qso.mhz as well as band_text. With SSB, "3.5" and " 3.5" both become
// "3.8" with no surrounding blanks, while CW and "3.50" keep their figures. A trailing G gives
// GHz, SAT gives Satellite, and an empty field gives " MHz".
TEST_F(ComposeTest, BandTexts) {
    struct Case {
        const char *mhz;
        char mode;
        const char *band;
        const char *mhz_after;
    };
    const Case cases[] = {
        {"3.5", 'S', "3.8 MHz", "3.8"},   {"3.5", 'C', "3.5 MHz", "3.5"},
        {"3.50", 'S', "3.50 MHz", "3.50"}, {" 3.5", 'S', "3.8 MHz", "3.8"},
        {"1.2G", 'C', "1.2 GHz", "1.2G"},  {"10G", 'F', "10 GHz", "10G"},
        {"SAT", '1', "Satellite", "SAT"},  {"", 'C', " MHz", ""},
        {"144", 'F', "144 MHz", "144"},
    };
    for (const Case &c : cases) {
        Contact contact;
        contact.mhz = c.mhz;
        contact.mode = c.mode;
        const std::string record = compose(contact);
        EXPECT_STREQ(band_text, c.band) << c.mhz;
        EXPECT_STREQ(qso.mhz, c.mhz_after) << c.mhz;
        EXPECT_NE(record.find(std::string("2-way ") + c.band + " "), std::string::npos) << record;
    }
}

TEST_F(ComposeTest, ToneFigure) {
    struct Case {
        char mode;
        const char *report;
    };
    // Modes F and S keep the two-figure report 59. Every other mode listed here prints 599.
    const Case cases[] = {{'C', "RS(T) 599$"}, {'F', "RS(T) 59$"}, {'S', "RS(T) 59$"},
                          {'1', "RS(T) 599$"}, {']', "RS(T) 599$"}, {'E', "RS(T) 599$"}};
    for (const Case &c : cases) {
        Contact contact;
        contact.mode = c.mode;
        EXPECT_NE(compose(contact).find(c.report), std::string::npos) << c.mode;
    }
}

// A listener record drops the "FB 2-way" wording and the RS(T) report. QSL value 'T' gives
// "Thanks".
TEST_F(ComposeTest, ListenerReport) {
    Contact c;
    c.swl = 'Y';
    c.qsl = 'T';
    c.mode = 'C';
    EXPECT_EQ(compose(c),
              "16ABC W$W6ABC$Thanks for the 14.300 MHz CW report of 05-Mar-1993$"
              "at 1234 UTC.  I was very happy to hear from you!$Thanks QSL - 73$Good luck\n");
    c.swl = 'X';  // anything but N is a listener
    EXPECT_EQ(compose(c).find("RS(T)"), std::string::npos);
}

TEST_F(ComposeTest, DayWithLeadingBlankBecomesZero) {
    Contact c;
    c.day = " 5";
    // The day " 5" is normalised in qso.day itself, not only in the record.
    EXPECT_NE(compose(c).find("$05-Mar-1993 at"), std::string::npos);
    EXPECT_STREQ(qso.day, "05");
}

TEST_F(ComposeTest, MonthsOutsideTheTableHaveNoName) {
    for (int month : {0, 13}) {
        Contact c;
        c.month = month;
        // Months 0 and 13 print an empty name, giving "05--1993". Month format "R" prints 12 as
        // XII.
        EXPECT_NE(compose(c).find("$05--1993 at"), std::string::npos) << month;
    }
    std::strcpy(options.month_format, "R");
    Contact c;
    c.month = 12;
    EXPECT_NE(compose(c).find("$05-XII-1993 at"), std::string::npos);
}

TEST_F(ComposeTest, UserLines) {
    struct Case {
        const char *line4;
        const char *bottom;
        const char *tail;
    };
    const Case cases[] = {
        {"", "", "$Please QSL $ \n"},  // all blanks keep one
        {" - 73\nlost", "Good\nluck", "$Please QSL - 73$Good\n"},
        {"\n", "x", "$Please QSL$x\n"},  // a line feed first leaves nothing
        {" 73  es  gl", "  B", "$Please QSL 73  es  gl$  B\n"},
    };
    for (const Case &c : cases) {
        set_user_lines(c.line4, c.bottom);
        const std::string record = compose(Contact{});
        const std::string tail = c.tail;
        ASSERT_GE(record.size(), tail.size());
        EXPECT_EQ(record.substr(record.size() - tail.size()), tail) << record;
    }
}

// The record is 237 characters plus its final line feed, so the assertion checks a size of 238.
TEST_F(ComposeTest, LongestRecordIs237Characters) {
    std::strcpy(options.month_format, "R");
    set_user_lines(std::string(41, 'L').c_str(), std::string(51, 'B').c_str());
    Contact c;
    c.call = "DL1ABC/P/MM/123";
    c.mhz = "144.300";
    c.mode = 'E';
    c.month = 8;
    const std::string record = compose(c);
    ASSERT_EQ(record.size(), 238u);
    EXPECT_EQ(record.back(), '\n');
    EXPECT_NE(record.find("$05-VIII-1993 at 1234 UTC.  Your signal was RS(T) 599$"), std::string::npos);
}

TEST_F(ComposeTest, YearsPrintWithFourDigits) {
    struct Case {
        const char *two;
        const char *year;
    };
    // As these cases show, digits 45 to 99 gain 19 and 00 to 44 gain 20. Anything that is not two
    // digits gains 19 unchanged, for example "9 " gives "199 ". The out buffer must hold five
    // bytes.
    const Case cases[] = {{"93", "1993"}, {"45", "1945"}, {"99", "1999"}, {"05", "2005"},
                          {"44", "2044"}, {"00", "2000"}, {"26", "2026"}, {"  ", "19  "},
                          {"9 ", "199 "}, {"A1", "19A1"}};
    for (const Case &c : cases) {
        char out[5];
        expand_two_digit_year(c.two, out);
        EXPECT_STREQ(out, c.year) << c.two;
    }
    for (const char *year : {"1993", "2026", "2005"}) {
        Contact c;
        c.year = year;
        EXPECT_NE(compose(c).find(std::string("$05-Mar-") + year + " at 1234"), std::string::npos) << year;
        c.swl = 'Y';
        EXPECT_NE(compose(c).find(std::string(" report of 05-Mar-") + year + "$"), std::string::npos) << year;
    }
}

}  // namespace
}  // namespace vorn::test
