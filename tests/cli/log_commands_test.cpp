// `vorn import`, `count`, `sort` and `list` run as a user runs them: the
// program file in a scratch folder, exit status, stdout and stderr.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// status is -1 when the program did not exit normally.
struct Outcome {
    int status;
    std::string out, err;
};

class LogCommandsTest : public ::testing::Test {
protected:
    fs::path dir;

    void SetUp() override {
        // Each test gets a fresh folder, and TearDown removes it with everything in it.
        char tmpl[] = "/tmp/vorn-cli-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override { fs::remove_all(dir); }

    void write(const std::string &name, const std::string &bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }
    std::string read(const std::string &name) {
        std::ifstream in(dir / name, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void copy_fixture(const std::string &name) {
        fs::copy_file(fs::path(VORN_SOURCE_DIR) / "tests/logs/fixtures" / name, dir / name);
    }

    Outcome vorn(const std::string &arguments) {
        // cd makes the scratch folder the working directory, where the program keeps VORN.LBL.
        // LC_ALL=C fixes the locale and stdin is /dev/null. Both streams are captured in files,
        // which are read back and then deleted. The arguments go in unquoted, so the shell splits
        // them at blanks.
        std::string command = "cd '" + dir.string() + "' && LC_ALL=C '" + VORN_BINARY + "' " + arguments +
                              " >stdout.txt 2>stderr.txt </dev/null";
        int raw = std::system(command.c_str());
        Outcome o{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read("stdout.txt"), read("stderr.txt")};
        fs::remove(dir / "stdout.txt");
        fs::remove(dir / "stderr.txt");
        return o;
    }
};

// One complete ADIF record with call, date, time, band and mode, ended by EOR.
const char GOOD[] = "<CALL:5>G3ABC<QSO_DATE:8>20240101<TIME_ON:4>1200<BAND:3>20m<MODE:2>CW<EOR>\n";

TEST_F(LogCommandsTest, UsageErrorsExitWith2) {
    write("log.adi", GOOD);
    const struct {
        const char *arguments, *message;
    } cases[] = {
        {"import", "vorn: import: no log file given\n"},
        {"import --bogus log.adi", "vorn: import: unknown option '--bogus'\n"},
        {"import --since 2024-02-30 log.adi", "vorn: import: --since needs a date YYYY-MM-DD\n"},
        {"import --since log.adi", "vorn: import: --since needs a date YYYY-MM-DD\n"},
        {"import --please --thanks log.adi", "vorn: import: --please and --thanks exclude each other\n"},
        {"import missing.adi", "vorn: missing.adi: cannot be read\n"},
        {"count extra", "vorn: count: unexpected argument 'extra'\n"},
        {"list --call", "vorn: list: --call needs a call sign\n"},
        {"list W1AW", "vorn: list: unexpected argument 'W1AW'\n"},
    };
    for (const auto &c : cases) {
        Outcome o = vorn(c.arguments);
        EXPECT_EQ(o.status, 2) << c.arguments;
        // Only the start of stderr is compared exactly, because the usage text may follow the
        // first line.
        EXPECT_EQ(o.err.substr(0, std::string(c.message).size()), c.message) << c.arguments << "\n" << o.err;
    }
    // None of these usage errors may create a label file.
    EXPECT_FALSE(fs::exists(dir / "VORN.LBL"));
}

TEST_F(LogCommandsTest, HelpListsTheCommandsAndTheExitStatuses) {
    Outcome top = vorn("--help");
    EXPECT_EQ(top.status, 0);
    for (const char *line : {"vorn import [--please | --thanks] [--all] [--since YYYY-MM-DD] FILE...\n",
                             "vorn count\n", "vorn sort\n", "vorn list [--call CALL]\n"})
        EXPECT_NE(top.out.find(line), std::string::npos) << line;
    Outcome import = vorn("import --help");
    EXPECT_EQ(import.status, 0);
    EXPECT_NE(import.out.find("Exit status: 0 all read, 1 some records rejected, 2 usage error"), std::string::npos);
}

TEST_F(LogCommandsTest, ImportTwiceThenCountListAndSort) {
    copy_fixture("desklog_export.adi");
    copy_fixture("cqww_m2.log");
    Outcome first = vorn("import desklog_export.adi cqww_m2.log");
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.err, "");
    // For the first log, 9 read = 7 saved + 2 skipped; for the contest log, 4 read = 4 saved.
    EXPECT_EQ(first.out,
              "desklog_export.adi: 9 read, 7 labels saved, 0 duplicates, 2 skipped, 0 rejected\n"
              "cqww_m2.log: 4 read, 4 labels saved, 0 duplicates, 0 skipped, 0 rejected\n");
    const std::string labels = read("VORN.LBL");

    Outcome second = vorn("import --all desklog_export.adi cqww_m2.log");
    EXPECT_EQ(second.status, 0);
    // With --all, one of the two records skipped before is saved and one is still skipped; the
    // other seven match labels already in the file: 1 + 7 + 1 = 9.
    EXPECT_EQ(second.out,
              "desklog_export.adi: 9 read, 1 label saved, 7 duplicates, 1 skipped, 0 rejected\n"
              "cqww_m2.log: 4 read, 0 labels saved, 4 duplicates, 0 skipped, 0 rejected\n");
    // Import only appends, so the earlier file stays an unchanged prefix.
    EXPECT_EQ(read("VORN.LBL").substr(0, labels.size()), labels);

    Outcome count = vorn("count");
    EXPECT_EQ(count.status, 0);
    // 7 + 4 + 1 = 12 labels over both runs.
    EXPECT_EQ(count.out, "12\n");

    // The lower-case call still finds W1AW. Its label is one block of five lines, each ended by a
    // newline.
    Outcome list = vorn("list --call w1aw");
    EXPECT_EQ(list.status, 0);
    EXPECT_EQ(list.out.substr(0, list.out.find('\n') + 1), "* *  W1AW  * *\n");
    EXPECT_NE(list.out.find("\n17-Mar-2024 at 2359 UTC.  Your signal was -05 dB\nThanks QSL"), std::string::npos);
    EXPECT_EQ(std::count(list.out.begin(), list.out.end(), '\n'), 5);
    // A manager's label shows for the station's call too.
    EXPECT_EQ(vorn("list --call ZL9HR").out.substr(0, 15), "* *  M0OXO  * *");
    const std::string all = vorn("list").out;
    // Twelve blocks of five lines, with eleven blank lines between them, give 60 + 11 = 71
    // newlines.
    EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 12 * 6 - 1);  // blocks of five lines, a blank between

    Outcome sort = vorn("sort");
    EXPECT_EQ(sort.status, 0) << sort.err;
    const std::string before = read("VORN.BAK"), sorted = read("VORN.LBL");
    // The sort keeps its input as VORN.BAK; the sorted file has the same size but a different
    // order.
    EXPECT_EQ(before.substr(0, labels.size()), labels);  // the backup is the unsorted file
    EXPECT_EQ(sorted.size(), before.size());
    EXPECT_NE(sorted, before);
    EXPECT_EQ(sorted.substr(0, 8), "11ABC K$");  // the United States first
    // Sorting neither adds nor drops labels.
    EXPECT_EQ(vorn("count").out, "12\n");
}

TEST_F(LogCommandsTest, RejectedRecordsAreListedAndExitWith1) {
    // Record 1 lacks CALL, record 2 is GOOD and record 3 has an impossible time; only record 2 is
    // saved.
    write("mixed.adi", std::string("<QSO_DATE:8>20240101<TIME_ON:4>1200<BAND:3>20m<MODE:2>CW<EOR>\n") + GOOD +
                           "<CALL:5>W1ABC<QSO_DATE:8>20240101<TIME_ON:4>9999<BAND:3>20m<MODE:2>CW<EOR>\n");
    write("notes.txt", "just some notes\n");
    Outcome o = vorn("import mixed.adi notes.txt");
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err,
              "vorn: mixed.adi: record 1: no CALL\n"
              "vorn: mixed.adi: record 3 (W1ABC): TIME_ON '9999' is not HHMM or HHMMSS\n"
              "vorn: notes.txt: neither an ADIF log nor a Cabrillo log (START-OF-LOG:)\n");
    // notes.txt is refused as a whole: it gets an error line but no summary line on stdout. The
    // status is 1 because some records were rejected, as the import help states.
    EXPECT_EQ(o.out, "mixed.adi: 3 read, 1 label saved, 0 duplicates, 0 skipped, 2 rejected\n");
    EXPECT_EQ(vorn("count").out, "1\n");
}

