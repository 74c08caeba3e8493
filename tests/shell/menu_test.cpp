// The main loop: the two main menus, the quit question, the About box and
// the way the program ends.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "config/config.h"
#include "config/config_screens.h"
#include "entry/entry.h"
#include "harness.h"
#include "import/import.h"
#include "import/import_menu.h"
#include "labels/label_commands.h"
#include "labels/labels.h"
#include "platform/break_state.h"
#include "printing/print_screens.h"
#include "printing/printing.h"
#include "screen/screen.h"
#include "screen_recorder.h"
#include "shell/shell.h"

namespace vorn::test {
namespace {

// One row of an expected menu table, compared field by field with the program's MainMenuItem; row
// and tag are not listed because the loops derive them from the index.
struct ExpectedItem {
    const char *text;
    char hot_key;
    int flags;
    void (*command)();
};

// Each item's row must equal its index and its tag must be the index plus one, so "Add new labels"
// has tag 1 and "Quit program" tag 10. The texts are compared byte for byte with EXPECT_STREQ, so
// their trailing blanks count.
TEST(MainMenuTables, FullMenuItemsRunTheirCommandsWithTheirFlags) {
    const ExpectedItem expected[FULL_MENU_ITEMS] = {
        {"Add new labels", 'A', 0x10, add_new_labels},       {"Count labels", 'C', 0, count_labels},
        {"Delete VORN.LBL", 'D', 4, delete_label_file},      {"Import log file", 'I', 4, import_log_file},
        {"aLign printer  ", 'L', 0, align_printer},          {"Modify lines 4/5", 'M', 0x10, edit_user_lines},
        {"cOnfigure VORN  ", 'O', 0x10, configure_dialog},   {"Print all labels", 'P', 0, print_all_labels},
        {"Sort labels", 'S', 0, sort_labels},                {"Quit program", 'Q', 0x10, request_quit},
    };
    for (int i = 0; i < FULL_MENU_ITEMS; ++i) {
        SCOPED_TRACE(expected[i].text);
        const MainMenuItem &item = full_menu_items[i];
        EXPECT_EQ(item.row, i);
        EXPECT_STREQ(item.text, expected[i].text);
        EXPECT_EQ(item.hot_key, expected[i].hot_key);
        EXPECT_EQ(item.tag, i + 1);
        EXPECT_EQ(item.flags, expected[i].flags);
        // Commands are compared as function pointers, so an item that runs a different function
        // with the same effect still fails.
        EXPECT_EQ(item.command, expected[i].command);
    }
}

// "Create label file" runs the same add_new_labels that the full menu calls "Add new labels"; only
// this menu has "About VORN".
TEST(MainMenuTables, ShortMenuItemsRunTheirCommandsWithTheirFlags) {
    const ExpectedItem expected[SHORT_MENU_ITEMS] = {
        {"About VORN       ", 'A', 0x10, show_about_box}, {"Create label file", 'C', 0x10, add_new_labels},
        {"Import log file", 'I', 4, import_log_file},     {"aLign printer  ", 'L', 0, align_printer},
        {"Modify lines 4/5", 'M', 0x10, edit_user_lines}, {"cOnfigure VORN  ", 'O', 0x10, configure_dialog},
        {"Quit program", 'Q', 0x10, request_quit},
    };
    for (int i = 0; i < SHORT_MENU_ITEMS; ++i) {
        SCOPED_TRACE(expected[i].text);
        const MainMenuItem &item = short_menu_items[i];
        EXPECT_EQ(item.row, i);
        EXPECT_STREQ(item.text, expected[i].text);
        EXPECT_EQ(item.hot_key, expected[i].hot_key);
        EXPECT_EQ(item.tag, i + 1);
        EXPECT_EQ(item.flags, expected[i].flags);
        EXPECT_EQ(item.command, expected[i].command);
    }
}

class MainMenuTest : public KitTest {
protected:
    // The screen the program has before its first menu.
    void frame() {
        // Options are applied and user lines loaded before the frame is drawn.
        apply_options();
        load_user_lines();
        draw_screen_frame();
    }
    // The item row on which the selection bar stands, or -1.
    int bar_row(int first_row, int count, int col) const {
        // Returns -1 when no row in the column has the bar attribute 0x71, and -2 when more than
        // one has it, so a doubled bar never passes as a single row. Example: only row 13 of rows
        // 13..19 lit gives 13.
        int found = -1;
        for (int r = first_row; r < first_row + count; ++r)
            if (attr_at(r, col) == 0x71) found = found < 0 ? r : -2;
        return found;
    }
};

TEST_F(MainMenuTest, WithoutLabelFileTheShortMenuStartsOnAboutVorn) {
    frame();
    // No keys are queued, so the menu's first key wait empties the script and the run ends there
    // with the menu still drawn.
    EXPECT_EQ(run(run_main_menu), SCRIPT_EXHAUSTED);
    EXPECT_EQ(label_file_present, 0);
    // In the short menu the title is on row 12 and the items start at row 13, column 31; the full
    // menu sits one row higher and one column further right.
    EXPECT_EQ(text_at(12, 29 + 4, 13), "[ Main Menu ]");
    for (int i = 0; i < SHORT_MENU_ITEMS; ++i)
        EXPECT_EQ(text_at(13 + i, 31, static_cast<int>(std::strlen(short_menu_items[i].text))),
                  short_menu_items[i].text);
    EXPECT_EQ(bar_row(13, SHORT_MENU_ITEMS, 30), 13);
    // Column 48 is inside the box on the far side from column 30, so a lit cell there shows the
    // bar is wider than the text.
    EXPECT_EQ(attr_at(13, 48), 0x71) << "the bar spans the interior";
    // Hot keys stand out: the capital letter of each text.
    EXPECT_EQ(attr_at(14, 31), 0x1F);  // C of Create
    // The letter after the hot key carries the normal item attribute.
    EXPECT_EQ(attr_at(14, 32), 0x1B);
    EXPECT_EQ(attr_at(16, 32), 0x1F);  // L of aLign
    EXPECT_EQ(attr_at(16, 31), 0x1B);
    // The cell below and to the right of the box shows the shadow.
    EXPECT_EQ(attr_at(20, 50), 0x07) << "the menu has a shadow";
}

TEST_F(MainMenuTest, AnEmptyLabelFileCountsAsPresentAndGivesTheFullMenu) {
    // An empty file is enough; the check looks only at whether the file exists.
    write_file("VORN.LBL", "");
    frame();
    EXPECT_EQ(run(run_main_menu), SCRIPT_EXHAUSTED);
    EXPECT_EQ(label_file_present, 1);
    EXPECT_EQ(text_at(11, 30 + 3, 13), "[ Main Menu ]");
    for (int i = 0; i < FULL_MENU_ITEMS; ++i)
        EXPECT_EQ(text_at(12 + i, 32, static_cast<int>(std::strlen(full_menu_items[i].text))),
                  full_menu_items[i].text);
    EXPECT_EQ(bar_row(12, FULL_MENU_ITEMS, 31), 12);
}

TEST_F(MainMenuTest, OnlyARegularFileCountsAsALabelFile) {
    // As on DOS: a FIFO, a directory or a dangling link named VORN.LBL is no
    // label file, and the test for it never waits on a FIFO (the test holds
    // the write end, so that even a blocking open would return).
    struct Case {
        const char *name;
        void (*make)();
        int present;
    };
    const Case cases[] = {
        {"regular file", [] { std::fclose(std::fopen("VORN.LBL", "w")); }, 1},
        {"link to a regular file", [] { std::fclose(std::fopen("real.lbl", "w")); symlink("real.lbl", "VORN.LBL"); }, 1},
        {"FIFO", [] { mkfifo("VORN.LBL", 0644); }, 0},
        {"directory", [] { mkdir("VORN.LBL", 0755); }, 0},
        {"dangling link", [] { symlink("gone.lbl", "VORN.LBL"); }, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // reset_all_state resets the kit, so it is started again on the same backend, as SetUp
        // does.
        reset_all_state();
        kit_start(backend);
        c.make();
        // On a FIFO, a read-write non-blocking open succeeds and keeps a writer present. On a
        // directory or a dangling link it fails, so writer is -1 and is not closed.
        const int writer = ::open("VORN.LBL", O_RDWR | O_NONBLOCK);
        frame();
        EXPECT_EQ(run(run_main_menu), SCRIPT_EXHAUSTED);
        EXPECT_EQ(label_file_present, c.present);
        // The title row shows which menu was built: row 11 for the full menu, row 12 for the short
        // one.
        EXPECT_EQ(text_at(c.present ? 11 : 12, 33, 13), "[ Main Menu ]");
        if (writer >= 0) ::close(writer);
        // remove_all also deletes the directory case; real.lbl exists only in the link case, and
        // removing a missing path is not an error.
        std::filesystem::remove_all("VORN.LBL");
        std::filesystem::remove("real.lbl");
    }
}

TEST_F(MainMenuTest, TheBarStartsOnTheItemOfTheLastCommand) {
    struct Case {
        bool label_file;
        int start_item;
        int bar;
    } cases[] = {{true, 7, 18}, {true, 10, 21}, {false, 6, 18}, {false, 3, 15}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "label file " << c.label_file << " start " << c.start_item);
        reset_all_state();
        // Every case runs in the same work directory, so a file left by an earlier case must be
        // removed for a short-menu case.
        if (c.label_file) write_file("VORN.LBL", "x\r\n");
        else std::remove("VORN.LBL");
        frame();
        (c.label_file ? full_menu_start_item : short_menu_start_item) = c.start_item;
        EXPECT_EQ(run(run_main_menu), SCRIPT_EXHAUSTED);
        if (c.label_file) EXPECT_EQ(bar_row(12, FULL_MENU_ITEMS, 31), c.bar);
        else EXPECT_EQ(bar_row(13, SHORT_MENU_ITEMS, 30), c.bar);
    }
}

TEST_F(MainMenuTest, EscAsksWhetherToQuitWithTheCursorOnTheDefault) {
    frame();
    keys({keys::ESC});
    EXPECT_EQ(run(run_main_menu), SCRIPT_EXHAUSTED);
    EXPECT_EQ(text_at(16, 32, 16), "Quit VORN? [y/N]");
    EXPECT_EQ(attr_at(16, 32), 0x60);
    int r = -1, c = -1;
    EXPECT_TRUE(screen_cursor(r, c));
    EXPECT_EQ(r, 16);
    // Column 46 is 32+14, the 'N' of "[y/N]", which is the default answer.
    EXPECT_EQ(c, 46);
    ASSERT_EQ(backend.tones.size(), 2u) << "the error beep";
    EXPECT_EQ(backend.tones[0].divisor, 1500);
    EXPECT_EQ(backend.tones[1].divisor, 2200);
}

TEST_F(MainMenuTest, AnythingButYesAtTheQuestionKeepsTheMenuRunning) {
    const int answers[] = {keys::ENTER, key_for_char('n'), key_for_char('N'), keys::ESC};
    for (int answer : answers) {
        SCOPED_TRACE(answer);
        reset_all_state();
        frame();
        // DOWN first moves the bar off row 13. The check below then shows that the menu is rebuilt
        // at its start item rather than keeping the moved bar.
        keys({keys::DOWN, keys::ESC, answer});
        EXPECT_EQ(run(run_main_menu), SCRIPT_EXHAUSTED);
        EXPECT_EQ(row(16).find("Quit VORN?"), std::string::npos);
        EXPECT_EQ(quit_requested, 0);
        EXPECT_EQ(text_at(14, 31, 17), "Create label file");
        EXPECT_EQ(bar_row(13, SHORT_MENU_ITEMS, 30), 13) << "a new menu starts on its start item";
        int r, c;
        EXPECT_FALSE(screen_cursor(r, c)) << "the cursor is hidden again";
    }
}

// The tones of the exit screen: "73" in Morse at divisor 2200, pauses as
// delays (divisor 0).
const std::vector<std::pair<int, int>> morse_73 = {
    {2200, 3}, {0, 1}, {2200, 3}, {0, 1}, {2200, 1}, {0, 1}, {2200, 1}, {0, 1}, {2200, 1}, {0, 3},
    {2200, 1}, {0, 1}, {2200, 1}, {0, 1}, {2200, 1}, {0, 1}, {2200, 3}, {0, 1}, {2200, 3},
};

// Turns the backend's recorded tones into (divisor, ticks) pairs so they can be compared with a
// literal list; pauses appear with divisor 0.
std::vector<std::pair<int, int>> tones_of(const HeadlessBackend &backend) {
    std::vector<std::pair<int, int>> list;
    for (const auto &tone : backend.tones) list.emplace_back(tone.divisor, tone.ticks);
    return list;
}

TEST_F(MainMenuTest, EscThenYesEndsThroughTheExitScreenWithStatusZero) {
    keys({keys::ESC, key_for_char('y')});
    // vorn_main ends through the kit's exit handler, which throws ProgramExit, so run() returns
    // the exit status 0.
    EXPECT_EQ(run([] { vorn_main(0, nullptr); }), 0);

    // The question's beep uses 2 ticks per tone; the Morse list follows it.
    std::vector<std::pair<int, int>> expected = {{1500, 2}, {2200, 2}};  // the question's beep
    expected.insert(expected.end(), morse_73.begin(), morse_73.end());
    EXPECT_EQ(tones_of(backend), expected);
    // The final key wait has given everything back.
    EXPECT_EQ(window_count(), 0);
    int r, c;
    EXPECT_TRUE(screen_cursor(r, c));
    EXPECT_EQ(get_break_state(), saved_break_state);
}

TEST_F(MainMenuTest, QuitProgramEndsTheMainLoopAndTheExitScreenIsSilentWithoutSound) {
    // Byte 0 of the settings block is the sound setting, so no tone is recorded, including the
    // question's beep.
    config_block()[0] = 'N';  // Sound: N
    keys({key_for_char('q')});
    // Here the quit ends vorn_main by returning 0, not through the exit handler, so run() reports
    // RAN_TO_END.
    EXPECT_EQ(run([] { EXPECT_EQ(vorn_main(0, nullptr), 0); }), RAN_TO_END);
    EXPECT_EQ(quit_requested, 1);
    EXPECT_EQ(program_path, std::filesystem::canonical("/proc/self/exe").string()) << "the real file, not argv[0]";
    EXPECT_TRUE(backend.tones.empty());
    EXPECT_EQ(window_count(), 0);
    // 1092 ticks is the minute the final prompt waits when no key comes.
    EXPECT_GE(backend.now, 1092) << "the final prompt waited its full minute";
}

TEST_F(MainMenuTest, AboutBoxShowsItsTextAndClosesOnAKey) {
    frame();
    // The About box closes before run_main_menu returns, so it can only be checked in a recorded
    // screen.
    ScreenRecorder::install();
    short_menu_start_item = 4;
    // Starting on item 4 shows that the hot key 'a' picks About by itself. Afterwards the start
    // item becomes About's tag, 1.
    keys({key_for_char('a')});
    // The pause gives the kit an idle wait with the box shown, which the recorder captures before
    // SPACE closes it.
    pause(3);
    keys({keys::SPACE});
    EXPECT_EQ(run(run_main_menu), SCRIPT_EXHAUSTED);

    const ScreenShot *about = ScreenRecorder::first_with("[ About VORN ]");
    ASSERT_NE(about, nullptr);
    EXPECT_NE(about->row(7).find("[ About VORN ]"), std::string::npos);
    EXPECT_NE(about->row(8).find("VORN(tm)"), std::string::npos);
    EXPECT_NE(about->row(8).find("Version 5.5"), std::string::npos);
    EXPECT_EQ(about->text_at(21, 62, 13), "Press any key");
    EXPECT_EQ(about->attr_at(21, 62), 0x9C);
    EXPECT_EQ(about->attr_at(8, 3), 0x1B);
    EXPECT_EQ(about->attr_at(8 + 5, 40), 0x1F) << "text lines in bright white";

    // Closed by the key; back in the short menu with the bar on About.
    EXPECT_EQ(short_menu_start_item, 1);
    EXPECT_EQ(row(7).find("About VORN"), std::string::npos);
    EXPECT_EQ(bar_row(13, SHORT_MENU_ITEMS, 30), 13);
}

TEST_F(MainMenuTest, AboutBoxGivesUpAfterAMinute) {
    frame();
    // ENTER selects the default start item, About; with no further key the box waits its 1092
    // ticks and closes before 18 more ticks pass.
    keys({keys::ENTER});
    EXPECT_EQ(run(run_main_menu), SCRIPT_EXHAUSTED);
    EXPECT_GE(backend.now, 1092);
    EXPECT_LT(backend.now, 1092 + 18);
    EXPECT_EQ(row(7).find("About VORN"), std::string::npos);
    EXPECT_EQ(text_at(13, 31, 10), "About VORN");
}

}  // namespace
}  // namespace vorn::test
