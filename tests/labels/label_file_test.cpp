// The label and import files: appending with CR LF, the DOS text reads
// (line ends, Ctrl-Z, pieces of long lines) and the fatal file errors.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "labels_fixture.h"
#include "platform/termination.h"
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
        // Only a regular file is a label file.
        {"label file is a device", [] { symlink("/dev/full", "VORN.LBL"); }, [] { open_label_file_append(); }, 6},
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

TEST_F(LabelFileTest, AppendingEndsTheFileCleanlyFirst) {
    // DOS editors leave a Ctrl-Z at the end, and a last line may lack its
    // line end: the new label must neither hide behind the one nor join the
    // other.
    struct Case {
        const char *name;
        std::string before;
        std::string kept;  // the old bytes as they stand before the new label
    };
    const Case cases[] = {
        {"clean", "a\r\n", "a\r\n"},
        {"LF only", "a\n", "a\n"},
        {"empty", "", ""},
        {"Ctrl-Z", "a\r\n\x1A", "a\r\n"},
        {"many Ctrl-Z", "a\r\n" + std::string(700, '\x1A'), "a\r\n"},
        {"only Ctrl-Z", "\x1A\x1A", ""},
        {"no line end", "a\r\nb", "a\r\nb\r\n"},
        {"no line end, then Ctrl-Z", "a\r\nb\x1A", "a\r\nb\r\n"},
        {"half a line end", "a\r\nb\r", "a\r\nb\r\n"},
        {"Ctrl-Z inside the last line", "a\x1A" "b", "a\x1A" "b\r\n"},
    };
    for (const Case &c : cases) {
        write_file("VORN.LBL", c.before);
        open_label_file_append();
        std::strcpy(record_buffer, "new\n");
        append_label_record();
        close_label_file();
        EXPECT_EQ(read_file("VORN.LBL"), c.kept + "new\r\n") << c.name;
    }
    // The label is one the reads see.
    write_file("VORN.LBL", "a\r\nb\x1A");
    open_label_file_append();
    std::strcpy(record_buffer, "new\n");
    append_label_record();
    close_label_file();
    EXPECT_EQ(read_all_records(), (std::vector<std::string>{"a\n", "b\n", "new\n"}));
}

TEST_F(LabelFileTest, FailedAppendCutsBackToTheLastWholeRecord) {
    // A disk that fills up in the middle of a label: the file must end with
    // the last whole label, never with part of one.
    const std::string old = "old\r\n";
    auto record = [](int i) { return std::string(100, char('a' + i)) + "\r\n"; };
    struct Case {
        const char *name;
        int appended;
        long limit;   // the disk is full at this size
        int kept;     // whole new records left
    };
    const Case cases[] = {
        {"first record cut", 1, 5 + 40, 0},
        {"third record cut", 5, 5 + 2 * 102 + 50, 2},
        {"full just after a record", 3, 5 + 102, 1},
    };
    for (const Case &c : cases) {
        reset_all_state();
        kit_start(backend);
        write_file("VORN.LBL", old);
        int code;
        {
            FileSizeLimit full(c.limit);
            code = run([&] {
                open_label_file_append();
                for (int i = 0; i < c.appended; ++i) {
                    std::string text = record(i);
                    text.erase(text.size() - 2);
                    std::strcpy(record_buffer, (text + "\n").c_str());
                    append_label_record();
                }
                close_label_file();
            });
        }
        EXPECT_EQ(code, 8) << c.name;
        std::string expected = old;
        for (int i = 0; i < c.kept; ++i) expected += record(i);
        EXPECT_EQ(read_file("VORN.LBL"), expected) << c.name;
        labels_reset_state();
    }
}

TEST_F(LabelFileTest, FileThatCannotBeEndedCleanlyIsNotOpened) {
    // A full disk leaves no room for the missing line end.
    write_file("VORN.LBL", "a\r\nb");
    {
        FileSizeLimit full(5);
        EXPECT_EQ(run(open_label_file_append), 6);
    }
    EXPECT_EQ(read_file("VORN.LBL"), "a\r\nb");
}

TEST_F(LabelFileTest, TerminatingSignalWritesOutTheWholeRecords) {
    // The program really ends here, by the signal, so it ends in a child.
    std::fflush(nullptr);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        open_label_file_append();
        for (const char *text : {"one\n", "two\n", "three\n"}) {
            std::strcpy(record_buffer, text);
            append_label_record();
        }
        note_termination_signal(SIGHUP);  // as the handler does
        end_if_signalled();
        _exit(99);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGHUP);
    EXPECT_EQ(read_file("VORN.LBL"), "one\r\ntwo\r\nthree\r\n");
}

TEST_F(LabelFileTest, OnlyARegularFileIsOpenedForAppending) {
    // A FIFO must neither hold the program nor take labels. The test keeps
    // its read end open, so that even a blocking open would return.
    ASSERT_EQ(mkfifo("VORN.LBL", 0644), 0);
    const int reader = ::open("VORN.LBL", O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(run(open_label_file_append), 6);
    char byte;
    EXPECT_LE(::read(reader, &byte, 1), 0) << "nothing went into the FIFO";
    ::close(reader);
}

}  // namespace
}  // namespace vorn::test
