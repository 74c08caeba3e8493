// The screen frame: background and wallpaper, the date line, the clock and
// the title windows.
#include <cstring>
#include <string>

#include "config/config.h"
#include "config/config_screens.h"
#include "harness.h"
#include "screen_recorder.h"
#include "shell/shell.h"

namespace vorn::test {
namespace {

// Each test sets its options by copying OPTION_COUNT bytes into the option block and then calling
// apply_options, so the strings passed in must hold at least that many characters.
class FrameTest : public KitTest {
protected:
    // Options as the program file would hold them, applied.
    void use_options(const char *nine) {
        std::memcpy(config_block(), nine, OPTION_COUNT);
        apply_options();
    }
};

TEST_F(FrameTest, WallpaperCyclesItsColoursWordByWordAndEndsInTheLastCell) {
    use_options("YENE1YYY5");
    draw_background();
    // Word n, which is cells 6n to 6n+5, takes cycle[n % 16].
    const Attr cycle[16] = {0x20, 0x21, 0x2A, 0x23, 0x24, 0x25, 0x26, 0x27,
                            0x28, 0x29, 0x2A, 0x2B, 0x2C, 0x2D, 0x2E, 0x2F};
    // This loop covers cells 0 to 1997; the last two cells of the screen are checked after it.
    for (int cell = 0; cell < 1998; ++cell) {
        const int word = cell / 6;
        const int r = cell / SCREEN_COLS, c = cell % SCREEN_COLS;
        ASSERT_EQ(char_at(r, c), static_cast<unsigned char>("VORN  "[cell % 6])) << "cell " << cell;
        ASSERT_EQ(attr_at(r, c), cycle[word % 16]) << "word " << word;
    }
    // Cell 24*80+78 = 1998 is in word 1998/6 = 333, and 333 % 16 = 13 gives 0x2D; 1998 % 6 = 0
    // gives the 'V', and cell 1999 gives the 'O'.
    EXPECT_EQ(text_at(24, 78, 2), "VO");
    EXPECT_EQ(attr_at(24, 78), 0x2D);
    EXPECT_EQ(attr_at(24, 79), 0x2D);
    // Writing the bottom-right cell must not scroll the screen, or the first word would leave row
    // 0.
    EXPECT_EQ(text_at(0, 0, 6), "VORN  ") << "nothing scrolled";
}

TEST_F(FrameTest, BackgroundIsBlankUnlessColourAndWallpaperAreBothOn) {
    struct Case {
        const char *options;
        Attr attr;
    } cases[] = {{"YENE1YNY5", 0x2A}, {"YENE1NYY5", 0x70}, {"YENE1NNY5", 0x70}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.options);
        // Resets between cases so that one case's screen and options do not carry into the next.
        reset_all_state();
        use_options(c.options);
        draw_background();
        for (int r = 0; r < SCREEN_ROWS; ++r) {
            ASSERT_EQ(row(r), std::string(SCREEN_COLS, ' ')) << "row " << r;
            ASSERT_EQ(attr_at(r, 0), c.attr);
            ASSERT_EQ(attr_at(r, 79), c.attr);
        }
    }
}

TEST_F(FrameTest, DateLineShowsDayMonthNameAndFourDigitYear) {
    struct Case {
        char month_format;
        int year, month, day;
        const char *line;
        const char *today;
    } cases[] = {
        {'E', 1993, 12, 10, "10-Dec-1993", "12/10/93"},
        {'R', 1993, 12, 10, "10-XII-1993", "12/10/93"},
        {'E', 2026, 1, 5, "05-Jan-2026", "01/05/26"},
        {'R', 2004, 8, 31, "31-VIII-2004", "08/31/04"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        reset_all_state();
        char nine[] = "YENE1YYY5";
        // Byte 1 is the month format, 'E' for names and 'R' for Roman numerals.
        nine[1] = c.month_format;
        use_options(nine);
        backend.set_wall_clock(c.year, c.month, c.day, 12, 0, 0);
        draw_background();
        draw_date_line();
        EXPECT_STREQ(date_line_text, c.line);
        // today_text is month/day/two-digit year, so 2026-01-05 gives "01/05/26" while the date
        // line reads "05-Jan-2026".
        EXPECT_STREQ(today_text, c.today);
        EXPECT_EQ(std::string(year_text), std::to_string(c.year));
        const int len = static_cast<int>(std::strlen(c.line));
        EXPECT_EQ(text_at(1, 2, len), c.line);
        EXPECT_EQ(attr_at(1, 2), 0x0F);
        EXPECT_EQ(attr_at(1, 2 + len - 1), 0x0F);
    }
}

// The clock runs as the idle hook; each recorded screen is taken right
// after it ran.
TEST_F(FrameTest, ClockPassesMidnightAndTheDateChangesWithIt) {
    use_options("YENE1YYY5");
    backend.set_wall_clock(1993, 12, 31, 23, 59, 58);
    draw_screen_frame();
    // The clock text stays blank until the first refresh_clock.
    EXPECT_STREQ(clock_text, "        ") << "blank before the first wait";
    ScreenRecorder::install(refresh_clock);
    // Starting at 23:59:58, this wait ends with the clock at 00:00:02, so it takes the clock past
    // midnight.
    EXPECT_EQ(run([] { get_key_timeout(91); }), RAN_TO_END);

    const ScreenShot *before = ScreenRecorder::first_with("23:59:59");
    const ScreenShot *after = ScreenRecorder::first_with("00:00:00");
    ASSERT_NE(before, nullptr);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(before->text_at(1, 2, 11), "31-Dec-1993");
    EXPECT_EQ(after->text_at(1, 70, 8), "00:00:00");
    EXPECT_EQ(after->text_at(1, 2, 11), "01-Jan-1994") << "in the same refresh as the clock";
    EXPECT_EQ(after->attr_at(1, 70), 0x0F);
    // year_text is rewritten along with the date line.
    EXPECT_STREQ(year_text, "1994");
    EXPECT_STREQ(clock_text, "00:00:02");
}

TEST_F(FrameTest, ClockWritesOnlyWhenTheTimeHasChanged) {
    use_options("YENE1YYY5");
    backend.set_wall_clock(2026, 6, 15, 10, 30, 0);
    draw_screen_frame();
    refresh_clock();
    EXPECT_EQ(text_at(1, 70, 8), "10:30:00");
    // These cells are overwritten so the test can tell whether the next refresh writes anything.
    print_screen_at(1, 70, 0x0F, "xxxxxxxx");
    refresh_clock();
    EXPECT_EQ(text_at(1, 70, 8), "xxxxxxxx") << "same second: nothing written";
    // Adding 19 to backend.now moves the shown time on by one second.
    backend.now += 19;
    refresh_clock();
    EXPECT_EQ(text_at(1, 70, 8), "10:30:01");
}

TEST_F(FrameTest, ShorterDateAfterMidnightLeavesNothingOfTheLongerOne) {
    use_options("YRNE1YYY5");
    backend.set_wall_clock(1993, 8, 31, 23, 59, 59);
    draw_background();
    // "31-VIII-1993" fills columns 2 to 13, but "01-IX-1993" ends at column 11. The background
    // cells at columns 12 and 13 are saved before the date is drawn, so the test can check that
    // they come back.
    const Cell under[2] = {screen_cell(1, 12), screen_cell(1, 13)};
    draw_date_line();
    EXPECT_EQ(text_at(1, 2, 12), "31-VIII-1993");
    backend.now += 19;
    refresh_clock();
    EXPECT_EQ(text_at(1, 2, 10), "01-IX-1993");
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(screen_cell(1, 12 + i).ch, under[i].ch);
        EXPECT_EQ(screen_cell(1, 12 + i).attr, under[i].attr);
    }
}

TEST_F(FrameTest, TitleWindowAndCreditStripSitAboveTheBackground) {
    struct Case {
        const char *options;
        bool shadow;
    } cases[] = {{"YENE1YYY5", true}, {"YENE1NYY5", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.options);
        reset_all_state();
        use_options(c.options);
        draw_screen_frame();
        // The frame opens three windows over the background.
        EXPECT_EQ(window_count(), 3);
        const std::string title = row(1);
        EXPECT_NE(title.find("VORN(tm)"), std::string::npos);
        EXPECT_NE(title.find("Version 5.5"), std::string::npos);
        EXPECT_NE(row(7).find("SORTF 2.37"), std::string::npos);
        EXPECT_EQ(char_at(0, 16), 0xC9) << "double-line corner";
        // Without colour both show in the monochrome mapping, bright on black.
        EXPECT_EQ(attr_at(0, 16), c.shadow ? 0x4E : 0x0F);
        EXPECT_EQ(attr_at(7, 40), c.shadow ? 0x5E : 0x0F);
        // Attribute 0x07 appears beside the title window only when colour, and with it the shadow,
        // is on.
        EXPECT_EQ(attr_at(2, 65) == 0x07, c.shadow) << "shadow right of the title window";
    }
}

}  // namespace
}  // namespace vorn::test
