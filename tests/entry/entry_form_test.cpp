// The entry form driven with keys: defaults, carry-over, the save checks,
// the mode and satellite menus, and what lands in VORN.LBL.
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "entry_fixture.h"

namespace vorn::test {
namespace {

// Fixture for the entry form run through add_new_labels; each test starts from the title screen,
// and the window count taken there lets a test check that the form closed every window it opened.
class EntryFormTest : public EntryTest {
protected:
    void SetUp() override {
        EntryTest::SetUp();
        draw_title_windows();  // the form replaces them while it runs
        // Taken after draw_title_windows, so a form that ends cleanly must bring window_count()
        // back to exactly this figure.
        windows_before = window_count();
    }

    // The result is RAN_TO_END when the script's last key ends the form, SCRIPT_EXHAUSTED when the
    // keys run out while the form still waits, or a fatal code such as 8 or 6.
    int run_form() { return run(add_new_labels); }

    // Counts saved records by their CRLF endings; for "a\r\nb\r\n" the search finds pairs at 1 and
    // 4 and gives 2.
    int record_count() const {
        std::string file = read_file("VORN.LBL");
        int n = 0;
        // Resuming at p + 2 steps past the pair just found, so a pair is never counted twice.
        for (std::size_t p = file.find("\r\n"); p != std::string::npos; p = file.find("\r\n", p + 2)) ++n;
        return n;
    }

    // From the Call Sign field (with a call typed) to the Mode field.
    void to_mode_field() { keys({keys::ENTER, keys::ENTER}); }

