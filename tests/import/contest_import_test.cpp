// The CNT1 and CNT8 importers through the import menu: the picker, the
// name check, the Please/Thanks question and whole files.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "entry/entry.h"
#include "import/import.h"
#include "import/import_menu.h"
#include "import_fixture.h"
#include "kit/kit.h"
#include "labels/labels.h"

namespace vorn::test {
namespace {

// The importers are chosen in the menu by typing their digit, so these are the key codes for the
// characters '1' and '8'.
const int CNT1_KEY = key_for_char('1');
const int CNT8_KEY = key_for_char('8');

// The select window's prompt and the question, where they stand.
constexpr int PROMPT_ROW = 16, PROMPT_COL = 5;
// Where the Please/Thanks question window opens; the idle hook in the fatal-error test below also
// looks here.
constexpr int QUESTION_ROW = 16, QUESTION_COL = 57;

class ContestImport : public ImportTest {
protected:
    // Picks the first file offered and answers the question with `answer`.
    int import_with(int menu_key, int answer = keys::ENTER) { return run_import({menu_key, keys::ENTER, answer}); }

    // A refusal must show all three lines of the message, each padded to the same width, write no
    // label file and leave no window open.
    void expect_refused() {
        EXPECT_TRUE(was_shown(MESSAGE_ROW, NOT_VALID_COL, "This is not a valid "));
        EXPECT_TRUE(was_shown(MESSAGE_ROW + 1, NOT_VALID_COL, "contest file, please"));
        EXPECT_TRUE(was_shown(MESSAGE_ROW + 2, NOT_VALID_COL, "read VORN.DOC!      "));
        EXPECT_FALSE(file_exists("VORN.LBL"));
        EXPECT_EQ(window_count(), 0);
    }
};

// In the first CNT1 layout the mode comes from the report: "599" gives CW and "59" gives SSB. Band
// 20 becomes 14 MHz and band 40 becomes 7 MHz. The date "05-12-93" is read month first, so it
// comes out as 12-May-1993.
TEST_F(ContestImport, Cnt1TakesTheModeFromTheReport) {
    write_file("CONTEST.RES", cnt1_layout1("05-12-93", "1234", "20", "W1AW", "599") +
                                  cnt1_layout1("05-13-93", "2210", "40", "G3XYZ", "59"));

    ASSERT_EQ(import_with(CNT1_KEY), RAN_TO_END);

    EXPECT_TRUE(was_shown(PROMPT_ROW, PROMPT_COL, "Select CNT1 file =="));
    EXPECT_TRUE(was_shown(QUESTION_ROW, QUESTION_COL, "Please or Thanks"));
    EXPECT_TRUE(was_shown(QUESTION_ROW + 1, QUESTION_COL, "  QSL?   [P/t]  "));
    EXPECT_TRUE(was_shown(CONFIRM_ROW, CONFIRM_COL, "Please QSL"));
    EXPECT_TRUE(counts_shown("     2", "     2"));
    auto records = label_records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0][1], "W1AW");
    EXPECT_EQ(records[0][2], "Thanks for the FB 2-way 14 MHz CW contact of");
    EXPECT_EQ(records[0][3], "12-May-1993 at 1234 UTC.  Your signal was RS(T) 599");
    EXPECT_EQ(records[1][1], "G3XYZ");
    EXPECT_EQ(records[1][2], "Thanks for the FB 2-way 7 MHz SSB contact of");
    EXPECT_EQ(records[1][3], "13-May-1993 at 2210 UTC.  Your signal was RS(T) 59");
    for (const auto &r : records) EXPECT_EQ(r[4].rfind("Please QSL", 0), 0u);
    // The import menu remembers CNT1 as its starting item for the next run; CNT8 gives 3, as the
    // next tests show.
    EXPECT_EQ(import_menu_start_item, 2);
    EXPECT_FALSE(defaults_pending);
    // After the import, qso still holds the last line's values, here its call sign padded to 15
    // characters.
    EXPECT_STREQ(qso.call_sign, "G3XYZ          ");
    EXPECT_EQ(window_count(), 0);
}