TEST_F(LogCommandsTest, NoLabelFileIsNoLabels) {
    EXPECT_EQ(vorn("count").out, "0\n");
    Outcome list = vorn("list");
    EXPECT_EQ(list.status, 0);
    EXPECT_EQ(list.out, "");
    // With no label file, sort succeeds and writes neither VORN.LBL nor a backup.
    EXPECT_EQ(vorn("sort").status, 0);
    EXPECT_FALSE(fs::exists(dir / "VORN.LBL"));
    EXPECT_FALSE(fs::exists(dir / "VORN.BAK"));
}

// As in the menus, a VORN.LBL that is not a regular file is no label file:
// never opened (a FIFO would hang the read), never sorted or replaced.
TEST_F(LogCommandsTest, AFifoOrADirectoryIsNoLabelFile) {
    // Both shapes run in the same folder, and VORN.LBL is removed at the end of each pass.
    for (bool fifo : {true, false}) {
        SCOPED_TRACE(fifo ? "FIFO" : "directory");
        if (fifo) {
            ASSERT_EQ(mkfifo((dir / "VORN.LBL").c_str(), 0644), 0);
        } else {
            fs::create_directory(dir / "VORN.LBL");
        }
        Outcome count = vorn("count");
        EXPECT_EQ(count.status, 0);
        EXPECT_EQ(count.out, "0\n");
        Outcome list = vorn("list");
        EXPECT_EQ(list.status, 0);
        EXPECT_EQ(list.out, "");
        EXPECT_EQ(vorn("sort").status, 0);
        // Unlike count, list and sort, print refuses with status 2 and writes no PDF.
        Outcome print = vorn("print --pdf a.pdf");
        EXPECT_EQ(print.status, 2);
        EXPECT_EQ(print.err, "vorn: print: VORN.LBL is not a label file (not a regular file)\n");
        // The FIFO or directory is left in place, of the same kind as before.
        EXPECT_EQ(fs::is_fifo(dir / "VORN.LBL"), fifo);
        EXPECT_EQ(fs::is_directory(dir / "VORN.LBL"), !fifo);
        EXPECT_FALSE(fs::exists(dir / "VORN.BAK"));
        EXPECT_FALSE(fs::exists(dir / "a.pdf"));
        fs::remove(dir / "VORN.LBL");
    }
}

