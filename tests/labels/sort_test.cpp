// Sort labels: the order, the backup, the progress row, and failures that
// must leave the label file as it was.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "labels_fixture.h"
#include "shell/shell.h"

namespace vorn::test {
namespace {

// Expected progress row at row 16 from column 4, 20 characters long: " Sorting " (9), five 0xDB
// bytes, then " done!" (6). The print-run test checks the same three pieces one by one on the live
// screen.
const std::string SORT_ROW = " Sorting \xDB\xDB\xDB\xDB\xDB done!";

class SortTest : public LabelsTest {
protected:
    // Records composed from call signs, in the order given.
    std::vector<std::string> records(std::initializer_list<const char *> calls) {
        // Builds one label-file line per call sign, in the order given. The last character that
        // compose returns is dropped and CR LF is appended, so each line ends the way lines in
        // VORN.LBL do.
        std::vector<std::string> out;
        for (const char *call : calls) {
            Contact c;
            c.call = call;
            std::string r = compose(c);
            r.pop_back();
            out.push_back(r + "\r\n");
        }
        return out;
    }
    // Concatenates the lines in order into the exact bytes of a label file.
    static std::string joined(const std::vector<std::string> &parts) {
        std::string s;
        for (const auto &p : parts) s += p;
        return s;
    }
};

TEST_F(SortTest, ReverseOrderedFileComesOutOrdered) {
    std::vector<std::string> sorted =
        records({"W6ABC", "W6ABC", "K6XYZ", "WA6ABC", "K0XYZ", "DL1ABC", "G3ABC", "RA3ABC", "UA3ABC", "4X4ABC"});
    // This is the test's own model of the order: it compares only the first 24 bytes and keeps
    // ties stable. The two identical W6ABC records are equal under it, so their relative order
    // does not matter.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const std::string &a, const std::string &b) { return a.compare(0, 24, b, 0, 24) < 0; });
    // The file is written in reverse of the expected order, so the sort has to move every record,
    // and the backup must keep this reversed text.
    const std::string original = joined({sorted.rbegin(), sorted.rend()});
    write_file("VORN.LBL", original);
    // The recorder is installed just before the run, so the last screenshot is the final screen of
    // this sort.
    ScreenRecorder::install();
    EXPECT_EQ(run(sort_labels), RAN_TO_END);

    EXPECT_EQ(read_file("VORN.LBL"), joined(sorted));
    EXPECT_EQ(read_file("VORN.BAK"), original);
    EXPECT_FALSE(file_exists("VORN.TMP"));
    EXPECT_TRUE(labels_sorted);
    EXPECT_FALSE(sort_failed);
    EXPECT_EQ(full_menu_start_item, 9);
    EXPECT_EQ(window_count(), 0);
    // On success the sort sounds two tones, with divisors 1500 and then 800. The failure tests
    // expect 1500 and then 2200, so only the second tone tells the two outcomes apart.
    EXPECT_EQ(tone_divisors(), (std::vector<int>{1500, 800}));
    ASSERT_FALSE(ScreenRecorder::all().empty());
    const ScreenShot &shown = ScreenRecorder::all().back();
    EXPECT_EQ(shown.text_at(16, 4, 20), SORT_ROW);
    EXPECT_EQ(shown.attr_at(16, 4), 0x4F);
    EXPECT_EQ(shown.attr_at(15, 3), 0x4F);
    // United States call areas first, calls with two digits last.
    EXPECT_EQ(read_file("VORN.LBL").substr(0, 13), "16ABC W$W6ABC");
    // 4X4ABC's record is the last one in the expected order, and its key begins "3      $".
    EXPECT_EQ(sorted.back().substr(0, 14), "3      $4X4ABC");
}

// The second sort backs up what the first sort wrote. VORN.BAK therefore holds the sorted text and
// no longer holds the original "b", "a" order.
TEST_F(SortTest, SortingTwiceBacksUpTheSortedFile) {
    write_file("VORN.LBL", "b\r\na\r\n");
    run(sort_labels);
    run(sort_labels);
    EXPECT_EQ(read_file("VORN.LBL"), "a\r\nb\r\n");
    EXPECT_EQ(read_file("VORN.BAK"), "a\r\nb\r\n");
}

// After a sort, appending to the label file must change VORN.LBL alone; VORN.BAK keeps the
// pre-sort text. The "c\n" placed in record_buffer arrives in the file as "c\r\n".
TEST_F(SortTest, BackupStaysApartFromTheLabelFile) {
    write_file("VORN.LBL", "b\r\na\r\n");
    ASSERT_TRUE(sort_label_file(nullptr));
    open_label_file_append();
    std::strcpy(record_buffer, "c\n");
    append_label_record();
    close_label_file();
    EXPECT_EQ(read_file("VORN.LBL"), "a\r\nb\r\nc\r\n");
    EXPECT_EQ(read_file("VORN.BAK"), "b\r\na\r\n");
}

TEST_F(SortTest, RecordsAreLines) {
    // The key is 24 bytes, so lines that share it differ only after the compared prefix. Those
    // lines must stay in file order (2, 1, 0), while "A" moves ahead of them.
    const std::string key(24, 'K');
    const std::string long_b(300, 'b'), long_a = std::string(299, 'a') + "z";
    struct Case {
        const char *name;
        std::string before;
        std::string after;
    };
    const Case cases[] = {
        {"empty file", "", ""},
        {"LF only and no last line end", "c\nb\r\na", "a\r\nb\r\nc\r\n"},
        {"equal keys keep their order", key + "2\r\n" + key + "1\r\nA\r\n" + key + "0\r\n",
         "A\r\n" + key + "2\r\n" + key + "1\r\n" + key + "0\r\n"},
        {"a prefix comes first", "ab\r\n\r\na\r\n", "\r\na\r\nab\r\n"},
        {"the end of a line comes before a NUL", std::string("a\0\r\na\r\n", 7), std::string("a\r\na\0\r\n", 7)},
        {"bytes compare unsigned", "\xE9x\r\nzz\r\n", "zz\r\n\xE9x\r\n"},
        {"long lines stay whole", long_b + "\r\n" + long_a + "\r\n", long_a + "\r\n" + long_b + "\r\n"},
        {"the text ends at trailing Ctrl-Z bytes", "b\r\na\r\n\x1A\x1A", "a\r\nb\r\n"},
        {"a lone CR belongs to the line", "b\rx\r\na\r\n", "a\r\nb\rx\r\n"},
    };
    for (const Case &c : cases) {
        write_file("VORN.LBL", c.before);
        // In every case the sort succeeds and the backup holds the input byte for byte, even when
        // that input is empty, uses bare LF, lacks a final line end or has trailing Ctrl-Z bytes.
        // Only the new VORN.LBL is normalised to CR LF lines, and no work file is left behind.
        EXPECT_TRUE(sort_label_file(nullptr)) << c.name;
        EXPECT_EQ(read_file("VORN.LBL"), c.after) << c.name;
        EXPECT_EQ(read_file("VORN.BAK"), c.before) << c.name;
        EXPECT_FALSE(file_exists("VORN.TMP")) << c.name;
    }
}

// When the sort is called from printing, its window stays open (count 1) with the progress row on
// the live screen, and no tone sounds.
TEST_F(SortTest, CalledFromPrintLeavesItsWindow) {
    write_file("VORN.LBL", "b\r\na\r\n");
    sort_called_from_print = true;
    EXPECT_EQ(run(sort_labels), RAN_TO_END);
    EXPECT_EQ(window_count(), 1);
    EXPECT_EQ(screen_text_at(16, 4, 9), " Sorting ");
    for (int c = 13; c < 18; ++c) EXPECT_EQ(char_at(16, c), 0xDB) << c;
    EXPECT_EQ(screen_text_at(16, 18, 6), " done!");
    EXPECT_TRUE(backend.tones.empty());
    EXPECT_TRUE(labels_sorted);
    EXPECT_FALSE(sort_failed);
    EXPECT_EQ(read_file("VORN.LBL"), "a\r\nb\r\n");
}

TEST_F(SortTest, FailureLeavesTheLabelFileAsItWas) {
    struct Case {
        const char *name;
        bool from_print;
        bool sorted_before;
    };
    const Case cases[] = {{"menu", false, false}, {"menu, sorted before", false, true}, {"print run", true, false}};
    const std::string original = "b\r\na\r\n";
    for (const Case &c : cases) {
        ScreenRecorder::install();
        // The tones are cleared for each case, so tone_divisors reports only this case's run.
        backend.tones.clear();
        write_file("VORN.LBL", original);
        // A directory in the way of the work file stops the sort, also for root.
        mkdir("VORN.TMP", 0755);
        sort_called_from_print = c.from_print;
        // Presetting labels_sorted shows that a failed sort leaves the flag as it found it: it is
        // neither set nor cleared.
        labels_sorted = c.sorted_before;
        // This second install, right before the run, keeps the screens recorded for this case to
        // this run alone.
        ScreenRecorder::install();
        EXPECT_EQ(run(sort_labels), RAN_TO_END) << c.name;
        EXPECT_EQ(read_file("VORN.LBL"), original) << c.name;
        EXPECT_TRUE(sort_failed) << c.name;
        EXPECT_EQ(labels_sorted, c.sorted_before) << c.name;
        // Unlike a successful print-run sort, a failure closes the window in every case, including
        // when called from printing.
        EXPECT_EQ(window_count(), 0) << c.name;
        EXPECT_EQ(tone_divisors(), (std::vector<int>{1500, 2200})) << c.name;
        ASSERT_FALSE(ScreenRecorder::all().empty()) << c.name;
        const ScreenShot &shown = ScreenRecorder::all().back();
        EXPECT_EQ(shown.text_at(15, 5, 20), "Sort failed, the    ") << c.name;
        EXPECT_EQ(shown.text_at(16, 5, 20), "label file was left ") << c.name;
        EXPECT_EQ(shown.text_at(17, 5, 20), "as it was.          ") << c.name;
        EXPECT_EQ(shown.attr_at(16, 5), 0x4F) << c.name;
        EXPECT_EQ(shown.attr_at(14, 3), 0x4F) << c.name;
        EXPECT_EQ(shown.text_at(16, 58, 13), "Press any key") << c.name;
        // The directory is removed so that the next case starts without the obstacle.
        rmdir("VORN.TMP");
    }
}

TEST_F(SortTest, ReadErrorChangesNothing) {
    // Every read of /proc/self/mem at offset 0 fails.
    symlink("/proc/self/mem", "VORN.LBL");
    // The read fails before anything is written: the link stays a link, and no work file or backup
    // appears.
    EXPECT_FALSE(sort_label_file(nullptr));
    struct stat st;
    ASSERT_EQ(lstat("VORN.LBL", &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_FALSE(file_exists("VORN.TMP"));
    EXPECT_FALSE(file_exists("VORN.BAK"));
}

TEST_F(SortTest, MissingLabelFileFails) {
    // With no label file the sort returns false and does not create one.
    EXPECT_FALSE(sort_label_file(nullptr));
    EXPECT_FALSE(file_exists("VORN.LBL"));
    EXPECT_FALSE(file_exists("VORN.TMP"));
}

TEST_F(SortTest, SortedFileKeepsItsPermissions) {
    write_file("VORN.LBL", "b\r\na\r\n");
    chmod("VORN.LBL", 0640);
    // The rewritten VORN.LBL must carry the original mode bits, 0640 here, not the default mode of
    // a new file.
    ASSERT_TRUE(sort_label_file(nullptr));
    struct stat st;
    ASSERT_EQ(stat("VORN.LBL", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(SortTest, RefusesRatherThanLoseOrTouchAnything) {
    // Each case leaves every file as it was: bytes after a Ctrl-Z that the
    // sort would drop, and names the sort would replace that are no
    // regular files.
    const std::string original = "b\r\na\r\n";
    struct Case {
        const char *name;
        std::string label_bytes;
        const char *fifo;       // made a FIFO, or null
        const char *directory;  // made a directory, or null
    };
    const Case cases[] = {
        {"a label after a Ctrl-Z", original + "\x1A" "c\r\n", nullptr, nullptr},
        {"a line end after a Ctrl-Z", "b\r\na\x1A\r\n", nullptr, nullptr},
        {"VORN.TMP is a FIFO", original, "VORN.TMP", nullptr},
        {"VORN.BAK is a FIFO", original, "VORN.BAK", nullptr},
        {"VORN.BAK is a directory", original, nullptr, "VORN.BAK"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        write_file("VORN.LBL", c.label_bytes);
        if (c.fifo) {
            ASSERT_EQ(mkfifo(c.fifo, 0644), 0);
        }
        if (c.directory) {
            ASSERT_EQ(mkdir(c.directory, 0755), 0);
        }
        ScreenRecorder::install();
        EXPECT_EQ(run(sort_labels), RAN_TO_END);
        EXPECT_TRUE(sort_failed);
        ASSERT_FALSE(ScreenRecorder::all().empty());
        EXPECT_EQ(ScreenRecorder::all().back().text_at(15, 5, 20), "Sort failed, the    ");
        // A refusal leaves the label bytes exactly as written, including everything after the
        // Ctrl-Z.
        EXPECT_EQ(read_file("VORN.LBL"), c.label_bytes);
        struct stat st;
        if (c.fifo) {
            ASSERT_EQ(lstat(c.fifo, &st), 0);
            EXPECT_TRUE(S_ISFIFO(st.st_mode));
            unlink(c.fifo);
        }
        if (c.directory) {
            ASSERT_EQ(lstat(c.directory, &st), 0);
            EXPECT_TRUE(S_ISDIR(st.st_mode));
            rmdir(c.directory);
        }
        // For the FIFO and directory cases these run after the cleanup above, so the sort must not
        // have left any other file under either name.
        EXPECT_FALSE(file_exists("VORN.TMP"));
        EXPECT_FALSE(file_exists("VORN.BAK"));
    }
}

TEST_F(SortTest, LabelFileThatIsAFifoIsNotSorted) {
    // The test holds the write end, so that even a blocking open returns.
    ASSERT_EQ(mkfifo("VORN.LBL", 0644), 0);
    // Without another open end, opening the FIFO for reading could wait forever; holding one open
    // here lets sort_label_file return and report false.
    const int writer = ::open("VORN.LBL", O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    EXPECT_FALSE(sort_label_file(nullptr));
    struct stat st;
    ASSERT_EQ(lstat("VORN.LBL", &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_FALSE(file_exists("VORN.TMP"));
    EXPECT_FALSE(file_exists("VORN.BAK"));
    ::close(writer);
}

TEST_F(SortTest, SymlinkedLabelFileIsSortedWhereItPoints) {
    // The link stays a link, and the file it names holds the sorted labels:
    // the data never ends up split between two files.
    struct Case {
        const char *name;
        const char *link_to;
        // link_to is the text stored in the link, read from the link's own directory. target is
        // the same file named from the current directory.
        const char *target;      // the file, from the current directory
        const char *work_file;   // where a leftover work file would be
    };
    const Case cases[] = {
        {"into another directory", "store/labels.txt", "store/labels.txt", "store/VORN.TMP"},
        {"beside the link", "labels.txt", "labels.txt", "VORN.TMP"},
        {"through a second link", "hop", "store/labels.txt", "store/VORN.TMP"},
    };
    // Set up once for all cases: "hop" is a second link leading to store/labels.txt, used by the
    // third case.
    mkdir("store", 0755);
    symlink("store/labels.txt", "hop");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        write_file(c.target, "b\r\na\r\n");
        chmod(c.target, 0640);
        ASSERT_EQ(symlink(c.link_to, "VORN.LBL"), 0);
        ASSERT_TRUE(sort_label_file(nullptr));
        struct stat st;
        ASSERT_EQ(lstat("VORN.LBL", &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode));
        EXPECT_EQ(read_file(c.target), "a\r\nb\r\n");
        ASSERT_EQ(stat(c.target, &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0640u);
        // The backup is written beside the link in the current directory, not beside the file the
        // link points to.
        EXPECT_EQ(read_file("VORN.BAK"), "b\r\na\r\n");
        // A work file created next to the target, in store/ for two of the cases, must be gone
        // too.
        EXPECT_FALSE(file_exists(c.work_file));
        EXPECT_FALSE(file_exists("VORN.TMP"));
        // Removing the link, the backup and the target lets the next case's symlink call succeed
        // and start from an empty backup.
        unlink("VORN.LBL");
        unlink("VORN.BAK");
        unlink(c.target);
    }
}

}  // namespace
}  // namespace vorn::test
