// The test fixture: a fresh kit on the headless backend, every module's
// program-wide state back at its start, and a scratch current directory.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>

#include "kit/headless/headless.h"
#include "kit/kit.h"

namespace vorn::test {

// Thrown in place of leaving the process when the program ends.
struct ProgramExit {
    int code;
};

// Brings every module's program-wide state back to its start.
void reset_all_state();

// The time zone (TZ) for as long as the object lives; the old one after.
class ZoneForTest {
public:
    explicit ZoneForTest(const char *zone);
    ~ZoneForTest();
    ZoneForTest(const ZoneForTest &) = delete;
    ZoneForTest &operator=(const ZoneForTest &) = delete;

private:
    std::string old_;
    bool had_old_;
};

// Files this process writes stop growing at `bytes` for as long as the
// object lives, as on a full disk (also for root): the write that crosses
// the limit is cut short and the next fails.
class FileSizeLimit {
public:
    explicit FileSizeLimit(long bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    unsigned long old_soft_;
    void (*old_handler_)(int);
};

// The result of run(): how the code under test ended.
enum : int { RAN_TO_END = -1, SCRIPT_EXHAUSTED = -2 };

class KitTest : public ::testing::Test {
protected:
    HeadlessBackend backend;
    std::string work_dir;  // fresh, and the current directory during the test

    void SetUp() override;
    void TearDown() override;

    void keys(std::initializer_list<int> codes);
    void type(const char *text);
    void pause(int ticks) { backend.push_pause(ticks); }

    // Runs fn; returns RAN_TO_END, SCRIPT_EXHAUSTED, or the exit code when
    // the program ended (fatal_error, quit).
    int run(const std::function<void()> &fn);

    std::string row(int r) const { return screen_row_text(r); }
    std::string text_at(int r, int c, int len) const { return screen_text_at(r, c, len); }
    Attr attr_at(int r, int c) const { return screen_cell(r, c).attr; }
    unsigned char char_at(int r, int c) const { return screen_cell(r, c).ch; }

    // Writes a file in the work directory.
    void write_file(const std::string &name, const std::string &bytes) const;
    std::string read_file(const std::string &name) const;
    bool file_exists(const std::string &name) const;
};

}  // namespace vorn::test