// The second CNT1 layout writes the month as a name. "MAR" becomes Mar, lowercase "dec" still
// becomes Dec, and the unknown "XYZ" leaves the month empty, as in "05--1993". Year "05" becomes
// 2005 and "93" becomes 1993. Band 160 gives 1.8, 80 gives 3.8 and 10 gives 28. Answering 't'
// gives Thanks.
TEST_F(ContestImport, Cnt1DayMonthNameDates) {
    write_file("CONTEST.RES", cnt1_layout2("05-MAR-93", "1234", "160", 'C', "W1AW") +
                                  cnt1_layout2("05-XYZ-93", "1235", "80", 'S', "W2AW") +
                                  cnt1_layout2("31-dec-05", "1236", "10", 'R', "W3AW"));

    ASSERT_EQ(import_with(CNT1_KEY, key_for_char('t')), RAN_TO_END);

    EXPECT_TRUE(was_shown(CONFIRM_ROW, CONFIRM_COL, "Thanks QSL"));
    auto records = label_records();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0][2], "Thanks for the FB 2-way 1.8 MHz CW contact of");
    EXPECT_EQ(records[0][3], "05-Mar-1993 at 1234 UTC.  Your signal was RS(T) 599");
    EXPECT_EQ(records[1][2], "Thanks for the FB 2-way 3.8 MHz SSB contact of");
    EXPECT_EQ(records[1][3], "05--1993 at 1235 UTC.  Your signal was RS(T) 59");
    EXPECT_EQ(records[2][2], "Thanks for the FB 2-way 28 MHz RTTY contact of");
    EXPECT_EQ(records[2][3], "31-Dec-2005 at 1236 UTC.  Your signal was RS(T) 599");
    for (const auto &r : records) EXPECT_EQ(r[4].rfind("Thanks QSL", 0), 0u);
}

// The first line has a blank at column 48 and text at 53, so call signs are read from 53 on every
// line. The second line's "X" at 48 is ignored, and its band 15 with R still becomes 21 MHz RTTY.
TEST_F(ContestImport, Cnt8KeepsTheFirstLinesCallSignColumns) {
    // Column 48 blank, 53 not: every call sign is read from 53-63, also
    // where a later line has something at 48.
    write_file("FIELD.LOG",
               cnt8_layout1("05-12-93", "20 ", 'C', "1234", 53, "W1AW") +
                   line_with({{0, "  2"}, {5, "05-12-93"}, {14, "15 "}, {17, "R"}, {21, "1300"}, {48, "X"}, {53, "JA1XYZ"}}) +
                   "\r\n");

    ASSERT_EQ(import_with(CNT8_KEY), RAN_TO_END);

    auto records = label_records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0][1], "W1AW");
    EXPECT_EQ(records[0][2], "Thanks for the FB 2-way 14 MHz CW contact of");
    EXPECT_EQ(records[1][1], "JA1XYZ");
    EXPECT_EQ(records[1][2], "Thanks for the FB 2-way 21 MHz RTTY contact of");
    // Choosing CNT8 makes its entry, item 3, the menu's starting item next time.
    EXPECT_EQ(import_menu_start_item, 3);
}

TEST_F(ContestImport, RefusesFilesWithoutAKnownFirstLine) {
    struct Case {
        const char *what;
        int menu_key;
        const char *name;
        std::string content;
    };
    const Case cases[] = {
        {"CNT1 with 59 also at 43-44", CNT1_KEY, "A.RES",
         line_with({{0, "05-12-93"}, {9, "1234"}, {19, "20"}, {23, "W1AW"}, {38, "599"}, {43, "59"}}) + "\r\n"},
        {"CNT1 without 59 at 38-39", CNT1_KEY, "A.RES", cnt1_layout1("05-12-93", "1234", "20", "W1AW", "57")},
        {"CNT1 without a time", CNT1_KEY, "A.RES", cnt1_layout1("05-12-93", "ABCD", "20", "W1AW", "599")},
        {"CNT1 empty", CNT1_KEY, "A.RES", ""},
        {"CNT8 report 44", CNT8_KEY, "A.LOG", cnt8_layout2("05-12-93", "1234", "20", 'C', "W1AW", "44")},
        {"CNT8 time in column 10", CNT8_KEY, "A.LOG", " " + cnt8_layout2("05-12-93", "1234", "20", 'C', "W1AW", "59")},
        {"CNT8 named RESULTS.TXT", CNT8_KEY, "RESULTS.TXT", cnt8_layout2("05-12-93", "1234", "20", 'C', "W1AW", "59")},
        {"CNT8 without a dot", CNT8_KEY, "RESULTS", cnt8_layout2("05-12-93", "1234", "20", 'C', "W1AW", "59")},
        {"CNT8 with a longer extension", CNT8_KEY, "A.LOGS", cnt8_layout2("05-12-93", "1234", "20", 'C', "W1AW", "59")},
    };
    // Each case deletes its file both before and after it runs. The picker takes the first file it
    // offers, so a leftover from another case could be picked instead of this one.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::remove(c.name);
        write_file(c.name, c.content);
        ASSERT_EQ(import_with(c.menu_key), RAN_TO_END);
        expect_refused();
        std::remove(c.name);
    }
}