TEST_F(LogCommandsTest, FileErrorsEndWithTheirCodeOnStderr) {
    write("log.adi", GOOD);
    // A label file that cannot be opened to look for duplicates: file error 7.
    fs::create_directory(dir / "VORN.LBL");
    Outcome failed = vorn("import log.adi");
    EXPECT_EQ(failed.status, 7);
    EXPECT_EQ(failed.err, "vorn: File error 07, check all VORN files and check your drives.\n");
    fs::remove(dir / "VORN.LBL");

    // One that cannot be created for appending: file error 6.
    fs::create_symlink(dir / "gone" / "VORN.LBL", dir / "VORN.LBL");
    Outcome import = vorn("import log.adi");
    EXPECT_EQ(import.status, 6);
    EXPECT_EQ(import.err, "vorn: File error 06, check all VORN files and check your drives.\n");
}

TEST_F(LogCommandsTest, AFailedSortExitsWith1AndKeepsTheFile) {
    write("VORN.LBL", "2G 3ABC$G3ABC$a$b$c$d\r\n11ABC K$K1ABC$a$b$c$d\r\n");
    fs::create_directory(dir / "VORN.TMP");  // the sort cannot write its work file
    Outcome sort = vorn("sort");
    EXPECT_EQ(sort.status, 1);
    EXPECT_EQ(sort.err, "vorn: sort: the sort failed; VORN.LBL is unchanged\n");
    // After a failed sort the label file keeps its exact bytes, line ends included.
    EXPECT_EQ(read("VORN.LBL"), "2G 3ABC$G3ABC$a$b$c$d\r\n11ABC K$K1ABC$a$b$c$d\r\n");
}

}  // namespace
