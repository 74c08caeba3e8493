// The Count labels and Delete VORN.LBL commands as the user sees them.
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "labels_fixture.h"
#include "shell/shell.h"

namespace vorn::test {
namespace {

// Tone divisors expected in the order they were played, compared with tone_divisors(). The yes
// path expects the two tones the question plays in AnythingButYesKeepsTheFiles, followed by the
// NOTICE pair.
const std::vector<int> NOTICE = {1500, 800};
const std::vector<int> ERROR_THEN_NOTICE = {1500, 2200, 1500, 800};

using CountTest = LabelsTest;

// Repeats line n times; a count of zero or less gives an empty string. For example, lines(99,
// "rec\r\n") is 495 bytes.
std::string lines(int n, const std::string &line) {
    std::string s;
    for (int i = 0; i < n; ++i) s += line;
    return s;
}

// The command counts reads, not lines. The 300-character line comes back in two reads, so it shows
// as 2.
TEST_F(CountTest, ShowsTheNumberOfReads) {
    struct Case {
        const char *name;
        std::string bytes;
        const char *shown;  // the count window's interior row, columns 6 to 9
    };
    const Case cases[] = {
        {"empty", "", " 0  "},
        {"99", lines(99, "rec\r\n"), " 99 "},
        {"100", lines(100, "rec\r\n"), "100 "},
        {"1000, LF only", lines(1000, "rec\n"), "1000"},
        {"long line in two reads", std::string(300, 'x') + "\r\n", " 2  "},
    };
    // SetUp runs once for the whole loop, so each case resets the recorder, the tones and the
    // start item itself.
    for (const Case &c : cases) {
        ScreenRecorder::install();
        backend.tones.clear();
        // Starting at 1 lets the check below show that the command moved the full menu's start
        // item to 2.
        full_menu_start_item = 1;
        write_file("VORN.LBL", c.bytes);
        ScreenRecorder::install();
        EXPECT_EQ(run(count_labels), RAN_TO_END) << c.name;
        ASSERT_FALSE(ScreenRecorder::all().empty()) << c.name;
        const ScreenShot &shown = ScreenRecorder::all().back();  // the "Press any key" wait
        // The count sits in a four-column field. Counts of one or two digits gain a leading blank:
        // 0 shows as " 0  " and 99 as " 99 ". A count of 1000 fills all four columns.
        EXPECT_EQ(shown.text_at(16, 13, 4), c.shown) << c.name;
        EXPECT_NE(shown.text_at(15, 7, 16).find("[ Labels ]"), std::string::npos) << c.name;
        EXPECT_EQ(shown.attr_at(16, 14), 0x74) << c.name;
        EXPECT_EQ(shown.attr_at(15, 6), 0x74) << c.name;
        EXPECT_EQ(shown.text_at(16, 58, 13), "Press any key") << c.name;
        EXPECT_EQ(full_menu_start_item, 2) << c.name;
        EXPECT_EQ(tone_divisors(), NOTICE) << c.name;
        // Every window the command opened is closed again before it returns.
        EXPECT_EQ(window_count(), 0) << c.name;
    }
}

// No VORN.LBL is written here, so the run ends with code 7 instead of RAN_TO_END.
TEST_F(CountTest, MissingFileIsFatal) { EXPECT_EQ(run(count_labels), 7); }

// Both files exist, the presence flag is set and both start items are 1, so each test sees exactly
// what the command changes.
class DeleteTest : public LabelsTest {
protected:
    void SetUp() override {
        LabelsTest::SetUp();
        write_file("VORN.LBL", "label\r\n");
        write_file("VORN.BAK", "backup\r\n");
        label_file_present = 1;
        full_menu_start_item = 1;
        short_menu_start_item = 1;
        ScreenRecorder::install();
    }
};

TEST_F(DeleteTest, AnythingButYesKeepsTheFiles) {
    struct Case {
        const char *name;
        int key;
    };
    const Case cases[] = {
        {"Enter", keys::ENTER}, {"N", key_for_char('N')}, {"n", key_for_char('n')}, {"Esc", keys::ESC}};
    for (const Case &c : cases) {
        ScreenRecorder::install();
        backend.tones.clear();
        // The 'x' is read but does not answer the question, so the case key is the one that
        // decides.
        keys({key_for_char('x'), c.key});  // other keys are ignored
        EXPECT_EQ(run(delete_label_file), RAN_TO_END) << c.name;
        EXPECT_EQ(read_file("VORN.LBL"), "label\r\n") << c.name;
        EXPECT_EQ(read_file("VORN.BAK"), "backup\r\n") << c.name;
        EXPECT_EQ(label_file_present, 1) << c.name;
        // On a refusal the full menu's start item becomes 3 and the short menu's becomes 2.
        EXPECT_EQ(full_menu_start_item, 3) << c.name;
        EXPECT_EQ(short_menu_start_item, 2) << c.name;
        EXPECT_EQ(window_count(), 0) << c.name;
        EXPECT_EQ(tone_divisors(), (std::vector<int>{1500, 2200})) << c.name;
        // The question, with the cursor on the N.
        ASSERT_FALSE(ScreenRecorder::all().empty());
        // The first shot is the question before any key answers it. The cursor column is traced as
        // follows: the text starts at column 5, and 'N' is its 18th character, so 5 + 17 = 22.
        const ScreenShot &asked = ScreenRecorder::all().front();
        EXPECT_EQ(asked.text_at(13, 5, 19), "Delete VORN.LBL... ") << c.name;
        EXPECT_EQ(asked.text_at(14, 5, 19), "are you sure? [y/N]") << c.name;
        EXPECT_EQ(asked.attr_at(14, 5), 0x74) << c.name;
        EXPECT_EQ(asked.cursor_row, 14) << c.name;
        EXPECT_EQ(asked.cursor_col, 22) << c.name;
    }
}

// A lower-case 'y' removes both files and clears label_file_present. The last shot shows the
// answer as [Yes] and the deletion message at row 19.
TEST_F(DeleteTest, YesDeletesBothFiles) {
    keys({key_for_char('y')});
    EXPECT_EQ(run(delete_label_file), RAN_TO_END);
    EXPECT_FALSE(file_exists("VORN.LBL"));
    EXPECT_FALSE(file_exists("VORN.BAK"));
    EXPECT_EQ(label_file_present, 0);
    EXPECT_EQ(short_menu_start_item, 2);
    EXPECT_EQ(window_count(), 0);
    EXPECT_EQ(tone_divisors(), ERROR_THEN_NOTICE);
    ASSERT_FALSE(ScreenRecorder::all().empty());
    const ScreenShot &done = ScreenRecorder::all().back();
    EXPECT_EQ(done.text_at(14, 5, 19), "are you sure? [Yes]");
    EXPECT_EQ(done.text_at(19, 5, 20), "VORN.LBL was deleted");
    EXPECT_EQ(done.attr_at(19, 5), 0x6E);
    EXPECT_EQ(done.attr_at(18, 3), 0x6E);
}

// Neither file exists, and an upper-case 'Y' is also a yes. The command still reports the deletion
// and clears the flag without a fatal error.
TEST_F(DeleteTest, YesWithoutFilesStillReportsDeleted) {
    unlink("VORN.LBL");
    unlink("VORN.BAK");
    keys({key_for_char('Y')});
    EXPECT_EQ(run(delete_label_file), RAN_TO_END);
    EXPECT_EQ(label_file_present, 0);
    EXPECT_EQ(ScreenRecorder::all().back().text_at(19, 5, 20), "VORN.LBL was deleted");
}

TEST_F(DeleteTest, YesDeletesOnlyRegularFiles) {
    // A FIFO or a directory of the same name is not the user's labels.
    struct Case {
        const char *name;
        void (*make)(const char *);
    };
    // The regular VORN.BAK from SetUp is unlinked first, so mkfifo or mkdir can create the odd
    // file under the same name.
    const Case cases[] = {
        {"FIFO", [](const char *name) { mkfifo(name, 0644); }},
        {"directory", [](const char *name) { mkdir(name, 0755); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        write_file("VORN.LBL", "label\r\n");
        unlink("VORN.BAK");
        c.make("VORN.BAK");
        keys({key_for_char('y')});
        EXPECT_EQ(run(delete_label_file), RAN_TO_END);
        EXPECT_FALSE(file_exists("VORN.LBL"));
        struct stat st;
        // lstat succeeding shows that VORN.BAK was left in place. Because lstat does not follow
        // links, it is the same FIFO or directory that was made.
        ASSERT_EQ(lstat("VORN.BAK", &st), 0);
        EXPECT_FALSE(S_ISREG(st.st_mode));
        EXPECT_EQ(ScreenRecorder::all().back().text_at(19, 5, 20), "VORN.LBL was deleted");
        // Only one of these two calls succeeds, depending on the kind of file. Calling both leaves
        // no VORN.BAK for the next case.
        unlink("VORN.BAK");
        rmdir("VORN.BAK");
    }
}

}  // namespace
}  // namespace vorn::test