// Any case and any base name are accepted as long as the last extension is LOG or RES, including
// names with more than one dot. The picker offers only the current case's file because each round
// deletes its own file.
TEST_F(ContestImport, AcceptsLogAndResNamesOfAnyCaseAndLength) {
    const char *names[] = {"CONTEST.LOG", "contest.log", "Field-Day-2024.Res", "a.b.res"};
    for (const char *name : names) {
        SCOPED_TRACE(name);
        write_file(name, cnt8_layout2("05-12-93", "1234", "20", 'C', "W1AW", "57"));
        ASSERT_EQ(import_with(CNT8_KEY), RAN_TO_END);
        EXPECT_STREQ(import_file_name, name);  // the bare name, no directory
        EXPECT_EQ(label_records().size(), 1u);
        std::remove(name);
        std::remove("VORN.LBL");
    }
    EXPECT_TRUE(was_shown(16, 9, "CONTEST.LOG"));  // the name window
    EXPECT_TRUE(was_shown(16, 7, "Field-Day-2024"));  // as much of a long name as fits
}

// The name is stored and opened exactly as picked, trailing blanks included.
TEST_F(ContestImport, PickedNameIsUsedExactlyWithItsTrailingBlanks) {
    // Blanks at the end belong to the name here: the file opened is the one
    // picked, not a name that does not exist.
    const char *names[] = {"CONTEST.LOG ", "contest.res  "};
    for (const char *name : names) {
        SCOPED_TRACE(name);
        write_file(name, cnt8_layout2("05-12-93", "1234", "20", 'C', "W1AW", "57"));
        ASSERT_EQ(import_with(CNT8_KEY), RAN_TO_END);
        EXPECT_STREQ(import_file_name, name);
        EXPECT_EQ(label_records().size(), 1u);
        std::remove(name);
        std::remove("VORN.LBL");
    }
}

// Reports of 49 and 57 both pass layout detection here, while 44 is refused in the earlier test.
// Band " 40", right-aligned in its field, still becomes 7 MHz.
TEST_F(ContestImport, Cnt8SecondLayoutAcceptsReportsWithFiveOrNine) {
    write_file("A.LOG", cnt8_layout2("05-12-93", "1234", "20", 'C', "W1AW", "49") +
                            cnt8_layout2("05-12-93", "1235", " 40", 'S', "W2AW", "57"));

    ASSERT_EQ(import_with(CNT8_KEY), RAN_TO_END);

    auto records = label_records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0][2], "Thanks for the FB 2-way 14 MHz CW contact of");
    EXPECT_EQ(records[1][2], "Thanks for the FB 2-way 7 MHz SSB contact of");
    // The report is written as 59 on the label even though the line says 57.
    EXPECT_EQ(records[1][3], "12-May-1993 at 1235 UTC.  Your signal was RS(T) 59");
}

TEST_F(ContestImport, ALongLineIsReadInPieces) {
    std::string first = cnt8_layout2("05-12-93", "1234", "20", 'C', "W1AW", "59");
    // The layout line loses its CRLF, is padded with 'x' to 150 characters and gets its CRLF back,
    // giving 152 bytes in all.
    first = first.substr(0, first.size() - 2) + std::string(150 - (first.size() - 2), 'x') + "\r\n";
    ASSERT_EQ(first.size(), 152u);
    write_file("A.LOG", first);

    ASSERT_EQ(import_with(CNT8_KEY), RAN_TO_END);

    // The long line is read in two pieces, and each piece becomes its own record, so one line
    // gives two records.
    EXPECT_TRUE(counts_shown("     2", "     2"));
    auto records = label_records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0][1], "W1AW");
    EXPECT_EQ(records[1][1], "xxxxxxxxxxxxx");  // columns 28-40 of the second piece
}

