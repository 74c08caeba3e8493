// The label file, the log import and the printer output without a screen:
// a failure comes back to the caller (the number of its file error, or a
// given-up print run) and the process goes on.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "config/config.h"
#include "labels/labels.h"
#include "logs/logs.h"
#include "printing/printing.h"
#include "scratch_dir.h"

namespace vorn {
namespace {

class CoreFileTest : public ::testing::Test {
protected:
    test::ScratchDir dir;

    // Resets label and option state and reloads the user lines, so no test starts with another's
    // open file or settings.
    void SetUp() override {
        labels_reset_state();
        options_reset_state();
        apply_option_values();
        load_user_lines();
    }
    void TearDown() override {
        (void)label_file_close();
        labels_reset_state();
    }

    // Binary mode keeps the CR LF pairs for exact comparison.
    static std::string contents(const char *name) {
        std::ifstream in(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(CoreFileTest, EachFailureComesBackAsItsFileError) {
    struct Case {
        const char *name;
        void (*prepare)();
        // Captureless lambdas convert to these plain function pointers.
        FileError (*operation)();
        FileError expected;
    } cases[] = {
        {"no file to read", [] {}, label_file_open_read, FileError::OPEN_READ},
        {"label file is a directory", [] { mkdir("VORN.LBL", 0755); }, label_file_open_append,
         FileError::OPEN_APPEND},
        {"label file is a device", [] { (void)symlink("/dev/null", "VORN.LBL"); }, label_file_open_read,
         FileError::OPEN_READ},
        {"append with no file open", [] {}, label_file_append, FileError::WRITE},
        {"close with no file open", [] {}, label_file_close, FileError::NONE},
    };
    for (const Case &c : cases) {
        test::ScratchDir own;  // every case in a directory of its own
        c.prepare();
        EXPECT_EQ(c.operation(), c.expected) << c.name;
        // Closing afterwards must give NONE in every case, so a failed call leaves no file open.
        EXPECT_EQ(label_file_close(), FileError::NONE) << c.name;
    }
}

// Neither a missing name nor a directory counts as a label file, and neither is an error.
TEST_F(CoreFileTest, ProbeTellsALabelFileFromNoneOrADirectory) {
    bool exists = true;
    EXPECT_EQ(probe_label_file(exists), FileError::NONE);
    EXPECT_FALSE(exists);
    mkdir("VORN.LBL", 0755);
    EXPECT_EQ(probe_label_file(exists), FileError::NONE);
    EXPECT_FALSE(exists);
    rmdir("VORN.LBL");
    std::ofstream("VORN.LBL") << "x\r\n";
    EXPECT_EQ(probe_label_file(exists), FileError::NONE);
    EXPECT_TRUE(exists);
}

TEST_F(CoreFileTest, RecordsGoOutWithDosLineEndsAndComeBackWithout) {
    ASSERT_EQ(label_file_open_append(), FileError::NONE);
    // Records are written ending in "\n"; the file holds CR LF and reading gives "\n" back.
    std::strcpy(record_buffer, "1ABC$one\n");
    ASSERT_EQ(label_file_append(), FileError::NONE);
    std::strcpy(record_buffer, "2DEF$two\n");
    ASSERT_EQ(label_file_append(), FileError::NONE);
    ASSERT_EQ(label_file_close(), FileError::NONE);
    EXPECT_EQ(contents("VORN.LBL"), "1ABC$one\r\n2DEF$two\r\n");

    ASSERT_EQ(label_file_open_read(), FileError::NONE);
    ASSERT_TRUE(read_label_record());
    EXPECT_STREQ(record_buffer, "1ABC$one\n");
    ASSERT_TRUE(read_label_record());
    EXPECT_STREQ(record_buffer, "2DEF$two\n");
    // A third read finds the end of the file.
    EXPECT_FALSE(read_label_record());
}

TEST_F(CoreFileTest, ImportStopsAtTheFirstLabelTheFileRefuses) {
    const char *log =
        "<CALL:5>G3ABC<QSO_DATE:8>20240101<TIME_ON:4>1200<BAND:3>20m<MODE:2>CW<EOR>\n"
        "<CALL:5>W1ABC<QSO_DATE:8>20240102<TIME_ON:4>1300<BAND:3>20m<MODE:2>CW<EOR>\n";
    std::ofstream("log.adi") << log;
    // A directory under the label file's name can be neither read nor appended to.
    mkdir("VORN.LBL", 0755);

    DuplicateIndex index;
    FileError indexed = FileError::NONE;
    // It reports the open error through the pointer and returns false.
    EXPECT_FALSE(index_label_file(index, &indexed));
    EXPECT_EQ(indexed, FileError::OPEN_READ);

    int fd = ::open("log.adi", O_RDONLY);
    ASSERT_GE(fd, 0);
    ByteSource source(fd);
    bool label_file_open = false;
    ImportCounts counts;
    std::FILE *messages = std::tmpfile();
    // The first record's label cannot be appended, and that open error ends the import at once.
    EXPECT_EQ(import_log(source, LogFormat::ADIF, "log.adi", {}, index, label_file_open, counts, messages),
              FileError::OPEN_APPEND);
    std::fclose(messages);
    ::close(fd);
    // Stays false because opening for the append failed.
    EXPECT_FALSE(label_file_open);
    EXPECT_EQ(counts.read, 1);  // the second record is never read
    EXPECT_EQ(counts.saved, 0);
}

TEST_F(CoreFileTest, APrinterErrorWithNobodyToAnswerEndsTheRun) {
    // A path inside a missing folder, so the printer output cannot open.
    setenv("VORN_LPT1", (dir.path() + "/no-such-folder/lpt1").c_str(), 1);
    printer_output_reset_state();
    begin_printer_run();
    send_to_printer("label\r\n");
    // With no screen to ask, the failure gives up the run.
    EXPECT_TRUE(print_aborted);
    end_printer_run();
    unsetenv("VORN_LPT1");
    // Clears the variable and the aborted state for later tests.
    printer_output_reset_state();
}

}  // namespace
}  // namespace vorn
