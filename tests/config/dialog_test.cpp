// The Configure dialog and the lines 4/5 editor, driven by keys.
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "config/config.h"
#include "config/config_screens.h"
#include "harness.h"
#include "program_copy.h"
#include "screen/screen.h"
#include "screen_recorder.h"
#include "shell/shell.h"

namespace vorn::test {
namespace {

class DialogTest : public KitTest {
protected:
    // Each test starts from the screen the main menu leaves, with the recorder already installed.
    void SetUp() override {
        KitTest::SetUp();
        prepare();
    }
    // The screen as the main menu leaves it when it runs a command.
    void prepare() {
        apply_options();
        load_user_lines();
        draw_screen_frame();
        ScreenRecorder::install();
    }
    // A fresh start for the next case of a table.
    void fresh() {
        reset_all_state();
        backend.clear_script();
        backend.tones.clear();
        prepare();
    }
    // Each ENTER moves one field on. In these tests 1 reaches Month, 3 Printer, 4 the port field
    // and 8 Blank Labels.
    void enter_times(int n) {
        for (int i = 0; i < n; ++i) keys({keys::ENTER});
    }
    // Acknowledges a message after the recorder has seen it.
    void acknowledge() {
        // The pause gives the recorder a shot with the message still shown; the space key then
        // dismisses it.
        pause(2);
        keys({keys::SPACE});
    }
    std::pair<int, int> cursor() const {
        int r = -1, c = -1;
        screen_cursor(r, c);
        return {r, c};
    }
};

// The Configure dialog's interior starts at screen row 7, column 8.
constexpr int CFG_ROW = 7, CFG_COL = 8;

TEST_F(DialogTest, ConfigureShowsTheOptionsWithTheirNames) {
    // No keys are scripted, so the dialog is still waiting for input when the script runs out.
    EXPECT_EQ(run(configure_dialog), SCRIPT_EXHAUSTED);
    EXPECT_NE(row(6).find("[ Configure VORN ]"), std::string::npos);
    EXPECT_EQ(text_at(18, 7 + 3, 10), "<Esc> Main");
    EXPECT_EQ(text_at(18, 7 + 19, 19), "[F2] Save temporary");
    EXPECT_EQ(text_at(18, 7 + 43, 19), "[F6] Save permanent");
    EXPECT_EQ(text_at(CFG_ROW + 3, CFG_COL + 8, 27), "Month Format (E/R): English");
    EXPECT_EQ(text_at(CFG_ROW + 5, CFG_COL + 3, 40), "Printer (E/I/2/3/4): Epson or compatible");
    // The echo next to a field uses 0x74, while the label uses 0x1F.
    EXPECT_EQ(attr_at(CFG_ROW + 3, CFG_COL + 29), 0x74) << "echo in the field colour";
    EXPECT_EQ(attr_at(CFG_ROW + 3, CFG_COL + 8), 0x1F);
    EXPECT_EQ(text_at(CFG_ROW + 9, CFG_COL + 36, 22), "Blank Labels at End: 5");
    EXPECT_EQ(cursor(), std::make_pair(CFG_ROW + 1, CFG_COL + 52)) << "starts in Sound";
    EXPECT_EQ(row(1).find("VORN(tm)"), std::string::npos) << "title windows closed";
}

// The typed value sets the echo text. The padding spaces cover a longer echo left from before;
// "Roman   " has the same width as "English ".
TEST_F(DialogTest, PrinterAndMonthEchoesFollowTheTypedValue) {
    struct Case {
        int enters;
        char typed;
        int row, col;
        const char *shown;
    } cases[] = {
        {1, 'r', 3, 28, "Roman   "},
        {1, 'e', 3, 28, "English "},
        {3, 'i', 5, 24, "IBM ProPrinter or compatible"},
        {3, '2', 5, 24, "2 - LaserJet Series 2 or compatible"},
        {3, '3', 5, 24, "3 - LaserJet Series 3 or compatible"},
        {3, '4', 5, 24, "4 - LaserJet Series 4 or compatible"},
        {3, 'e', 5, 24, "Epson or compatible               "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shown);
        fresh();
        enter_times(c.enters);
        // Esc after the typed value ends the dialog without storing, which is why the options are
        // still "E" below.
        keys({key_for_char(c.typed), keys::ESC});
        EXPECT_EQ(run(configure_dialog), RAN_TO_END);
        const ScreenShot *typed = ScreenRecorder::last();
        ASSERT_NE(typed, nullptr);
        EXPECT_EQ(typed->text_at(CFG_ROW + c.row, CFG_COL + c.col, static_cast<int>(std::strlen(c.shown))), c.shown);
        // The next field has the cursor.
        EXPECT_EQ(typed->cursor_row, CFG_ROW + (c.row == 3 ? 3 : 7));
        EXPECT_EQ(typed->cursor_col, CFG_COL + (c.row == 3 ? 54 : 16));
        // Esc: nothing changed, title windows back.
        EXPECT_STREQ(options.month_format, "E");
        EXPECT_STREQ(options.printer, "E");
        EXPECT_NE(row(1).find("VORN(tm)"), std::string::npos);
        // Closing Configure leaves the full menu starting at item 7 and the short one at 6.
        EXPECT_EQ(full_menu_start_item, 7);
        EXPECT_EQ(short_menu_start_item, 6);
    }
}

// Each case reaches a field, enters a refused value, acknowledges the message and checks the
// screen before and after.
TEST_F(DialogTest, RefusedValuesShowTheirMessageAndKeepTheCursorInTheField) {
    struct Case {
        int enters;  // to reach the field
        int key;     // what is typed there
        int field_row, field_col;
        // The bottom row grows with the message's full height: 21 for one line, 22 for the
        // two-line month message (even when only its first line is checked) and 23 for three
        // lines.
        int bottom;  // of the message window
        std::vector<std::string> lines;
    } cases[] = {
        {0, keys::CTRL_U, 1, 52, 21, {"Must be (Y)es or (N)o!"}},
        {1, keys::CTRL_U, 3, 28, 22, {"Must be (E)nglish or (R)oman:", "  (Jan - Dec) or (I - XII)!  "}},
        {1, key_for_char('x'), 3, 28, 22, {"Must be (E)nglish or (R)oman:"}},
        {3, key_for_char('x'), 5, 24, 23,
         {"Must be (E)pson, (I)BM Proprinter, ", "HP LaserJet Series (2), Series (3),", "or Series (4)!"}},
        {4, keys::CTRL_U, 7, 16, 21, {"Must be 1, 2, or 3!"}},
        {8, keys::CTRL_U, 9, 57, 21, {"Must be 0 - 9!"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lines[0]);
        fresh();
        enter_times(c.enters);
        keys({c.key});
        // An emptied field needs ENTER to be checked. A typed letter is checked as soon as it is
        // typed.
        if (c.key == keys::CTRL_U) keys({keys::ENTER});
        acknowledge();
        EXPECT_EQ(run(configure_dialog), SCRIPT_EXHAUSTED);

        const ScreenShot *refused = ScreenRecorder::first_with(c.lines[0]);
        ASSERT_NE(refused, nullptr);
        for (std::size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_NE(refused->row(20 + static_cast<int>(i)).find(c.lines[i]), std::string::npos) << c.lines[i];
        // The message window's row 19 is expected in attribute 0x4F.
        EXPECT_EQ(refused->attr_at(19, 7), 0x4F);
        EXPECT_EQ(refused->char_at(c.bottom, 7), '\xC8') << "message window's bottom-left corner";
        EXPECT_EQ(refused->char_at(4, 7), '\xC9') << "dialog lifted to row 4";
        EXPECT_NE(refused->text.find("Press any key"), std::string::npos);
        // Acknowledged: dialog home again, cursor back in the field.
        EXPECT_EQ(char_at(6, 7), 0xC9);
        EXPECT_EQ(cursor(), std::make_pair(CFG_ROW + c.field_row, CFG_COL + c.field_col));
        EXPECT_EQ(backend.tones.size(), 2u) << "the error beep";
        EXPECT_EQ(row(20).find("Must be"), std::string::npos);
    }
}

// Keeps, for each tone, where the form window stood and whether the
// message was on the screen when the tone began.
struct ToneWatcher : HeadlessBackend {
    struct Moment {
        int form_top;  // first row with a double-line corner in column 7
        bool message_shown;
    };
    std::string message;
    std::vector<Moment> moments;
    // Samples the screen before forwarding the tone to the headless backend, so each record shows
    // the state at the moment the tone began.
    void sound(int divisor, int ticks) override {
        Moment moment{-1, screen_text().find(message) != std::string::npos};
        for (int r = 0; r < SCREEN_ROWS && moment.form_top < 0; ++r)
            if (screen_cell(r, 7).ch == 0xC9) moment.form_top = r;
        moments.push_back(moment);
        HeadlessBackend::sound(divisor, ticks);
    }
};

// Configure beeps while its form is still at home row 6 and before the message is drawn. The lines
// editor, whose frame starts on row 7, beeps with the message already shown and its form lifted to
// row 6.
TEST_F(DialogTest, ConfigureBeepsBeforeItsRefusalAndTheLinesEditorAfterIt) {
    struct Case {
        void (*dialog)();
        std::vector<int> keys;
        const char *message;
        bool beep_first;
        int form_top_at_beep;  // home row when the beep comes first, lifted row otherwise
    } cases[] = {
        {configure_dialog, {keys::CTRL_U, keys::ENTER}, "Must be (Y)es or (N)o!", true, 6},
        {edit_user_lines, {key_for_char('$'), keys::ENTER}, "Dollar sign ($) not allowed!", false, 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        fresh();
        ToneWatcher watcher;
        watcher.message = c.message;
        for (int key : c.keys) watcher.push_key(key);
        watcher.push_pause(2);
        watcher.push_key(keys::SPACE);
        // The watcher becomes the backend for this run only; the fixture's backend is restored
        // right after, so later checks and cases use it again.
        kit_start(watcher);
        const int ended = run(c.dialog);
        kit_start(backend);
        EXPECT_EQ(ended, SCRIPT_EXHAUSTED);
        ASSERT_EQ(watcher.moments.size(), 2u) << "the two tones of the error beep";
        EXPECT_EQ(watcher.moments[0].message_shown, !c.beep_first);
        EXPECT_EQ(watcher.moments[0].form_top, c.form_top_at_beep);
        EXPECT_NE(ScreenRecorder::first_with(c.message), nullptr) << "the message was shown";
    }
}

// A refused printer value keeps the typed 'X' and blanks the rest of the echo area. It uses the
// plain 0x1F attribute, not the echo's 0x74.
TEST_F(DialogTest, RefusedPrinterLeavesTheEchoAreaBlank) {
    enter_times(3);
    keys({key_for_char('x')});
    acknowledge();
    EXPECT_EQ(run(configure_dialog), SCRIPT_EXHAUSTED);
    EXPECT_EQ(text_at(CFG_ROW + 5, CFG_COL + 24, 35), "X" + std::string(34, ' '));
    EXPECT_EQ(attr_at(CFG_ROW + 5, CFG_COL + 25), 0x1F);
}

TEST_F(DialogTest, AcceptingTheFormWithoutARequestShowsItAgainAndStoresNothing) {
    // CTRL_END reaches the last field; typing '7' there accepts the form with no save request
    // pending.
    keys({keys::CTRL_END, key_for_char('7')});
    pause(2);
    keys({keys::ESC});
    EXPECT_EQ(run(configure_dialog), RAN_TO_END);
    const ScreenShot *again = ScreenRecorder::last();
    ASSERT_NE(again, nullptr);
    // The form shows again with the new value and the cursor back in Sound. The block and
    // blank_label_count keep 5, since only F2 or F6 apply.
    EXPECT_EQ(again->char_at(CFG_ROW + 9, CFG_COL + 57), '7');
    EXPECT_EQ(again->cursor_row, CFG_ROW + 1) << "the form starts again in Sound";
    EXPECT_STREQ(options.blank_labels, "7");
    EXPECT_EQ(blank_label_count, 5) << "derived values wait for F2 or F6";
    EXPECT_EQ(config_block()[8], '5');

    // Opening the dialog again shows the '7' from the option field, not the block's '5'.
    pause(1);
    keys({keys::ESC});
    EXPECT_EQ(run(configure_dialog), RAN_TO_END);
    EXPECT_EQ(ScreenRecorder::last()->char_at(CFG_ROW + 9, CFG_COL + 57), '7') << "shown when opened again";
}

TEST_F(DialogTest, F2AppliesTheOptionsForThisSessionAndRedrawsTheFrame) {
    backend.set_wall_clock(1993, 12, 10, 14, 35, 0);
    use_program_copy(work_dir);
    const std::string before = whole_file(program_path);
    // After the month, three ENTERs pass the next three fields to reach Color. Its 'N' then gives
    // colour mode 3 once F2 applies the options.
    keys({keys::ENTER, key_for_char('r')});  // month: Roman
    enter_times(3);
    keys({key_for_char('n'), keys::F2});     // Color: N
    acknowledge();
    EXPECT_EQ(run(configure_dialog), RAN_TO_END);

    const ScreenShot *notice = ScreenRecorder::first_with("Changes are for");
    ASSERT_NE(notice, nullptr);
    EXPECT_NE(notice->row(21).find("this session only!"), std::string::npos);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(config_block()), 9), "YRNE1NYY5");
    EXPECT_EQ(colour_mode(), 3);
    EXPECT_EQ(row(24), std::string(80, ' ')) << "no wallpaper";
    EXPECT_EQ(attr_at(24, 0), 0x70) << "monochrome background";
    // The frame is redrawn with the new month format: 10 December 1993 shows as "10-XII-1993".
    EXPECT_EQ(text_at(1, 2, 11), "10-XII-1993");
    EXPECT_NE(row(1).find("VORN(tm)"), std::string::npos);
    EXPECT_EQ(window_count(), 3);
    // F2 must leave the program copy byte for byte the same and add no files beside it.
    EXPECT_TRUE(whole_file(program_path) == before) << "F2 leaves the program file alone";
    EXPECT_EQ(directory_listing(work_dir), "vorn ");
}

TEST_F(DialogTest, F2OnARefusedFieldIsCarriedOutAtTheNextAcceptance) {
    // F2 is pressed while Sound is empty and refused; the request is remembered. Correcting Sound
    // to 'n' and accepting with CTRL_END and ENTER then carries out the save for this session.
    keys({keys::CTRL_U, keys::F2});
    acknowledge();
    keys({key_for_char('n'), keys::CTRL_END, keys::ENTER});
    acknowledge();
    EXPECT_EQ(run(configure_dialog), RAN_TO_END);
    EXPECT_NE(ScreenRecorder::first_with("Must be (Y)es or (N)o!"), nullptr);
    EXPECT_NE(ScreenRecorder::first_with("this session only!"), nullptr);
    EXPECT_EQ(config_block()[0], 'N');
    EXPECT_EQ(sound_on, 0);
}

// The editor's interior starts at screen row 8, column 8.
constexpr int ED_ROW = 8, ED_COL = 8;

TEST_F(DialogTest, LinesEditorShowsTheSampleLabelWithTodaysDateAndTime) {
    // The sample label takes its date and time from this wall clock, drawn before the editor
    // opens: "10-Dec-1993 at 1435 UTC".
    backend.set_wall_clock(1993, 12, 10, 14, 35, 0);
    draw_date_line();
    refresh_clock();
    EXPECT_EQ(run(edit_user_lines), SCRIPT_EXHAUSTED);
    EXPECT_NE(row(7).find("[ Modify lines 4/5 ]"), std::string::npos);
    EXPECT_EQ(text_at(17, 7 + 43, 19), "[F6] Save permanent");
    struct Text {
        int row, col;
        Attr attr;
        const char *text;
    } sample[] = {
        {1, 6, 0x1F, "--> Sample label <--"},
        {1, 40, 0x74, "--> Lines 4/5 <--"},
        {3, 15, 0x1F, "*   *    C A L L S I G N    *   *"},
        {4, 6, 0x1F, "Thanks for the FB 2-way 14.300 MHz, SSB contact of"},
        {5, 6, 0x1F, "10-Dec-1993 at 1435 UTC.  Your signal was RS(T) 59"},
        {6, 6, 0x1F, "Please QSL"},
    };
    for (const Text &t : sample) {
        SCOPED_TRACE(t.text);
        const int len = static_cast<int>(std::strlen(t.text));
        // Checks each text and the attribute of its first and last character, so the whole span
        // has one colour.
        EXPECT_EQ(text_at(ED_ROW + t.row, ED_COL + t.col, len), t.text);
        EXPECT_EQ(attr_at(ED_ROW + t.row, ED_COL + t.col), t.attr);
        EXPECT_EQ(attr_at(ED_ROW + t.row, ED_COL + t.col + len - 1), t.attr);
    }
    EXPECT_EQ(text_at(ED_ROW + 3, ED_COL, 15), std::string(15, ' ')) << "the call-sign row starts at column 15";
    EXPECT_EQ(text_at(ED_ROW + 6, ED_COL + 16, 41), user_line4);
    EXPECT_EQ(text_at(ED_ROW + 7, ED_COL + 6, 51), user_bottom_line);
    EXPECT_EQ(attr_at(ED_ROW + 7, ED_COL + 6), 0x74);
    EXPECT_EQ(cursor(), std::make_pair(ED_ROW + 6, ED_COL + 16));
}

TEST_F(DialogTest, DollarSignIsRefusedWithTheCursorOnIt) {
    const std::string old_bottom = user_bottom_line;
    keys({keys::ENTER, keys::CTRL_U});
    // Fifty letters fill positions 1 to 50, and the '$' lands in the last position, 51, which
    // accepts the form.
    type((std::string(50, 'a') + "$").c_str());  // the last position accepts the form
    acknowledge();
    EXPECT_EQ(run(edit_user_lines), SCRIPT_EXHAUSTED);
    const ScreenShot *refused = ScreenRecorder::first_with("Dollar sign ($) not allowed!");
    ASSERT_NE(refused, nullptr);
    EXPECT_NE(refused->row(20).find("Dollar sign ($) not allowed!"), std::string::npos);
    // The cursor is left on the refused '$' at column offset 6 + 50. The stored bottom line is
    // unchanged.
    EXPECT_EQ(cursor(), std::make_pair(ED_ROW + 7, ED_COL + 6 + 50));
    EXPECT_EQ(char_at(ED_ROW + 7, ED_COL + 6 + 50), '$');
    EXPECT_EQ(user_bottom_line, old_bottom);
}

// check_user_line returns the 1-based position of the first '$' among the first 51 characters, or
// 0 if there is none. "a$b$" gives 2, and a '$' at position 52 gives 0.
TEST_F(DialogTest, CheckUserLineFindsTheFirstDollarWithinFiftyOnePositions) {
    struct Case {
        std::string text;
        int position;
    } cases[] = {
        {"plain text, no dollar", 0}, {"$ first", 1}, {"a$b$", 2}, {std::string(50, 'x') + "$", 51},
        {std::string(51, 'x') + "$", 0},
    };
    open_window(7, 7, 17, 71, 1, 0x1B, 0x1B);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        std::string text = c.text;
        EXPECT_EQ(run([&] { EXPECT_EQ(check_user_line(text.data()), c.position); }), RAN_TO_END);
    }
}

TEST_F(DialogTest, F2KeepsTheLinesExactlyAsTypedForThisSession) {
    use_program_copy(work_dir);
    const std::string before = whole_file(program_path);
    const std::string old_bottom = user_bottom_line;
    keys({keys::CTRL_U});
    type("tnx fer nice QSO es 73");
    keys({keys::F2});
    acknowledge();
    EXPECT_EQ(run(edit_user_lines), RAN_TO_END);
    EXPECT_NE(ScreenRecorder::first_with("this session only!"), nullptr);
    // The 22 typed characters are padded with 19 spaces to the 41-character width.
    EXPECT_EQ(std::string(user_line4), "tnx fer nice QSO es 73" + std::string(41 - 22, ' '));
    EXPECT_EQ(user_bottom_line, old_bottom);
    EXPECT_EQ(lines_editor_ended, 1);
    // Closing the lines editor leaves the menus one item earlier than Configure does: 6 and 5.
    EXPECT_EQ(full_menu_start_item, 6);
    EXPECT_EQ(short_menu_start_item, 5);
    EXPECT_NE(row(1).find("VORN(tm)"), std::string::npos) << "title windows back";
    EXPECT_TRUE(whole_file(program_path) == before);
}

TEST_F(DialogTest, F6WritesTheLinesIntoTheProgramFileAndNothingElse) {
    use_program_copy(work_dir);
    const std::string before = whole_file(program_path);
    keys({keys::ENTER, keys::CTRL_U});
    type(">>> new bottom line <<<");
    keys({keys::F6});
    acknowledge();
    EXPECT_EQ(run(edit_user_lines), RAN_TO_END);
    EXPECT_NE(ScreenRecorder::first_with("permanently saved!"), nullptr);

    // Only the bottom line's 51 bytes change in the file: from marker + 14, skipped past the
    // fourth line, padded with 28 spaces after the 23 typed characters.
    std::string expected = before;
    const std::size_t lines_at = before.find(block_marker_text()) + 14;
    expected.replace(lines_at + USER_LINE4_WIDTH, USER_BOTTOM_WIDTH,
                     ">>> new bottom line <<<" + std::string(51 - 23, ' '));
    EXPECT_TRUE(whole_file(program_path) == expected);
}

TEST_F(DialogTest, EscLeavesBothLinesAsTheyWere) {
    const std::string old_line4 = user_line4, old_bottom = user_bottom_line;
    keys({keys::CTRL_U});
    type("changed");
    keys({keys::ENTER, keys::CTRL_U, keys::ESC});
    EXPECT_EQ(run(edit_user_lines), RAN_TO_END);
    EXPECT_EQ(user_line4, old_line4);
    EXPECT_EQ(user_bottom_line, old_bottom);
    EXPECT_EQ(lines_editor_ended, 1);
}

// F6 where the program file cannot be written: the refusal, then the change
// kept for this session exactly as F2 keeps it; the program file untouched.
TEST_F(DialogTest, F6ThatCannotBeSavedIsRefusedAndKeptForThisSession) {
    // 0711 lets another user pass through the work folder without listing it. The 0555 on bin
    // forbids writing there, so the save fails when the run drops privileges.
    ASSERT_EQ(chmod(work_dir.c_str(), 0711), 0);
    const std::string dir = work_dir + "/bin";
    std::filesystem::create_directory(dir);
    use_program_copy(dir);
    ASSERT_EQ(chmod(dir.c_str(), 0555), 0);
    const std::string before = whole_file(program_path);
    struct Case {
        void (*dialog)();
        std::vector<int> keys;
        const char *typed;
        std::function<bool()> kept;
    } cases[] = {
        {configure_dialog, {keys::ENTER, key_for_char('r'), keys::F6}, "",  // month: Roman
         [] { return config_block()[1] == 'R' && options.month_format[0] == 'R'; }},
        {edit_user_lines, {keys::CTRL_U}, "tnx fer QSO",
         [] { return std::string(user_line4, 11) == "tnx fer QSO"; }},
    };
    for (const Case &c : cases) {
        fresh();
        // Set again after fresh(), so each dialog saves to the copy in the read-only folder.
        program_path = dir + "/vorn";
        for (int key : c.keys) keys({key});
        type(c.typed);
        // Configure's F6 is already in its key list; the editor gets F6 after the typed text.
        if (c.dialog == edit_user_lines) keys({keys::F6});
        acknowledge();  // the refusal
        acknowledge();  // the session notice
        int ended;
        {
            // The dialog runs unprivileged so the permission bits apply to it; the privileges come
            // back when this scope ends.
            Unprivileged as_a_user;
            ended = run(c.dialog);
        }
        EXPECT_EQ(ended, RAN_TO_END) << "the program goes on";
        const ScreenShot *refusal = ScreenRecorder::first_with("Changes could not be saved permanently:");
        ASSERT_NE(refusal, nullptr);
        EXPECT_NE(refusal->row(21).find("Permission denied"), std::string::npos) << refusal->text;
        const ScreenShot *notice = ScreenRecorder::first_with("this session only!");
        ASSERT_NE(notice, nullptr);
        // The session notice must be recorded after the refusal, since the change is kept for this
        // session once the permanent save has failed.
        EXPECT_GT(notice, refusal) << "the notice comes after the refusal";
        EXPECT_EQ(ScreenRecorder::first_with("permanently saved!"), nullptr);
        EXPECT_TRUE(whole_file(program_path) == before) << "program file untouched";
        EXPECT_EQ(directory_listing(dir), "vorn ");
        EXPECT_TRUE(c.kept()) << "the change holds for this session";
    }
}

}  // namespace
}  // namespace vorn::test
