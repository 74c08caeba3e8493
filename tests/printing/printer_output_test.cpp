// send_to_printer, its status test and error window, and hp_page_setup.
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>

#include "print_support.h"

namespace vorn::test {
namespace {

// Each test in this fixture runs against the ScriptedPort double: bytes land in scripted.taken,
// and refusals come from scripted.failures, keyed by how many bytes were already taken.
class PrinterOutputTest : public PrintTest {
protected:
    void SetUp() override {
        PrintTest::SetUp();
        // This must follow PrintTest::SetUp, which clears scripted and selects printer 'E'; from
        // here on every run opens make_scripted_port instead of a real port.
        use_scripted_port();
    }
};

// Each status is judged twice: directly by printer_status_failed, and through send_to_printer,
// where only a failing status should open the error window.
TEST_F(PrinterOutputTest, StatusBytesThatFailAByte) {
    struct Case {
        int status;
        bool fails;
    } cases[] = {{0x90, false}, {0xD0, false}, {0x12, false}, {0x01, true},
                 {0x08, true},  {0x20, true},  {0x29, true},  {0x02, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status);
        // Reset per case so attempts and taken count only this case.
        scripted = ScriptedPortState{};
        backend.tones.clear();
        EXPECT_EQ(printer_status_failed(c.status), c.fails);
        // Through the whole road: a failed status brings up the window.
        scripted.failures[0] = {c.status};
        // Only a failing status opens the window, so only then is a key queued; Esc answers it by
        // aborting.
        if (c.fails) keys({keys::ESC});
        ASSERT_EQ(run([] { send_to_printer("A"); }), RAN_TO_END);
        EXPECT_EQ(print_aborted, c.fails);
        EXPECT_EQ(error_beeps(), c.fails ? 1 : 0);
        EXPECT_EQ(scripted.attempts, 1);
        EXPECT_EQ(window_count(), 0);
    }
}

// Copies of the window's attributes and its five interior rows, taken while it is up, because it
// is closed again before run returns.
struct ErrorWindowLook {
    Attr border = 0, text = 0;
    std::string lines[5];
};
ErrorWindowLook error_window;

// Idle hook: ignores every screen until row 14, column 56 shows the title, then records the border
// cell at (13,54), the text attribute and rows 14 to 18.
void capture_error_window() {
    if (screen_text_at(14, 56, 19) != "Printer error - fix") return;
    error_window.border = screen_cell(13, 54).attr;
    error_window.text = screen_cell(14, 56).attr;
    for (int i = 0; i < 5; ++i) error_window.lines[i] = screen_text_at(14 + i, 56, 19);
}

TEST_F(PrinterOutputTest, TheErrorWindowAndItsRetry) {
    error_window = ErrorWindowLook{};
    set_idle_hook(capture_error_window);
    // Trace: A and B take one attempt each; C fails with TIMED_OUT (window, ENTER retries), then
    // PAPER_OUT (window, 'x' retries), then is taken; D and E take one each, so 2+3+2 = 7 attempts
    // and two error beeps.
    scripted.failures[2] = {PRINTER_TIMED_OUT, PRINTER_PAPER_OUT};
    keys({keys::ENTER, key_for_char('x')});
    ASSERT_EQ(run([] { send_to_printer("ABCDE"); }), RAN_TO_END);
    EXPECT_EQ(scripted.taken, "ABCDE");  // the bytes before the failed one are not repeated
    EXPECT_EQ(scripted.attempts, 7);
    EXPECT_FALSE(print_aborted);
    EXPECT_EQ(error_beeps(), 2);
    EXPECT_EQ(error_window.border, 0xCF);
    EXPECT_EQ(error_window.text, 0x4F);
    const char *expected[5] = {"Printer error - fix", "problem and press  ", "any key to continue", "or <Esc> to return ",
                               "to main menu!      "};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(error_window.lines[i], expected[i]);
    EXPECT_EQ(window_count(), 0);
}

TEST_F(PrinterOutputTest, EscAbandonsTheRestOfTheTextAndTheNextSendStartsClear) {
    // Byte 2 ('C') fails once; Esc abandons it, so C, D and E are never offered and taken stays
    // "AB".
    scripted.failures[2] = {PRINTER_IO_ERROR};
    keys({keys::ESC});
    ASSERT_EQ(run([] { send_to_printer("ABCDE"); }), RAN_TO_END);
    EXPECT_EQ(scripted.taken, "AB");
    EXPECT_TRUE(print_aborted);
    // The failure list for index 2 is already empty, so 'F', offered when two bytes are taken,
    // goes through, and print_aborted is cleared for the new send.
    ASSERT_EQ(run([] { send_to_printer("F"); }), RAN_TO_END);
    EXPECT_FALSE(print_aborted);
    EXPECT_EQ(scripted.taken, "ABF");
}

// For the laser choices, hp_page_setup sends PAGE_SETUP_1 and then a series-specific tail, and
// leaves the matching font in line1_font; '3' and '4' share the series-3 strings.
TEST_F(PrinterOutputTest, PageSetupPerSeries) {
    struct Case {
        char choice;
        std::string second, font;
    } cases[] = {{'2', PAGE_SETUP_2_SERIES2, FONT_SERIES2},
                 {'3', PAGE_SETUP_2_SERIES3, FONT_SERIES3},
                 {'4', PAGE_SETUP_2_SERIES3, FONT_SERIES3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.choice);
        scripted = ScriptedPortState{};
        set_printer(c.choice, false, 0);
        ASSERT_TRUE(printer_is_laser());
        ASSERT_EQ(run(hp_page_setup), RAN_TO_END);
        EXPECT_EQ(scripted.taken, PAGE_SETUP_1 + c.second);
        EXPECT_EQ(std::string(line1_font), c.font);
    }
    for (char other : {'E', 'I', 'X'}) {
        set_printer(other, false, 0);
        EXPECT_FALSE(printer_is_laser()) << other;
    }
}

TEST_F(PrinterOutputTest, PageSetupStopsAtAnAbort) {
    set_printer('2', false, 0);
    // Five bytes of PAGE_SETUP_1 are taken before byte 5 times out; after Esc, the setup goes no
    // further and line1_font stays empty.
    scripted.failures[5] = {PRINTER_TIMED_OUT};
    keys({keys::ESC});
    ASSERT_EQ(run(hp_page_setup), RAN_TO_END);
    EXPECT_TRUE(print_aborted);
    EXPECT_EQ(scripted.taken, PAGE_SETUP_1.substr(0, 5));
    EXPECT_STREQ(line1_font, "");
}

TEST_F(PrinterOutputTest, TheLptOptionChoosesThePort) {
    // A null factory brings back the real ports; printer_port 2 makes VORN_LPT3 the target, so
    // lpt1.out from SetUp must stay empty.
    set_printer_port_factory(nullptr);
    setenv("VORN_LPT3", (work_dir + "/lpt3.out").c_str(), 1);
    printer_port = 2;
    ASSERT_EQ(run([] {
                  begin_printer_run();
                  send_to_printer("to LPT3");
                  end_printer_run();
              }),
              RAN_TO_END);
    // TearDown clears only VORN_LPT1, so this test must unset VORN_LPT3 itself.
    unsetenv("VORN_LPT3");
    EXPECT_EQ(read_file("lpt3.out"), "to LPT3");
    EXPECT_EQ(printed(), "");
}

// The real ports, as a user meets them.
class PortErrorTest : public PrintTest {
protected:
    // One run that sends `text`, with the keys given for the error window.
    static void send_run(const char *text) {
        begin_printer_run();
        send_to_printer(text);
        end_printer_run();
    }
};

TEST_F(PortErrorTest, TheLineUnderTheErrorWindowNamesThePortAndTheReason) {
    // A directory, a script that drains its input and then fails with an lp-style message on
    // stderr, and a read-only file serve as the failing targets.
    mkdir("shelf", 0700);
    write_file("lp.sh", "cat > /dev/null; echo 'lp: The printer or class does not exist.' >&2; exit 1\n");
    write_file("locked.out", "");
    chmod("locked.out", 0444);
    struct Case {
        int port;
        const char *value;  // nullptr: the variable is not set
        std::string line;
        bool applies;
    } cases[] = {
        {0, "/dev/vorn-absent-printer", "VORN_LPT1=/dev/vorn-absent-printer: No such file or directory", true},
        {0, nullptr, "VORN_LPT1 not set, so LPT1 is /dev/lp0: No such file or directory",
         !std::filesystem::exists("/dev/lp0")},
        {2, nullptr, "VORN_LPT3 not set, so LPT3 is /dev/lp2: No such file or directory",
         !std::filesystem::exists("/dev/lp2")},
        {0, "shelf", "VORN_LPT1=shelf: Is a directory", true},
        {0, "locked.out", "VORN_LPT1=locked.out: Permission denied", geteuid() != 0},  // root may write anyway
        {1, "|sh lp.sh", "VORN_LPT2=|sh lp.sh: lp: The printer or class does not exist.", true},
    };
    for (const Case &c : cases) {
        // Cases that cannot fail as described here, such as a default device that exists or a root
        // user who may write anyway, are skipped.
        if (!c.applies) continue;
        SCOPED_TRACE(c.line);
        const char *variable = printer_port_variable(c.port);
        if (c.value) {
            setenv(variable, c.value, 1);
        } else {
            unsetenv(variable);
        }
        printer_port = c.port;
        // Reinstalled per case so first_with finds this case's window, not an earlier one.
        ScreenRecorder::install();
        keys({keys::ESC});
        ASSERT_EQ(run([] { send_run("A"); }), RAN_TO_END);
        // Unset right after the run, since TearDown restores only VORN_LPT1.
        unsetenv(variable);
        EXPECT_TRUE(print_aborted);
        EXPECT_EQ(port_line_at_error(), c.line);
        // The window's own texts stay where they are.
        const ScreenShot *shot = ScreenRecorder::first_with("Printer error - fix");
        ASSERT_NE(shot, nullptr);
        EXPECT_EQ(shot->text_at(14, 56, 19), "Printer error - fix");
        EXPECT_EQ(shot->text_at(18, 56, 19), "to main menu!      ");
        EXPECT_EQ(window_count(), 0);
    }
}

TEST_F(PortErrorTest, AKeyRetriesAFailedCommandJobAndEscGivesItUp) {
    // Fails until the file "ready" exists; each start is logged.
    write_file("lp.sh",
               "echo run >> runs.log; if [ -e ready ]; then cat >> piped.out; "
               "else echo 'lp: not accepting jobs' >&2; touch ready; exit 1; fi\n");
    setenv("VORN_LPT1", "|sh lp.sh", 1);
    // The first run of lp.sh fails and creates "ready"; 'x' retries, and the second run finds it
    // and appends the whole job, so runs.log shows exactly two starts.
    keys({key_for_char('x')});
    ASSERT_EQ(run([] { send_run("the whole job"); }), RAN_TO_END);
    EXPECT_FALSE(print_aborted);
    EXPECT_EQ(error_beeps(), 1);
    EXPECT_EQ(port_line_at_error(), "VORN_LPT1=|sh lp.sh: lp: not accepting jobs");
    EXPECT_EQ(read_file("runs.log"), "run\nrun\n");
    EXPECT_EQ(read_file("piped.out"), "the whole job");
    EXPECT_EQ(window_count(), 0);

    // Esc: the job is given up and never run again.
    std::remove("ready");
    std::remove("runs.log");
    keys({keys::ESC});
    ASSERT_EQ(run([] { send_run("second job"); }), RAN_TO_END);
    EXPECT_TRUE(print_aborted);
    EXPECT_EQ(read_file("runs.log"), "run\n");
    EXPECT_EQ(read_file("piped.out"), "the whole job");
    EXPECT_TRUE(std::filesystem::is_empty(temp_dir));
}

TEST_F(PortErrorTest, AReaderThatGoesAwayBringsUpTheErrorWindow) {
    ASSERT_EQ(mkfifo("fifo", 0600), 0);
    // A nonblocking reader lets the FIFO be opened for writing; closing it between the sends makes
    // the second write fail with EPIPE, which the fixture's ignored SIGPIPE turns into an error
    // rather than the end of the process.
    int reader = open("fifo", O_RDONLY | O_NONBLOCK);
    setenv("VORN_LPT1", "fifo", 1);
    keys({keys::ESC});
    ASSERT_EQ(run([reader] {
                  begin_printer_run();
                  send_to_printer("taken");
                  close(reader);
                  send_to_printer("refused");
                  end_printer_run();
              }),
              RAN_TO_END);
    EXPECT_TRUE(print_aborted);
    EXPECT_EQ(port_line_at_error(), std::string("VORN_LPT1=fifo: ") + std::strerror(EPIPE));
    EXPECT_EQ(window_count(), 0);
}

}  // namespace
}  // namespace vorn::test
