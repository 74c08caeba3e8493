// The label and import files: appending with CR LF, the DOS text reads
// (line ends, Ctrl-Z, pieces of long lines) and the fatal file errors.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "labels_fixture.h"
#include "screen/screen.h"

namespace vorn::test {
namespace {

using LabelFileTest = LabelsTest;

std::vector<std::string> read_all_records() {
    std::vector<std::string> reads;
    open_label_file_read();
    while (read_label_record()) reads.push_back(record_buffer);
    close_label_file();
    return reads;
}

std::vector<std::string> read_all_import_lines(int max) {
    std::vector<std::string> reads;
    char line[256];
    while (read_import_line(line, max)) reads.push_back(line);
    return reads;
}

TEST_F(LabelFileTest, AppendWritesCrLfAndClearsSorted) {
    write_file("VORN.LBL", "old\r\n");
    labels_sorted = true;
    open_label_file_append();
    std::strcpy(record_buffer, "first$line\n");
    append_label_record();
    EXPECT_FALSE(labels_sorted);
    std::strcpy(record_buffer, "second\n");
    append_label_record();
    close_label_file();
    EXPECT_EQ(read_file("VORN.LBL"), "old\r\nfirst$line\r\nsecond\r\n");
}

TEST_F(LabelFileTest, AppendCreatesTheFile) {
    open_label_file_append();
    compose(Contact{});
    append_label_record();
    close_label_file();
    const std::string bytes = read_file("VORN.LBL");
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    EXPECT_EQ(read_all_records(), std::vector<std::string>{std::string(record_buffer)});
}

TEST_F(LabelFileTest, FatalErrorDuringAnImportKeepsTheAppendedLabels) {
    // The program really ends here, so it ends in a child process.
    compose(Contact{});
    const std::string record = std::string(record_buffer, std::strlen(record_buffer) - 1) + "\r\n";
    std::fflush(nullptr);  // the child's exit must not repeat our pending output
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        kit_set_exit_handler(nullptr);
        open_label_file_append();
        append_label_record();
        append_label_record();
        fatal_error(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(read_file("VORN.LBL"), record + record);
}

TEST_F(LabelFileTest, ManyAppendsSurviveTheBuffer) {
    open_label_file_append();
    std::string expected;
    for (int i = 0; i < 2000; ++i) {
        std::snprintf(record_buffer, RECORD_BUFFER_SIZE, "%0100d\n", i);
        expected += std::string(record_buffer, 100) + "\r\n";
        append_label_record();
    }
    close_label_file();
    EXPECT_EQ(read_file("VORN.LBL"), expected);
}

TEST_F(LabelFileTest, DosTextReads) {
    const std::string l248(248, 'a'), l249(249, 'b'), l300(300, 'c');
    struct Case {
        const char *name;
        std::string bytes;
        std::vector<std::string> reads;
    };
    const Case cases[] = {
        {"empty", "", {}},
        {"cr lf", "one\r\ntwo\r\n", {"one\n", "two\n"}},
        {"lf", "one\ntwo\n", {"one\n", "two\n"}},
        {"no end", "one\r\ntwo", {"one\n", "two"}},
        {"lone cr", "a\rb\r\n\r", {"a\rb\n", "\r"}},
        {"empty lines", "\r\n\n", {"\n", "\n"}},
        {"ctrl-z", "one\r\ntw\x1Ao\r\nthree\r\n", {"one\n", "tw"}},
        {"ctrl-z first", "\x1A" "one\r\n", {}},
        {"248", l248 + "\r\n", {l248 + "\n"}},
        {"249", l249 + "\r\n", {l249, "\n"}},
        {"300", l300 + "\nx\n", {l300.substr(0, 249), l300.substr(249) + "\n", "x\n"}},
    };
    for (const Case &c : cases) {
        write_file("VORN.LBL", c.bytes);
        EXPECT_EQ(read_all_records(), c.reads) << c.name;
    }
}

TEST_F(LabelFileTest, ImportLinesOf99) {
    const std::string l150(150, 'q');
    write_file("LOG.RES", "short\r\n" + l150 + "\r\n" + std::string(99, 'r') + "\n" + std::string(198, 's') +
                              "\r\nlast\n");
    std::strcpy(import_file_name, "LOG.RES");
    open_import_file();
    ASSERT_FALSE(import_file_missing);
    // A line of exactly 99 characters (or 198) is one piece (or two): its line
    // end is not read as an empty line of its own.
    const std::vector<std::string> expected = {"short\n",          l150.substr(0, 99), l150.substr(99) + "\n",
                                               std::string(99, 'r'), std::string(99, 's'), std::string(99, 's'),
                                               "last\n"};
    EXPECT_EQ(read_all_import_lines(99), expected);
    rewind_import_file();
    EXPECT_EQ(read_all_import_lines(99), expected);
    close_import_file();
}

TEST_F(LabelFileTest, CrLfAcrossTheReadBuffer) {
    // The CR is the last byte of the first megabyte the reader takes in.
    std::string bytes;
    const std::string line = std::string(98, 'x') + "\r\n";
    while (bytes.size() + line.size() <= (1u << 20)) bytes += line;
    const std::size_t lines_before = bytes.size() / line.size();
    bytes += std::string((1u << 20) - bytes.size() - 1, 'y') + "\r\nlast\r\n";
    write_file("BIG.LOG", bytes);
    std::strcpy(import_file_name, "BIG.LOG");
    open_import_file();
    std::vector<std::string> reads = read_all_import_lines(99);
    close_import_file();
    ASSERT_EQ(reads.size(), lines_before + 2);
    EXPECT_EQ(reads[lines_before], std::string((1u << 20) - lines_before * line.size() - 1, 'y') + "\n");
    EXPECT_EQ(reads.back(), "last\n");
}

TEST_F(LabelFileTest, MissingImportFileIsNoError) {
    std::strcpy(import_file_name, "NONE.LOG");
    EXPECT_EQ(run(open_import_file), RAN_TO_END);
    EXPECT_TRUE(import_file_missing);
    mkdir("ADIR", 0755);
    std::strcpy(import_file_name, "ADIR");
    open_import_file();
    EXPECT_TRUE(import_file_missing);
    write_file("HERE.LOG", "x\n");
    std::strcpy(import_file_name, "HERE.LOG");
    open_import_file();
    EXPECT_FALSE(import_file_missing);
    close_import_file();
}

TEST_F(LabelFileTest, FatalFileErrors) {
    struct Case {
        const char *name;
        std::function<void()> setup;
        std::function<void()> action;
        int code;
    };
    // /dev/full refuses every write and /proc/self/mem fails every read at
    // offset 0, also for root.
    const Case cases[] = {
        {"no file to read", [] {}, [] { open_label_file_read(); }, 7},
        {"label file is a directory", [] { mkdir("VORN.LBL", 0755); }, [] { open_label_file_append(); }, 6},
        {"disk full", [] { symlink("/dev/full", "VORN.LBL"); },
         [] {
             open_label_file_append();
             std::strcpy(record_buffer, "record\n");
             append_label_record();
             close_label_file();
         },
         8},
        {"read error on the label file", [] { symlink("/proc/self/mem", "VORN.LBL"); },
         [] {
             open_label_file_read();
             while (read_label_record()) {
             }
             close_label_file();
         },
         9},
        {"read error on the import file", [] { std::strcpy(import_file_name, "/proc/self/mem"); },
         [] {
             open_import_file();
             char line[100];
             while (read_import_line(line, 99)) {
             }
             close_import_file();
         },
         10},
    };
    for (const Case &c : cases) {
        reset_all_state();
        kit_start(backend);
        unlink("VORN.LBL");
        rmdir("VORN.LBL");
        c.setup();
        EXPECT_EQ(run(c.action), c.code) << c.name;
    }
}

}  // namespace
}  // namespace vorn::test
