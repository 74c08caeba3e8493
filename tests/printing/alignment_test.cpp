// "aLign printer": the dot-matrix test label with its note, and the LaserJet
// sheet of 20 test labels.
#include "print_support.h"

namespace vorn::test {
namespace {

// RULER and DIGITS are 51 characters each, a column ruler above a digit row. Printed together,
// they show where each column falls.
const std::string RULER = "---------1---------2---------3---------4---------5-";
const std::string DIGITS = "123456789012345678901234567890123456789012345678901";
// The laser digits carry the marker byte wherever DIGITS has a '0'. This matches laser output
// replacing every zero, as LaserMarksEveryZeroWhateverTheSlashOption shows.
const std::string LASER_DIGITS = "123456789\xD2" "123456789\xD2" "123456789\xD2" "123456789\xD2" "123456789\xD2" "1";
const std::string LASER_LINE1 = "1 2 3 4 5 6 7 8 9 \xD2 1 2 3 4 5";

std::string dot_matrix_test_label(const std::string &le, bool slash) {
    return CAN + SO + "1234567890" + (slash ? BS_SLASH : "") + "12345" + le + SI + RULER + le + DIGITS + le + RULER +
           le + DIGITS + le + DC2 + le;
}

std::string laser_test_row(const std::string &font) {
    std::string row = SMALL + LEFT + font + LASER_LINE1 + SMALL + RIGHT + font + LASER_LINE1 + SMALL + CR;
    for (int pass = 0; pass < 2; ++pass)
        row += LEFT + RULER + RIGHT + RULER + CR + LEFT + LASER_DIGITS + RIGHT + LASER_DIGITS + CR;
    return row + CR;
}

class AlignTest : public PrintTest {};

TEST_F(AlignTest, DotMatrixTestLabelAndNote) {
    struct Case {
        char choice;
        bool slash;
        std::string le;
    } cases[] = {{'E', true, LF}, {'I', false, LFCR}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.choice);
        std::remove((work_dir + "/lpt1.out").c_str());
        ScreenRecorder::install();
        backend.tones.clear();
        set_printer(c.choice, c.slash, 5);
        ASSERT_EQ(run(align_printer), RAN_TO_END);
        EXPECT_EQ(printed(), dot_matrix_test_label(c.le, c.slash));
        EXPECT_TRUE(seen("Use near letter quality (NLQ) for better labels!"));
        EXPECT_TRUE(seen("[ NOTE ]"));
        EXPECT_EQ(notice_beeps(), 1);
        EXPECT_EQ(window_count(), 0);
    }
    // The menus reopen at item 5 of the full menu and item 4 of the short one. The label file is
    // never created.
    EXPECT_EQ(full_menu_start_item, 5);
    EXPECT_EQ(short_menu_start_item, 4);
    EXPECT_FALSE(file_exists("VORN.LBL"));
}

TEST_F(AlignTest, TheNoteGoesAfterFiveSecondsOrAKey) {
    long long before = backend.now;
    ASSERT_EQ(run(align_printer), RAN_TO_END);
    // With no key queued, the note stays up for its full time, at least 91 units of the backend
    // clock.
    EXPECT_GE(backend.now - before, 91);
    keys({key_for_char('k')});
    ASSERT_EQ(run(align_printer), RAN_TO_END);  // the key ends the note: nothing is left over
    // The note consumes the queued key, so nothing is left for the next screen.
    EXPECT_EQ(backend.pending(), 0u);
}

TEST_F(AlignTest, LaserSheetOfTwentyTestLabels) {
    for (char series : {'2', '3'}) {
        SCOPED_TRACE(series);
        scripted = ScriptedPortState{};
        ScreenRecorder::install();
        use_scripted_port();
        set_printer(series, false, 0);
        ASSERT_EQ(run(align_printer), RAN_TO_END);
        bool series2 = series == '2';
        std::string expected = PAGE_SETUP_1 + (series2 ? PAGE_SETUP_2_SERIES2 : PAGE_SETUP_2_SERIES3);
        // Ten rows of two make the sheet of 20 test labels, which the acknowledgement reports.
        for (int row = 0; row < 10; ++row) expected += laser_test_row(series2 ? FONT_SERIES2 : FONT_SERIES3);
        expected += RESET;
        EXPECT_EQ(scripted.taken, expected);
        EXPECT_EQ(progress_at_acknowledgement(), "       20       ");
        EXPECT_TRUE(seen("[Align Labels]"));
        EXPECT_TRUE(seen("[Printed]"));
        // The sheet is ejected only once the acknowledgement has closed.
        ASSERT_GE(scripted.windows_open_when_taken.size(), 3u);
        std::size_t n = scripted.windows_open_when_taken.size();
        // windows_open_when_taken records the open-window count at each byte taken. The third-last
        // byte went out while one window was still open, and the last one only after none was.
        EXPECT_EQ(scripted.windows_open_when_taken[n - 1], 0);
        EXPECT_EQ(scripted.windows_open_when_taken[n - 3], 1);
        EXPECT_EQ(window_count(), 0);
    }
    EXPECT_EQ(notice_beeps(), 2);
}

TEST_F(AlignTest, EscInTheErrorWindowEndsTheAlignment) {
    struct Case {
        char choice;
        std::size_t failing_byte;
    } cases[] = {{'E', 0}, {'E', 20}, {'3', 10}, {'3', 900}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(1, c.choice) + " byte " + std::to_string(c.failing_byte));
        scripted = ScriptedPortState{};
        ScreenRecorder::install();
        backend.tones.clear();
        use_scripted_port();
        set_printer(c.choice, true, 0);
        // Paper out at byte index k: k bytes are accepted, then attempt k + 1 fails and brings up
        // the error window, where the queued Esc is waiting.
        scripted.failures[c.failing_byte] = {PRINTER_PAPER_OUT};
        keys({keys::ESC});
        ASSERT_EQ(run(align_printer), RAN_TO_END);
        std::string full = c.choice == 'E' ? dot_matrix_test_label(LF, true)
                                           : PAGE_SETUP_1 + PAGE_SETUP_2_SERIES3 + laser_test_row(FONT_SERIES3) +
                                                 laser_test_row(FONT_SERIES3);
        EXPECT_EQ(scripted.taken, full.substr(0, c.failing_byte));
        EXPECT_EQ(scripted.attempts, static_cast<int>(c.failing_byte) + 1);
        // Esc ends the run without the NLQ note and without the notice beep.
        EXPECT_FALSE(seen("Use near letter quality"));
        EXPECT_EQ(notice_beeps(), 0);
        EXPECT_EQ(window_count(), 0);
    }
}

}  // namespace
}  // namespace vorn::test
