// The sheet table, the custom-sheet syntax and the label decisions a sheet
// shares with the printers' own runs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "config/config.h"
#include "sheets/sheet_labels.h"
#include "sheets/sheets.h"

namespace vorn::test {
namespace {

// Points per millimetre, 72 to the inch over 25.4 mm to the inch; every sheet dimension is in
// points.
constexpr double MM = 72.0 / 25.4;

TEST(SheetTable, EveryBuiltInSheetHoldsItsLabelsOnThePageWithoutOverlap) {
    ASSERT_EQ(built_in_sheets().size(), 7u);
    for (const Sheet &s : built_in_sheets()) {
        SCOPED_TRACE(s.name);
        EXPECT_GE(s.left, 0);
        EXPECT_GE(s.top, 0);
        // Only the last label is checked against the right and bottom edges; 0.01 point allows for
        // rounding.
        int last = s.per_page() - 1;
        EXPECT_LE(s.label_x(last) + s.label_width, s.page_width + 0.01);
        EXPECT_LE(s.label_y(last) + s.label_height, s.page_height + 0.01);
        // A pitch at least the label's size keeps neighbours from overlapping.
        EXPECT_GE(s.pitch_x, s.label_width);
        EXPECT_GE(s.pitch_y, s.label_height);
        // The margins the manufacturers print are even on both sides.
        EXPECT_NEAR(s.page_width - (s.label_x(last) + s.label_width), s.left, 0.5);
        EXPECT_NEAR(s.page_height - (s.label_y(last) + s.label_height), s.top, 0.5);
    }
}

TEST(SheetTable, NamesAreFoundCaseBlindWithOrWithoutAvery) {
    Sheet s;
    std::string error;
    // The Avery prefix may be joined by a space, a hyphen or nothing, in any case.
    for (const char *name : {"5160", "avery 5160", "Avery-5160", "AVERY5160"}) {
        ASSERT_TRUE(find_sheet(name, s, error)) << name;
        EXPECT_EQ(s.name, "5160");
    }
    ASSERT_TRUE(find_sheet("l7163", s, error));
    EXPECT_EQ(s.name, "L7163");
    EXPECT_FALSE(find_sheet("5162", s, error));
    EXPECT_NE(error.find("unknown sheet \"5162\""), std::string::npos) << error;
    EXPECT_EQ(default_sheet(true).name, "5161");
    EXPECT_EQ(default_sheet(false).name, "5160");
}

TEST(SheetTable, VornSheetChoosesTheSheetAndABadOneIsNamed) {
    Sheet s;
    std::string error;
    // Unset, the default for true, 5161, applies.
    unsetenv("VORN_SHEET");
    ASSERT_TRUE(configured_sheet(true, s, error));
    EXPECT_EQ(s.name, "5161");
    setenv("VORN_SHEET", "L7160", 1);
    ASSERT_TRUE(configured_sheet(true, s, error));
    EXPECT_EQ(s.name, "L7160");
    // Nine rows of 37 mm need 333 mm, more than A4's 297, so the sheet is refused and the message
    // starts with the variable's name.
    setenv("VORN_SHEET", "custom:a4,3x9,70x37mm", 1);
    EXPECT_FALSE(configured_sheet(true, s, error));
    EXPECT_EQ(error.rfind("VORN_SHEET: custom sheet: the labels do not fit down the page", 0), 0u) << error;
    // Unset again so later tests get the default.
    unsetenv("VORN_SHEET");
}

TEST(CustomSheet, WellFormedSheetsGiveTheirGeometry) {
    struct Case {
        const char *text;
        int columns, rows;
        double width, height, left, top, pitch_x, pitch_y, page_width;  // points
    } cases[] = {
        {"custom:a4,3x8,70x37mm,margin=0,0", 3, 8, 70 * MM, 37 * MM, 0, 0, 70 * MM, 37 * MM, 210 * MM},
        // Without margins the grid is centred; a bare number takes the label's unit.
        {"custom:A4,2x7,99.1x38.1mm,gap=2.5,0", 2, 7, 99.1 * MM, 38.1 * MM, 4.65 * MM, 15.15 * MM, 101.6 * MM,
         38.1 * MM, 210 * MM},
        {"custom:letter,3x10,2.625x1in,margin=0.1875in,0.5in,gap=0.125,0", 3, 10, 189, 72, 13.5, 36, 198, 72, 612},
        {"custom:4x6in,1x1,3.5x5.5in,margin=0.25", 1, 1, 252, 396, 18, 18, 252, 396, 288},
        {"custom:210x297mm,1x2,10x1cm,gap=1cm", 1, 2, 100 * MM, 10 * MM, 55 * MM, (297 - 30) / 2.0 * MM, 110 * MM,
         20 * MM, 210 * MM},
    };
    // Second case: the bare 2.5 gap takes mm; two labels of 99.1 plus the gap make 200.7 mm,
    // centred at (210 - 200.7) / 2 = 4.65 mm with pitch 101.6; seven rows of 38.1 make 266.7, so
    // top is (297 - 266.7) / 2 = 15.15.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        Sheet s;
        std::string error;
        // In the letter case 2.625 in is 189 points, the margins 0.1875 and 0.5 in are 13.5 and
        // 36, and the 0.125 gap makes the pitch 198; a single margin or gap value serves both
        // directions, as the last two cases show.
        ASSERT_TRUE(find_sheet(c.text, s, error)) << error;
        EXPECT_EQ(s.columns, c.columns);
        EXPECT_EQ(s.rows, c.rows);
        EXPECT_NEAR(s.label_width, c.width, 0.01);
        EXPECT_NEAR(s.label_height, c.height, 0.01);
        EXPECT_NEAR(s.left, c.left, 0.01);
        EXPECT_NEAR(s.top, c.top, 0.01);
        EXPECT_NEAR(s.pitch_x, c.pitch_x, 0.01);
        EXPECT_NEAR(s.pitch_y, c.pitch_y, 0.01);
        EXPECT_NEAR(s.page_width, c.page_width, 0.01);
    }
}

TEST(CustomSheet, AFaultIsRefusedWithAMessageNamingIt) {
    struct Case {
        const char *text, *fault;
    } cases[] = {
        {"custom:", "needs a page, a grid and a label size"},
        {"custom:a4,3x8", "needs a page, a grid and a label size"},
        {"custom:a5,3x8,70x37mm", "page \"a5\" is not a4, letter or WIDTHxHEIGHT"},
        {"custom:210x297,3x8,70x37mm", "page \"210x297\" is not a4, letter or WIDTHxHEIGHT"},
        {"custom:a4,3y8,70x37mm", "grid \"3y8\" is not COLUMNSxROWS"},
        {"custom:a4,3x8.5,70x37mm", "grid \"3x8.5\" is not COLUMNSxROWS"},
        {"custom:a4,0x8,70x37mm", "grid \"0x8\" needs 1 to 50 columns and rows"},
        {"custom:a4,3x8,70x37", "label size \"70x37\" has no unit"},
        {"custom:a4,3x8,70x37furlong", "label size \"70x37furlong\" is not WIDTHxHEIGHT"},
        {"custom:a4,3x8,70mmx37mm", "label size \"70mmx37mm\" is not WIDTHxHEIGHT"},
        {"custom:a4,3x8,0x37mm", "label size \"0x37mm\" has no area"},
        {"custom:a4,3x8,70x37mm,margins=0,0", "unknown setting \"margins\""},
        {"custom:a4,3x8,70x37mm,margin=0,0,0", "unexpected \"0\""},
        {"custom:a4,3x8,70x37mm,margin=-1", "margin value \"-1\" is not a number of 0 or more"},
        {"custom:a4,3x8,70x37mm,margin=x", "margin value \"x\" is not a number"},
        {"custom:a4,3x8,70x37mm,gap=1,gap=1", "gap is given twice"},
        {"custom:a4,4x8,70x37mm", "do not fit across the page (280 mm of 210 mm)"},
        {"custom:a4,3x8,70x37mm,margin=0,2", "do not fit down the page (298 mm of 297 mm)"},
        {"custom:letter,3x10,2.625x1in,gap=0.5,0", "do not fit across the page (8.875 in of 8.5 in)"},
        {"custom:a4,1x30,1x1cm,gap=0,0", "do not fit down the page (30 cm of 29.7 cm)"},
    };
    // The fit messages give sizes in the label's unit: 4 x 70 = 280 mm across A4; eight rows of 37
    // mm plus the 2 mm top margin are 298 mm; 3 x 2.625 + 2 x 0.5 = 8.875 in across letter.
    for (const Case &c : cases) {
        Sheet s;
        std::string error;
        EXPECT_FALSE(find_sheet(c.text, s, error)) << c.text;
        // rfind at 0 checks the "custom sheet: " prefix.
        EXPECT_EQ(error.rfind("custom sheet: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.fault), std::string::npos) << c.text << " -> " << error;
    }
}

// ---- the label decisions -----------------------------------------------------------

class SheetLabelTest : public ::testing::Test {
protected:
    // slash_zero_on is a global the cases change, so it is switched off after each test.
    void TearDown() override { slash_zero_on = 0; }
};

TEST_F(SheetLabelTest, DecorationAndZerosFollowThePrinterFamily) {
    // Fields split at "$": the first is not drawn, the next five give the lines, and the CR LF is
    // dropped.
    const char record[] = "1AXYZ K$K0XYZ$Line 2 at 1000$Line 3$Please QSL - 73$Good luck 100\r\n";
    struct Case {
        bool laser, slash;
        const char *call, *line2, *line5;
    } cases[] = {
        {false, false, "* *  K0XYZ  * *", "Line 2 at 1000", "Good luck 100"},
        {false, true, "* *  K\u00d8XYZ  * *", "Line 2 at 1000", "Good luck 100"},
        // The LaserJet marks every zero whatever the option says.
        {true, false, "*  *    K\u00d8XYZ   *  *", "Line 2 at 1\u00d8\u00d8\u00d8", "Good luck 1\u00d8\u00d8"},
    };
    for (const Case &c : cases) {
        // With the option on and no laser only the call's zero becomes Ø; the other lines keep
        // plain zeros.
        slash_zero_on = c.slash;
        // The laser flag also widens the call's decoration.
        SheetLabel label = sheet_label_from_record(record, c.laser);
        EXPECT_EQ(label.lines[0], c.call);
        EXPECT_EQ(label.lines[1], c.line2);
        EXPECT_EQ(label.lines[3], "Please QSL - 73");
        EXPECT_EQ(label.lines[4], c.line5);
    }
}

TEST_F(SheetLabelTest, ShortAndOverlongRecordsKeepToFiveLines) {
    SheetLabel bare = sheet_label_from_record("2G 3ABC$G3ABCDEFGHIJ", false);
    EXPECT_EQ(bare.lines[0], "G3ABCDEFGHIJ");  // no "$" after it: no trailing decoration
    EXPECT_EQ(bare.lines[1], "");
    // Trailing spaces and the CR LF are trimmed from the last field.
    SheetLabel two = sheet_label_from_record("2G 3ABC$G3ABC$Only line 2   \r\n", false);
    EXPECT_EQ(two.lines[0], "* *  G3ABC  * *");
    EXPECT_EQ(two.lines[1], "Only line 2");
    EXPECT_EQ(two.lines[2], "");
    // Fields after the fifth line's are dropped, so lines[4] is "5".
    SheetLabel extra = sheet_label_from_record("2G 3ABC$G3ABC$2$3$4$5$6$7", false);
    EXPECT_EQ(extra.lines[4], "5");
    // Code page 437 letters are drawn as themselves; control bytes are not.
    SheetLabel odd = sheet_label_from_record("2G 3ABC$G3\x82" "BC$tab\there$M\x81ller \xE1", false);
    EXPECT_EQ(odd.lines[0], "* *  G3\u00e9BC  * *");
    // The tab, a control byte, is drawn as "?".
    EXPECT_EQ(odd.lines[1], "tab?here");
    EXPECT_EQ(odd.lines[2], "M\u00fcller \u00df");
    // With no "$" the label holds just the leading decoration and an empty call.
    EXPECT_EQ(sheet_label_from_record("short", false).lines[0], "* *  ");
}

}  // namespace
}  // namespace vorn::test