    int windows_before = 0;
};

// No keys are queued, so the form draws its first pass and stops at its first key wait, where the
// defaults can be read.
TEST_F(EntryFormTest, FirstPassShowsTheDefaults) {
    ASSERT_EQ(run_form(), SCRIPT_EXHAUSTED);

    EXPECT_NE(row(7).find("[ Add/Create Labels ]"), std::string::npos);
    EXPECT_EQ(text_at(17, 21, 12), " <Esc> Main ");
    EXPECT_EQ(text_at(17, 47, 11), " [F6] Save ");
    // Positions are form-relative: at() adds 8 to each, so row 1, column 9 is screen row 9, column
    // 17.
    const struct {
        int r, c;
        const char *text;
    } shown[] = {
        {1, 9, "Call Sign:"}, {1, 20, "               "}, {1, 42, "MHz:"},     {1, 47, "14.300 "},
        {3, 11, "Mode: (S)"},  {3, 21, "SSB      "},        {3, 42, "RS(T):"},   {3, 49, "59 "},
        {5, 4, "Time (UTC):"}, {5, 16, "0941"},             {5, 27, "Day:"},     {5, 32, "14"},
        {5, 37, "Month:"},     {5, 44, "03"},               {5, 49, "Year:"},    {5, 55, "2024"},
        {7, 11, "QSL (P/T):"}, {7, 22, "PLEASE"},           {7, 39, "SWL (Y/N):"}, {7, 50, "N"},
    };
    // Only strlen(text) cells are compared, so the trailing blanks of padded fields are checked
    // too.
    for (const auto &s : shown) EXPECT_EQ(at(s.r, s.c, static_cast<int>(std::strlen(s.text))), s.text) << s.text;
    EXPECT_EQ(attr_in(1, 9), 0x1F);
    EXPECT_EQ(attr_in(1, 47), 0x74);
    EXPECT_EQ(attr_in(3, 51), 0x1F);  // no tone figure for SSB

    EXPECT_STREQ(qso.mhz, "14.300");
    EXPECT_STREQ(qso.mode_letter, "S");
    EXPECT_STREQ(qso.mode_name, "SSB");
    EXPECT_STREQ(qso.rst, "59");
    EXPECT_STREQ(qso.time_utc, "0941");
    EXPECT_STREQ(qso.day, "14");
    EXPECT_STREQ(qso.month, "03");
    EXPECT_STREQ(qso.year, "2024");
    EXPECT_STREQ(qso.qsl, "P");
    EXPECT_STREQ(qso.swl, "N");
    EXPECT_FALSE(defaults_pending);
    EXPECT_EQ(full_menu_start_item, 1);
    EXPECT_EQ(short_menu_start_item, 2);
}

// F6 on an empty call sign, Space to acknowledge the message, Esc to leave. The right border sits
// at 28 because the 18 characters of the message plus a blank on each side fill columns 8 to 27.
TEST_F(EntryFormTest, EmptyCallSignIsNeverSaved) {
    keys({keys::F6, keys::SPACE, keys::ESC});
    ASSERT_EQ(run_form(), RAN_TO_END);
    expect_message("Invalid call sign!", 28);
    EXPECT_FALSE(file_exists("VORN.LBL"));
    EXPECT_EQ(label_file_present, 0);
    EXPECT_EQ(entry_form_ended, 1);
    EXPECT_EQ(window_count(), windows_before);
}

// One date typed into the Day, Month and Year fields in that order, and whether F6 should write
// it.
struct DateCase {
    const char *day, *month, *year;
    bool saved;
};

class DateCombinationTest : public EntryFormTest, public ::testing::WithParamInterface<DateCase> {};

TEST_P(DateCombinationTest, OnlyRealDatesAreSaved) {
    const DateCase &c = GetParam();
    type("W6ABC");
    keys({keys::ENTER, keys::ENTER, keys::ENTER});  // to RS(T)
    type("57");
    keys({keys::ENTER});  // from Time to Day
    type(c.day);
    type(c.month);
    type(c.year);
    keys({keys::F6});
    // 28 is a real day in every month, so the second F6 always saves and the file ends with
    // exactly one record.
    if (!c.saved) {
        // The next pass starts in the Day field.
        keys({keys::SPACE});
        type("28");
        keys({keys::F6});
    }
    keys({keys::ESC});
    ASSERT_EQ(run_form(), RAN_TO_END);

    EXPECT_EQ(record_count(), 1);
    // A refused save keeps the report as typed for the next pass.
    EXPECT_NE(read_file("VORN.LBL").find("RS(T) 57$"), std::string::npos);
    EXPECT_STREQ(qso.day, c.saved ? c.day : "28");
    EXPECT_STREQ(qso.year, c.year);
    if (c.saved)
        EXPECT_FALSE(message_shot().taken);
    else
        expect_message("Invalid day/month/year combination!", 45);
}

// Refused: 31 April, 30 February, 29 February in the non-leap 2023, and 31 November. Accepted: 29
// February in the leap years 2024 and 2000, and 31 December. Names come out as d31m04y2024 and so
// on.
INSTANTIATE_TEST_SUITE_P(Dates, DateCombinationTest,
                         ::testing::Values(DateCase{"31", "04", "2024", false}, DateCase{"30", "02", "2024", false},
                                           DateCase{"29", "02", "2023", false}, DateCase{"31", "11", "2024", false},
                                           DateCase{"29", "02", "2024", true}, DateCase{"29", "02", "2000", true},
                                           DateCase{"31", "12", "1999", true}),
                         [](const auto &info) {
                             const DateCase &c = info.param;
                             return std::string("d") + c.day + "m" + c.month + "y" + c.year;
                         });

// Ctrl-End reaches SWL while QSL still holds the default P, so the F6 that follows meets the
// QSL/SWL check.
TEST_F(EntryFormTest, QslPleaseWithListenerIsRefused) {
    type("W6ABC");
    keys({keys::CTRL_END});
    type("Y");  // fills SWL: the form is accepted without a save
    keys({keys::F6, keys::SPACE});
    type("T");  // the next pass starts in the QSL field
    ASSERT_EQ(run_form(), SCRIPT_EXHAUSTED);

    ASSERT_TRUE(message_shot().taken);
    EXPECT_EQ(message_shot().text(20, 8, 24), "  QSL must be (T)hanks  ");
    EXPECT_EQ(message_shot().text(21, 8, 24), "  when SWL is (Y)es!    ");
    EXPECT_EQ(message_shot().attr(22, 32), 0x4F);
    EXPECT_NE(message_shot().attr(19, 33), 0x4F);
    EXPECT_EQ(at(7, 22, 6), "THANKS");
    EXPECT_FALSE(file_exists("VORN.LBL"));
}

// Shift-Tab steps back from SWL to QSL, where T sets Thanks and Y then fills SWL. A listener call
// with SWL at Y passes every check, so no message appears.
TEST_F(EntryFormTest, ListenerReportIsSaved) {
    type("SWL-123");
    keys({keys::CTRL_END, keys::SHIFT_TAB});
    type("TY");
    keys({keys::F6, keys::ESC});
    ASSERT_EQ(run_form(), RAN_TO_END);
    EXPECT_FALSE(message_shot().taken);
    std::string file = read_file("VORN.LBL");
    EXPECT_EQ(record_count(), 1);
    EXPECT_NE(file.find("$SWL-123$"), std::string::npos);
    EXPECT_NE(file.find(" report of "), std::string::npos);
    EXPECT_NE(file.find("$Thanks QSL"), std::string::npos);
}

// The save's step bar, as the notice tone sounds: five shades turned into
// blocks as the save went on, white on red below the form.
struct SaveToneWatcher : HeadlessBackend {
    std::string bar;
    std::vector<Attr> attrs;
    void sound(int divisor, int ticks) override {
        if (bar.empty()) {
            // The 19 characters from column 30, and the attributes of columns 29 to 49, so a blank
            // cell on each side must also be white on red.
            bar = screen_text_at(21, 30, 19);
            for (int col = 29; col <= 49; ++col) attrs.push_back(screen_cell(21, col).attr);
        }
        // Passes the tone on, so the base backend still records it as usual.
        HeadlessBackend::sound(divisor, ticks);
    }
};

// A backend of its own carries this script; kit_start(backend) afterwards hands the harness back
// to the fixture's backend before the result is checked.
TEST_F(EntryFormTest, TheSaveShowsItsStepBar) {
    SaveToneWatcher watcher;
    watcher.set_wall_clock(2026, 12, 12, 12, 0, 0);
    watcher.push_text("W6ABC");
    watcher.push_key(keys::F6);
    watcher.push_key(keys::ESC);
    kit_start(watcher);
    const int ended = run(add_new_labels);
    kit_start(backend);
    ASSERT_EQ(ended, RAN_TO_END);
    EXPECT_EQ(watcher.bar, "Saving █████ saved!");
    EXPECT_EQ(watcher.attrs, std::vector<Attr>(21, 0x4F));
}

// One answer to the Call/SWL question, the key that gives it, and whether the save should go
// ahead.
struct AnswerCase {
    const char *name;
    int key;
    bool saved;
};

class CallSwlQuestionTest : public EntryFormTest, public ::testing::WithParamInterface<AnswerCase> {};

// SWL-1 looks like a listener call while SWL still reads N, so F6 asks whether to save anyway;
// only a lower-case y goes on.
TEST_P(CallSwlQuestionTest, OnlyYesSaves) {
    const AnswerCase &c = GetParam();
    type("SWL-1");
    keys({keys::F6, c.key});
    if (c.saved) {
        keys({keys::ESC});
        ASSERT_EQ(run_form(), RAN_TO_END);
        // The record reads as a two-way contact because SWL stayed N.
        EXPECT_NE(read_file("VORN.LBL").find("2-way"), std::string::npos);
        EXPECT_EQ(record_count(), 1);
    } else {
        // Back in the SWL field: Y fills it and ends the pass.
        type("Y");
        ASSERT_EQ(run_form(), SCRIPT_EXHAUSTED);
        EXPECT_STREQ(qso.swl, "Y");
        // The call is kept padded with blanks to its 15 characters.
        EXPECT_STREQ(qso.call_sign, "SWL-1          ");
        EXPECT_FALSE(file_exists("VORN.LBL"));
    }
    ASSERT_TRUE(message_shot().taken);
    // The question fills rows 20 to 22 from column 9; the window runs from column 7 to column 71
    // and from row 19 to row 23.
    EXPECT_EQ(message_shot().text(20, 9, 61), "Invalid Call/SWL cross reference:   The call appears to be an");
    EXPECT_EQ(message_shot().text(21, 9, 61), "SWL and SWL is (N)o,  or the call may be a valid amateur call");
    EXPECT_EQ(message_shot().text(22, 9, 61), "and SWL is (Y)es!   Should I continue with the save? [y/N]   ");
    EXPECT_EQ(message_shot().attr(19, 71), 0x4F);
    EXPECT_EQ(message_shot().attr(23, 7), 0x4F);
}

INSTANTIATE_TEST_SUITE_P(Answers, CallSwlQuestionTest,
                         ::testing::Values(AnswerCase{"y", key_for_char('y'), true},
                                           AnswerCase{"n", key_for_char('n'), false},
                                           AnswerCase{"Enter", keys::ENTER, false},
                                           AnswerCase{"Esc", keys::ESC, false}),
                         [](const auto &info) { return std::string(info.param.name); });

// "sat" in the MHz field is kept as SAT; c sets the mode to CW and the cursor moves on, so 57
// lands in RS(T).
TEST_F(EntryFormTest, ValuesCarryOverAfterASaveExceptTheReport) {
    type("W6ABC");
    keys({keys::ENTER});
    type("sat");
    keys({keys::ENTER});
    type("c57");  // CW, then the report
    keys({keys::F6});
    ASSERT_EQ(run_form(), SCRIPT_EXHAUSTED);

    EXPECT_EQ(record_count(), 1);
    EXPECT_EQ(label_file_present, 1);
    EXPECT_STREQ(qso.call_sign, "W6ABC          ");
    EXPECT_EQ(trimmed(qso.mhz), "SAT");
    EXPECT_STREQ(qso.mode_letter, "C");
    // The report alone goes back to 59 after the save; the screen shows 599 because CW adds a tone
    // figure at column 51.
    EXPECT_STREQ(qso.rst, "59");
    EXPECT_STREQ(qso.time_utc, "0941");
    EXPECT_STREQ(qso.day, "14");
    EXPECT_STREQ(qso.month, "03");
    EXPECT_STREQ(qso.year, "2024");
    EXPECT_STREQ(qso.qsl, "P");
    EXPECT_STREQ(qso.swl, "N");
    EXPECT_EQ(at(1, 20, 15), "W6ABC          ");
    EXPECT_EQ(at(3, 18, 1), "C");
    EXPECT_EQ(at(3, 21, 9), "CW       ");
    EXPECT_EQ(at(3, 49, 3), "599");
}

// Ctrl-End and N fill SWL, which ends the pass without a save; the report typed as 57 is not kept.
TEST_F(EntryFormTest, ReportFallsBackTo59WhenThePassEndsWithoutSave) {
    type("W6ABC");
    keys({keys::ENTER, keys::ENTER, keys::ENTER});  // to RS(T)
    type("57");
    keys({keys::CTRL_END});
    type("N");
    ASSERT_EQ(run_form(), SCRIPT_EXHAUSTED);
    EXPECT_STREQ(qso.rst, "59");
    EXPECT_EQ(at(3, 49, 2), "59");
    EXPECT_STREQ(qso.call_sign, "W6ABC          ");
    EXPECT_FALSE(file_exists("VORN.LBL"));
}

TEST_F(EntryFormTest, QuestionMarkOpensTheModeMenuOnTheCurrentMode) {
    type("W6ABC");
    to_mode_field();
    type("?");
    ASSERT_EQ(run_form(), SCRIPT_EXHAUSTED);
    // Menu interior: rows 5-18, columns 42-52, texts from column 43.
    EXPECT_EQ(text_at(5, 43, 9), "AMTOR    ");
    EXPECT_EQ(text_at(17, 43, 9), "SSTV     ");
    EXPECT_EQ(text_at(18, 43, 9), "(More)   ");
    // 0x71 marks the menu bar; it opens on SSB, the mode the field held.
    EXPECT_EQ(attr_at(16, 43), 0x71);  // the bar on SSB
    EXPECT_EQ(attr_at(5, 43), 0x1F);   // hot key A of AMTOR
    EXPECT_EQ(attr_at(6, 46), 0x1F);   // hot key I of ASCII
    EXPECT_EQ(attr_at(6, 44), 0x1B);
}

// Keys typed after the mode menu is opened a second time, and where its bar should then stand.
struct SatelliteMenuCase {
    const char *name;
    const char *keys_after;  // with the Mode field holding "=" again
    int bar_row, bar_col;
    const char *bar_text;
};

class SatelliteCodeTest : public EntryFormTest, public ::testing::WithParamInterface<SatelliteMenuCase> {};

// M opens the satellite menu from the mode menu and = picks DO-17. Shift-Tab comes back to the
// Mode field so that ? can reopen the menu on a satellite code.
TEST_P(SatelliteCodeTest, MenusOpenOnTheSatellite) {
    const SatelliteMenuCase &c = GetParam();
    type("W6ABC");
    to_mode_field();
    type("?M=");  // DO-17 from the satellite menu; the cursor goes on to RS(T)
    keys({keys::SHIFT_TAB});
    type("?");
    type(c.keys_after);
    ASSERT_EQ(run_form(), SCRIPT_EXHAUSTED);
    EXPECT_STREQ(qso.mode_letter, "=");
    EXPECT_STREQ(qso.mode_name, "DO-17");
    EXPECT_EQ(attr_at(c.bar_row, c.bar_col), 0x71);
    EXPECT_EQ(text_at(c.bar_row, c.bar_col + 1, static_cast<int>(std::strlen(c.bar_text))), c.bar_text);
}

// With no further key the mode menu shows its bar on (More); M opens the satellite menu with its
// bar on DO-17 at row 13.
INSTANTIATE_TEST_SUITE_P(Satellites, SatelliteCodeTest,
                         ::testing::Values(SatelliteMenuCase{"ModeMenuOnMore", "", 18, 42, "(More)   "},
                                           SatelliteMenuCase{"SatelliteMenuOnDO17", "M", 13, 59, "= DO-17   "}),
                         [](const auto &info) { return std::string(info.param.name); });

// V is SSTV's hot key in the menu; the cursor then moves on to RS(T), so 57 goes there and shows
// as 579 with its tone figure.
TEST_F(EntryFormTest, HotKeyVChoosesSstvAndTheCursorGoesOn) {
    type("W6ABC");
    to_mode_field();
    type("?V57");
    ASSERT_EQ(run_form(), SCRIPT_EXHAUSTED);
    EXPECT_STREQ(qso.mode_letter, "V");
    EXPECT_EQ(at(3, 18, 1), "V");
    EXPECT_EQ(at(3, 21, 9), "SSTV     ");
    EXPECT_EQ(at(3, 49, 3), "579");
}

// After Esc the mode menu returns with its bar on SSB, the satellite list is gone from row 4, and
// the mode stays S.
TEST_F(EntryFormTest, EscInTheSatelliteMenuShowsTheModeMenuAgain) {
    type("W6ABC");
    to_mode_field();
    type("?M");
    keys({keys::ESC});
    ASSERT_EQ(run_form(), SCRIPT_EXHAUSTED);
    EXPECT_EQ(text_at(5, 43, 9), "AMTOR    ");
    EXPECT_EQ(attr_at(16, 43), 0x71);
    EXPECT_NE(text_at(4, 60, 7), "1 AO-10");
    EXPECT_STREQ(qso.mode_letter, "S");
}

TEST_F(EntryFormTest, EscInTheModeMenuKeepsTheCodeAndTheCursor) {
    type("W6ABC");
    to_mode_field();
    type("?");
    keys({keys::ESC});
    type("c");  // lands in the Mode field again
    ASSERT_EQ(run_form(), SCRIPT_EXHAUSTED);
    EXPECT_STREQ(qso.mode_letter, "C");
    EXPECT_EQ(at(3, 21, 9), "CW       ");
}

// Space acknowledges the message; the old code S is put back, and field_error is 0 again
// afterwards.
TEST_F(EntryFormTest, UnknownModeIsRefusedAndTheFieldGoesBack) {
    type("W6ABC");
    to_mode_field();
    type("X");
    keys({keys::SPACE});
    ASSERT_EQ(run_form(), SCRIPT_EXHAUSTED);
    expect_message("Invalid mode, (?) for menu!", 37);
    EXPECT_STREQ(qso.mode_letter, "S");
    EXPECT_EQ(at(3, 18, 1), "S");
    EXPECT_EQ(at(3, 21, 9), "SSB      ");
    EXPECT_EQ(field_error, 0);
}

// The f after the acknowledgement goes into the Mode field; FM shows no tone figure, so column 51
// stays blank.
TEST_F(EntryFormTest, AfterTheUnknownModeTheCursorStaysInTheModeField) {
    type("W6ABC");
    to_mode_field();
    type("X");
    keys({keys::SPACE});
    type("f");
    ASSERT_EQ(run_form(), SCRIPT_EXHAUSTED);
    EXPECT_STREQ(qso.mode_letter, "F");
    EXPECT_EQ(at(3, 21, 9), "FM       ");
    EXPECT_EQ(at(3, 51, 1), " ");
}

TEST_F(EntryFormTest, AcceptedOnAClearedModeFieldSavesNothing) {
    // The check puts the old code back and queues Shift-Tab to return to the
    // field; the form was accepted all the same. Nothing is saved, and the
    // next pass starts in the Mode field rather than taking the Shift-Tab
    // into the SWL field.
    struct Case {
        const char *name;
        std::initializer_list<int> accept;
    };
    const Case cases[] = {
        {"F6", {keys::F6}},
        {"Ctrl-Enter", {keys::CTRL_ENTER}},
    };
    // SetUp ran only once for this test, so each case resets the state, restarts the kit, redraws
    // the title windows and reinstalls the recorder itself.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        reset_all_state();
        kit_start(backend);
        draw_title_windows();
        ScreenRecorder::install();
        type("W6ABC");
        to_mode_field();
        // Del clears the Mode field before the form is accepted.
        keys({keys::DEL});
        keys(c.accept);
        keys({keys::SPACE});  // the message's acknowledgement
        type("c");          // the next pass: into the Mode field
        ASSERT_EQ(run_form(), SCRIPT_EXHAUSTED);
        expect_message("Invalid mode, (?) for menu!", 37);
        EXPECT_FALSE(file_exists("VORN.LBL"));
        EXPECT_STREQ(qso.mode_letter, "C");
        EXPECT_EQ(at(3, 21, 9), "CW       ");
    }
}

// EST in January is UTC-5, so 22:30 on 15 January gives 0330 on the 16th. EDT in July is UTC-4, so
// 09:05 gives 1305. JST is UTC+9, so 05:15 on 1 January 2024 gives 2015 on 31 December 2023. The
// frame keeps the local date in every case.
TEST_F(EntryFormTest, DefaultDateAndTimeAreUtcWhileTheFrameKeepsLocalTime) {
    struct Case {
        const char *zone;
        int local[5];  // year, month, day, hour, minute
        const char *time, *day, *month, *year;
        const char *frame_date;
    };
    const Case cases[] = {
        {"EST5EDT,M3.2.0,M11.1.0", {2024, 1, 15, 22, 30}, "0330", "16", "01", "2024", "01/15/24"},
        {"EST5EDT,M3.2.0,M11.1.0", {2024, 7, 4, 9, 5}, "1305", "04", "07", "2024", "07/04/24"},
        {"JST-9", {2024, 1, 1, 5, 15}, "2015", "31", "12", "2023", "01/01/24"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.frame_date);
        ZoneForTest zone(c.zone);
        reset_all_state();
        kit_start(backend);
        // Seconds are 0 here, so the frame clock is expected to read hh:mm:00.
        backend.set_wall_clock(c.local[0], c.local[1], c.local[2], c.local[3], c.local[4], 0);
        draw_date_line();
        refresh_clock();
        draw_title_windows();
        ASSERT_EQ(run_form(), SCRIPT_EXHAUSTED);
        EXPECT_STREQ(qso.time_utc, c.time);
        EXPECT_STREQ(qso.day, c.day);
        EXPECT_STREQ(qso.month, c.month);
        EXPECT_STREQ(qso.year, c.year);
        EXPECT_EQ(at(5, 16, 4), c.time);
        EXPECT_STREQ(today_text, c.frame_date);
        char clock[9];
        std::snprintf(clock, sizeof clock, "%02d:%02d:00", c.local[3], c.local[4]);
        EXPECT_STREQ(clock_text, clock);
    }
}

TEST_F(EntryFormTest, FullDiskLeavesTheLabelFileAsItWasAndEndsWithFileError8) {
    write_file("VORN.LBL", "old\r\n");
    type("W6ABC");
    keys({keys::F6});
    int code;
    {
        // The limit allows the 5 bytes already there plus 30 more, so the write fails partway into
        // the new label.
        FileSizeLimit full(5 + 30);  // the disk fills up inside the label
        code = run_form();
    }
    EXPECT_EQ(code, 8);
    // Whatever was written before the failure is not left behind; the file holds only its old
    // record.
    EXPECT_EQ(read_file("VORN.LBL"), "old\r\n");
}

// The same call is not repeated: each save keeps every field except the call and the report, so
// the three records differ only in the call.
TEST_F(EntryFormTest, ThreeSavedContactsAreTheComposedRecords) {
    const char *calls[] = {"W6ABC", "DL1ABC", "G3ABC/P"};
    for (const char *call : calls) {
        type(call);
        keys({keys::F6});
    }
    keys({keys::ESC});
    ASSERT_EQ(run_form(), RAN_TO_END);

    std::string expected;
    for (const char *call : calls) {
        // Rebuilds each record from the state left after the run, with the call padded to 15
        // characters as the form holds it.
        std::snprintf(qso.call_sign, sizeof qso.call_sign, "%-15s", call);
        compose_label();
        std::string record = record_buffer;
        ASSERT_FALSE(record.empty());
        ASSERT_EQ(record.back(), '\n');
        // record_buffer ends in a bare LF, while the file's records end in CRLF.
        record.insert(record.size() - 1, "\r");
        expected += record;
    }
    EXPECT_EQ(read_file("VORN.LBL"), expected);
    EXPECT_EQ(record_count(), 3);
    EXPECT_EQ(label_file_present, 1);
    EXPECT_EQ(full_menu_start_item, 1);
    EXPECT_EQ(entry_form_ended, 1);
    EXPECT_EQ(window_count(), windows_before);
}

TEST_F(EntryFormTest, SaveShowsNoticeAndPauses) {
    type("W6ABC");
    keys({keys::F6, keys::ESC});
    ASSERT_EQ(run_form(), RAN_TO_END);
    // The notice beep, then the half-second pause before the window closes.
    ASSERT_GE(backend.tones.size(), 3u);
    const auto &t = backend.tones;
    auto n = t.size();
    EXPECT_EQ(t[n - 3].divisor, 1500);
    EXPECT_EQ(t[n - 2].divisor, 800);
    EXPECT_EQ(t[n - 1].divisor, 0);
    EXPECT_EQ(t[n - 1].ticks, 9);
}

TEST_F(EntryFormTest, LabelFileThatCannotBeOpenedIsFatal) {
    // A directory named VORN.LBL cannot be opened as the label file, so the save ends the run with
    // fatal code 6.
    ASSERT_EQ(mkdir((work_dir + "/VORN.LBL").c_str(), 0755), 0);
    type("W6ABC");
    keys({keys::F6});
    EXPECT_EQ(run_form(), 6);
}

}  // namespace
}  // namespace vorn::test