// The extra CRLF at the end counts as one more line. It gives a second label record with six
// fields and a blank call sign.
TEST_F(ContestImport, AnEmptyLastLineBecomesABlankLabel) {
    write_file("A.LOG", cnt8_layout2("05-12-93", "1234", "20", 'C', "W1AW", "59") + "\r\n");

    ASSERT_EQ(import_with(CNT8_KEY), RAN_TO_END);

    EXPECT_TRUE(counts_shown("     2", "     2"));
    auto records = label_records();
    ASSERT_EQ(records.size(), 2u);
    ASSERT_EQ(records[1].size(), 6u);
    EXPECT_EQ(records[1][1], "");
    // The qso fields are blank from that empty line, but rst stays "59", since the empty line
    // supplies no report of its own.
    EXPECT_STREQ(qso.call_sign, "               ");
    EXPECT_STREQ(qso.time_utc, "    ");
    EXPECT_STREQ(qso.mode_letter, " ");
    EXPECT_STREQ(qso.rst, "59");
}

// A line that stops early reads as blanks in every missing column: the day becomes "0 " and the
// month and call sign are all blanks.
TEST_F(ContestImport, ColumnsPastAShortLineReadAsBlanks) {
    // The second line ends inside the day field of the CNT1 date.
    write_file("A.RES", cnt1_layout2("05-MAR-93", "1234", "20", 'C', "W1AW") + "0\r\n");

    ASSERT_EQ(import_with(CNT1_KEY), RAN_TO_END);

    EXPECT_STREQ(qso.day, "0 ");
    EXPECT_STREQ(qso.month, "  ");
    EXPECT_STREQ(qso.call_sign, "               ");
    auto records = label_records();
    ASSERT_EQ(records.size(), 2u);
    for (const auto &r : records) EXPECT_EQ(r.size(), 6u);
    std::string file = read_file("VORN.LBL");
    // Two records give two label lines, and each ends in CR and LF.
    EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 2);
    EXPECT_EQ(std::count(file.begin(), file.end(), '\r'), 2);
}

