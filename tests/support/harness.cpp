/*
 * The test fixture's setup and teardown. SetUp makes a fresh /tmp directory and changes into it,
 * resets all program-wide state, installs an exit handler that throws ProgramExit, and starts the
 * kit on the headless backend; TearDown undoes this in reverse order. run() turns the program's
 * ways of ending into return codes, and the file helpers work on paths under work_dir. ZoneForTest
 * and FileSizeLimit change a process setting for their lifetime and restore it in their
 * destructors.
 */
#include "harness.h"

#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "config/config.h"
#include "config/config_screens.h"
#include "entry/entry.h"
#include "import/import.h"
#include "import/import_menu.h"
#include "labels/label_commands.h"
#include "labels/labels.h"
#include "platform/speaker.h"
#include "platform/termination.h"
#include "printing/print_screens.h"
#include "printing/printing.h"
#include "screen/screen.h"
#include "shell/shell.h"

namespace vorn::test {

namespace {
// Set by SetUp and read by TearDown.
std::string original_dir;

// The kit's exit handler; throwing lets program end unwind to run(), which returns the code.
[[noreturn]] void throw_exit(int code) { throw ProgramExit{code}; }
}  // namespace

void reset_all_state() {
    termination_reset_state();  // the kit acts on a pending signal at every frame
    kit_reset();
    // Every owner's program-wide values, each back to its start in one go.
    session = {};
    frame = {};
    screen_state = {};
    entry = {};
    import_menu = {};
    import_lines = {};
    label_commands = {};
    save_state = {};
    // What holds more than values: the open files, the settings block, the
    // printer ports and the sound device.
    labels_reset_state();
    options_reset_state();
    printer_output_reset_state();
    use_printer_screens();
    speaker_reset_state();
}

ZoneForTest::ZoneForTest(const char *zone) {
    // The old value is copied into old_ before setenv changes the variable; tzset makes the time
    // functions use the new zone.
    const char *old = std::getenv("TZ");
    had_old_ = old != nullptr;
    if (had_old_) old_ = old;
    setenv("TZ", zone, 1);
    tzset();
}

ZoneForTest::~ZoneForTest() {
    // When no TZ was set before, it is removed rather than set to some value.
    if (had_old_)
        setenv("TZ", old_.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

FileSizeLimit::FileSizeLimit(long bytes) {
    struct rlimit limit;
    // Only the soft limit changes; the hard limit stays, so a size above it makes setrlimit fail
    // and the EXPECT report it.
    getrlimit(RLIMIT_FSIZE, &limit);
    old_soft_ = limit.rlim_cur;
    limit.rlim_cur = static_cast<rlim_t>(bytes);
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    // By default SIGXFSZ ends the process; ignoring it makes the write fail with an error instead.
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);  // a failed write, not an ended process
}

FileSizeLimit::~FileSizeLimit() {
    struct rlimit limit;
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = static_cast<rlim_t>(old_soft_);
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, old_handler_);
}

void KitTest::SetUp() {
    char cwd[4096];
    // If getcwd fails, TearDown returns to "/".
    original_dir = getcwd(cwd, sizeof cwd) ? cwd : "/";
    char tmpl[] = "/tmp/vorn-test-XXXXXX";
    // mkdtemp fills in the X's of tmpl in place and returns it.
    char *dir = mkdtemp(tmpl);
    ASSERT_NE(dir, nullptr);
    work_dir = dir;
    ASSERT_EQ(chdir(dir), 0);
    reset_all_state();
    // The handler is in place before the kit starts.
    kit_set_exit_handler(throw_exit);
    kit_start(backend);
}

void KitTest::TearDown() {
    // The kit is stopped before the directory is left. remove_all takes an error_code, so a failed
    // cleanup is silent.
    kit_stop();
    kit_set_exit_handler(nullptr);
    if (chdir(original_dir.c_str()) != 0) {
        ADD_FAILURE() << "cannot return to " << original_dir;
    }
    std::error_code ec;
    std::filesystem::remove_all(work_dir, ec);
}

void KitTest::keys(std::initializer_list<int> codes) {
    for (int k : codes) backend.push_key(k);
}

void KitTest::type(const char *text) { backend.push_text(text); }

// Any other exception passes through to the test framework.
int KitTest::run(const std::function<void()> &fn) {
    try {
        fn();
        return RAN_TO_END;
    } catch (const ProgramExit &e) {
        return e.code;
    } catch (const ScriptExhausted &) {
        return SCRIPT_EXHAUSTED;
    }
}

void KitTest::write_file(const std::string &name, const std::string &bytes) const {
    // Binary mode keeps bytes such as "\r\n" exact, and the absolute path works even after the
    // code under test changes directory.
    std::ofstream out(work_dir + "/" + name, std::ios::binary);
    out << bytes;
}

std::string KitTest::read_file(const std::string &name) const {
    std::ifstream in(work_dir + "/" + name, std::ios::binary);
    std::stringstream ss;
    // A missing file reads as an empty string.
    ss << in.rdbuf();
    return ss.str();
}

bool KitTest::file_exists(const std::string &name) const {
    return std::filesystem::exists(work_dir + "/" + name);
}

}  // namespace vorn::test