TEST_F(ContestImport, EscapeAndEmptyPickersImportNothing) {
    struct Case {
        const char *what;
        std::vector<int> script;
        int message_col;            // -1: no message
        const char *message_line0;
    };
    write_file("A.LOG", cnt8_layout2("05-12-93", "1234", "20", 'C', "W1AW", "59"));
    const Case cases[] = {
        {"Esc in the import menu", {keys::ESC}, -1, ""},
        {"Esc in the picker", {CNT8_KEY, keys::ESC}, -1, ""},
        {"Esc at the question", {CNT8_KEY, keys::ENTER, keys::ESC}, -1, ""},
        {"no .RES file for CNT1", {CNT1_KEY}, NO_FILES_COL, "No files, see"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The keys go straight onto the backend because these runs call import_log_file itself
        // rather than the run_import helper.
        for (int key : c.script) backend.push_key(key);
        ASSERT_EQ(run(import_log_file), RAN_TO_END);
        EXPECT_FALSE(file_exists("VORN.LBL"));
        EXPECT_EQ(window_count(), 0);
        // defaults_pending stays set whenever nothing is imported, in contrast to the successful
        // import above, which clears it.
        EXPECT_TRUE(defaults_pending);
        if (c.message_col >= 0) {
            EXPECT_TRUE(was_shown(MESSAGE_ROW, c.message_col, c.message_line0));
        }
    }
    // The second and third message lines are checked only once, after the loop, and they come from
    // the last case, which is the only one that shows this message.
    EXPECT_TRUE(was_shown(MESSAGE_ROW + 1, NO_FILES_COL, "VORN.DOC for "));
    EXPECT_TRUE(was_shown(MESSAGE_ROW + 2, NO_FILES_COL, "help!        "));
}

// Records, as each tone starts, whether a message is on the screen yet.
struct ToneWatcher : HeadlessBackend {
    // The text whose presence is tested at each tone.
    std::string message;
    std::vector<bool> message_shown;
    // Records whether the message is already on screen before passing the tone on, so the order of
    // beep and window can be seen.
    void sound(int divisor, int ticks) override {
        message_shown.push_back(screen_text().find(message) != std::string::npos);
        HeadlessBackend::sound(divisor, ticks);
    }
};

// Each refusal must sound two tones, the first one before its message text is on the screen.
TEST_F(ContestImport, RefusalsBeepBeforeTheirWindowOpens) {
    struct Case {
        const char *what;
        std::vector<int> script;
        const char *file;  // nullptr: none
        const char *message;
        int message_col;
    };
    const Case cases[] = {
        {"no QSOLOG.SDF", {key_for_char('d')}, nullptr, "QSOLOG.SDF was not", NOT_FOUND_COL},
        {"no .RES file", {CNT1_KEY}, nullptr, "No files, see", NO_FILES_COL},
        {"not a contest file name", {CNT8_KEY, keys::ENTER}, "RESULTS.TXT", "This is not a valid", NOT_VALID_COL},
        {"not a contest line", {CNT8_KEY, keys::ENTER, keys::ENTER}, "A.LOG", "This is not a valid", NOT_VALID_COL},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The file's content is no contest line, so a case that gets as far as reading the file is
        // refused there.
        if (c.file) write_file(c.file, "no contest here\r\n");
        ToneWatcher watcher;
        watcher.message = c.message;
        for (int key : c.script) watcher.push_key(key);
        // The watcher stands in as backend for this one run only. The fixture's backend is put
        // back before any ASSERT can return early, so a failure does not leave later cases running
        // on the watcher.
        kit_start(watcher);
        const int ended = run(import_log_file);
        kit_start(backend);
        if (c.file) std::remove(c.file);
        EXPECT_EQ(ended, RAN_TO_END);
        ASSERT_EQ(watcher.message_shown.size(), 2u) << "the two tones of the error beep";
        EXPECT_FALSE(watcher.message_shown[0]);
        EXPECT_TRUE(was_shown(MESSAGE_ROW, c.message_col, c.message));
        EXPECT_EQ(window_count(), 0);
    }
}

// Even with "T" already in qso.qsl, Esc at the question sets QSL to "P" and leaves import_accepted
// false.
TEST_F(ContestImport, EscapeAtTheQuestionMeansPlease) {
    write_file("A.LOG", cnt8_layout2("05-12-93", "1234", "20", 'C', "W1AW", "59"));
    std::memcpy(qso.qsl, "T", 2);

    ASSERT_EQ(run_import({CNT8_KEY, keys::ENTER, keys::ESC}), RAN_TO_END);

    EXPECT_STREQ(qso.qsl, "P");
    EXPECT_FALSE(import_accepted);
}

// The file disappears after it has been picked. The run must end with the code 14 instead of
// RAN_TO_END, and no label file may be written.
TEST_F(ContestImport, APickedFileThatCannotBeOpenedIsFatal) {
    write_file("A.LOG", cnt8_layout2("05-12-93", "1234", "20", 'C', "W1AW", "59"));
    // The file goes away while the question waits for its answer.
    set_idle_hook([] {
        // The hook runs at each idle moment and deletes the file only once the question is on
        // screen.
        if (screen_text_at(QUESTION_ROW, QUESTION_COL, 16) == "Please or Thanks") std::remove("A.LOG");
    });

    EXPECT_EQ(run_import({CNT8_KEY, keys::ENTER, keys::ENTER}), 14);
    EXPECT_FALSE(file_exists("VORN.LBL"));
}

// With nothing chosen before, ENTER takes DXBASE. A CNT8 run left with Esc still moves the menu's
// start to CNT8. A CNT1 choice is remembered as well, even though there is no .RES file to import.
TEST_F(ContestImport, TheMenuStartsOnTheImporterUsedLast) {
    write_file("A.LOG", cnt8_layout2("05-12-93", "1234", "20", 'C', "W1AW", "59"));
    ASSERT_EQ(run_import({keys::ENTER}), RAN_TO_END);  // a fresh run starts on DXBASE
    EXPECT_EQ(import_kind, IMPORT_DXBASE);

    ASSERT_EQ(run_import({CNT8_KEY, keys::ESC}), RAN_TO_END);
    ASSERT_EQ(run_import({keys::ENTER, keys::ESC}), RAN_TO_END);
    EXPECT_EQ(import_kind, IMPORT_CNT8);

    ASSERT_EQ(run_import({CNT1_KEY}), RAN_TO_END);
    ASSERT_EQ(run_import({keys::ENTER}), RAN_TO_END);
    EXPECT_EQ(import_kind, IMPORT_CNT1);
    EXPECT_TRUE(was_shown(MESSAGE_ROW, NO_FILES_COL, "No files, see"));
}

}  // namespace
}  // namespace vorn::test
