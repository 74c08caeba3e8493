// The terminal backend in a real terminal: tmux runs this test binary in a
// demo mode (VORN_TERM_DEMO names a scratch folder) that draws a window
// through the kit and logs the BIOS code of every key; the tests look at the
// pane and the log.
#include <gtest/gtest.h>

#include <sys/types.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "kit/kit.h"
#include "kit/term/term_backend.h"
#include "platform/break_state.h"
#include "platform/termination.h"
#include "process.h"
#include "tmux_session.h"

namespace vorn {
namespace {

namespace fs = std::filesystem;

// ---- the demo, run inside tmux ---------------------------------------------

constexpr int BOX_TOP = 5, BOX_LEFT = 10, BOX_BOTTOM = 15, BOX_RIGHT = 60;

fs::path demo_dir;
std::FILE *demo_log = nullptr;

void log_line(const char *text) {
    std::fprintf(demo_log, "%s\n", text);
    std::fflush(demo_log);
}

// A clean-up registered after the kit's, as the label file's is: it must run
// while the program still has the terminal (echo off).
void demo_cleanup() {
    termios modes{};
    const bool echo = tcgetattr(STDIN_FILENO, &modes) == 0 && (modes.c_lflag & ECHO);
    std::ofstream(demo_dir / "cleanup") << (echo ? "echo on" : "echo off") << '\n';
}

// What some keys make the demo do, besides logging them.
void demo_action(int key) {
    switch (key & 0xFF) {
    case 'w': {
        // Work that never calls the kit, such as composing a record: a
        // signal must not cut it short.
        log_line("working");
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
        while (std::chrono::steady_clock::now() < until) {
        }
        log_line("worked");
        break;
    }
    case 'h':
        // A main path that never comes back, such as a write to a printer
        // that takes nothing.
        log_line("stuck");
        for (;;) ::pause();
    case 'p': {
        // A pipe whose reader went away, such as a printer port's.
        int fds[2];
        if (::pipe(fds) != 0) break;
        ::close(fds[0]);
        const bool epipe = ::write(fds[1], "x", 1) < 0 && errno == EPIPE;
        ::close(fds[1]);
        log_line(epipe ? "EPIPE" : "no EPIPE");
        break;
    }
    case '1': std::raise(SIGSEGV); break;
    case '2': std::raise(SIGBUS); break;
    case '3': std::raise(SIGILL); break;
    case '4': std::raise(SIGFPE); break;
    case '5': std::abort();
    default: break;
    }
}

int run_demo(const fs::path &dir) {
    demo_dir = dir;
    kit_start(terminal_backend());  // ends the process with 255 on a small terminal
    set_break_state(0);             // as the program does
    add_termination_cleanup(demo_cleanup);
    open_window(0, 0, 24, 79, 5, 0x17, 0x17);
    const std::string shade(80, '\xB0');
    for (int r = 0; r < 25; ++r) print_at(r, 0, 0x17, shade.c_str());
    open_window(BOX_TOP, BOX_LEFT, BOX_BOTTOM, BOX_RIGHT, 1, 0x1E, 0x1F);
    window_shadow(1, 0x07);
    print_at(1, 2, 0x1F, "Press keys, Esc ends");
    print_at(3, 2, 0x8C, "Blink");
    kit_flush_display();

    demo_log = std::fopen((dir / "keys").c_str(), "w");
    std::ofstream(dir / "ready") << ::getpid() << '\n';
    for (;;) {
        const int key = get_key();
        std::fprintf(demo_log, "%04X\n", key);
        std::fflush(demo_log);
        if (key == keys::ESC) break;
        demo_action(key);
    }
    std::fclose(demo_log);
    set_break_state(1);
    kit_stop();
    return 0;
}

// Runs before any test, once main() is under way; in demo mode the process
// ends there.
class DemoMode : public ::testing::Environment {
public:
    void SetUp() override {
        const char *dir = std::getenv("VORN_TERM_DEMO");
        if (dir && *dir) std::exit(run_demo(dir));
    }
};
[[maybe_unused]] ::testing::Environment *const demo_mode = ::testing::AddGlobalTestEnvironment(new DemoMode);

// ---- driving tmux ---------------------------------------------------------------

using test::command_output;
using test::Pane;
using test::PaneCell;
using test::shell_quoted;
using test::TmuxSession;

template <class Condition>
bool wait_for(Condition done) {
    // A real terminal needs real time; bounded, and over as soon as it is there.
    for (int i = 0; i < 250; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
}

std::string slurp(const fs::path &file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class TermE2E : public ::testing::TestWithParam<const char *> {
protected:
    fs::path dir;
    std::unique_ptr<TmuxSession> session;

    void SetUp() override {
        if (std::getenv("VORN_TERM_DEMO")) GTEST_SKIP() << "inside the demo";
        if (!test::tmux_available()) GTEST_SKIP() << "tmux is not installed";
        const std::string term = GetParam();
        if (command_output("infocmp " + term + " 2>/dev/null").empty()) GTEST_SKIP() << "no terminfo entry for " << term;
        dir = fs::temp_directory_path() / ("vorn-term-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The pane stays after the program ends so that the restored screen
        // can be read.
        std::ofstream(dir / "tmux.conf") << "set -g remain-on-exit on\n";
    }

    void TearDown() override {
        session.reset();
        if (!dir.empty()) fs::remove_all(dir);
    }

    // A server of its own each time: a socket just left by a server that is
    // still shutting down would not take a new one at once.
    void new_session(const std::string &command, int cols, int rows) {
        static int runs = 0;
        session = std::make_unique<TmuxSession>((dir / ("tmux-" + std::to_string(++runs) + ".sock")).string());
        session->start(command, cols, rows, (dir / "tmux.conf").string());
    }

    // The shell around the demo records, once it has ended, its exit status
    // and the modes it left the terminal in.
    void start_demo(int cols, int rows, const std::string &locale = "C.UTF-8", const std::string &input = "") {
        const std::string script = "ulimit -c 0; " + demo_command(locale) + input +
                                   "; s=$?; stty -a > " + shell_quoted((dir / "modes").string()) + "; echo $s > " +
                                   shell_quoted((dir / "status").string());
        new_session(script, cols, rows);
    }

    std::string demo_command(const std::string &locale) const {
        const std::string self = fs::read_symlink("/proc/self/exe");
        return "env TERM=" + std::string(GetParam()) + " LANG=" + locale + " LC_ALL=" + locale +
               " VORN_TERM_DEMO=" + shell_quoted(dir.string()) + " " + shell_quoted(self) +
               " --gtest_filter=*TermE2E.RefusesATerminalSmallerThan80x25*";
    }

    // The demo typed into an interactive shell with job control, as a user
    // starts a program that may be suspended. The shell goes on with a
    // command line when its job stops: what the demo leaves is recorded by
    // a line of its own, typed once it has ended.
    void start_demo_in_shell() {
        new_session("bash --norc --noprofile -i", 80, 25);
        type_line(demo_command("C.UTF-8"));
    }

    void type_line(const std::string &line) {
        session->type(line);
        send_keys("Enter");
    }

    bool shell_demo_ended(pid_t pid) {
        if (!wait_for([&] { return !fs::exists("/proc/" + std::to_string(pid)); })) return false;
        type_line("s=$?; stty -a > " + shell_quoted((dir / "modes").string()) + "; echo $s > " +
                  shell_quoted((dir / "status").string()));
        return demo_ended();
    }

    pid_t demo_pid() const { return std::stoi(slurp(dir / "ready")); }

    bool logged(const std::string &line) const {
        return wait_for([&] {
            const auto lines = logged_keys();
            return std::find(lines.begin(), lines.end(), line) != lines.end();
        });
    }

    void end_demo() {
        session.reset();
        for (const char *file : {"ready", "keys", "modes", "status"}) fs::remove(dir / file);
    }

    bool demo_ready() const { return wait_for([&] { return !slurp(dir / "ready").empty(); }); }

    Pane capture() const { return session->pane(); }

    // The demo's exit status once it has ended (128 + the signal when a
    // signal ended it), or -1 while it runs.
    int exit_status() const {
        const std::string status = slurp(dir / "status");
        return status.empty() ? -1 : std::stoi(status);
    }

    bool demo_ended() const { return wait_for([&] { return exit_status() >= 0; }); }

    // The terminal is in its normal modes again (line editing, echo,
    // signals) and shows what it showed before the program.
    void expect_terminal_restored() const {
        std::istringstream modes(slurp(dir / "modes"));
        std::vector<std::string> words;
        for (std::string w; modes >> w;) words.push_back(w);
        ASSERT_FALSE(words.empty()) << "no terminal modes recorded";
        for (const char *mode : {"icanon", "echo", "icrnl", "isig", "ixon"}) {
            EXPECT_EQ(std::count(words.begin(), words.end(), mode), 1) << mode;
        }
        EXPECT_NE(capture().at(BOX_TOP, BOX_LEFT).ch, U'╔') << "the program's screen is still there";
    }

    std::vector<std::string> logged_keys() const {
        std::vector<std::string> keys;
        std::istringstream in(slurp(dir / "keys"));
        for (std::string line; std::getline(in, line);) keys.push_back(line);
        return keys;
    }

    void send_keys(const std::string &keys) { session->send_keys(keys); }

    // The double-bordered box with its shadow on the shaded background,
    // with the screen's top-left corner at (top, left) of the pane.
    void expect_box_at(const Pane &pane, int top, int left) {
        const int t = top + BOX_TOP, l = left + BOX_LEFT, b = top + BOX_BOTTOM, r = left + BOX_RIGHT;
        const int inner = BOX_RIGHT - BOX_LEFT - 1;
        EXPECT_EQ(pane.text(t, l, inner + 2), U"╔" + std::u32string(inner, U'═') + U"╗");
        EXPECT_EQ(pane.text(b, l, inner + 2), U"╚" + std::u32string(inner, U'═') + U"╝");
        for (int row = t + 1; row < b; ++row) {
            EXPECT_EQ(pane.at(row, l).ch, U'║') << "row " << row;
            EXPECT_EQ(pane.at(row, r).ch, U'║') << "row " << row;
        }
        EXPECT_EQ(pane.text(t + 2, l + 3, 20), U"Press keys, Esc ends");
        EXPECT_EQ(pane.at(top, left).ch, U'░');
        EXPECT_EQ(pane.at(top + 24, left + 79).ch, U'░');
        EXPECT_EQ(pane.at(t + 1, r + 1).ch, U'░') << "shadow keeps the characters";
    }
};

TEST_P(TermE2E, DrawsTheBoxInCgaColours) {
    start_demo(80, 25);
    ASSERT_TRUE(demo_ready());
    const Pane pane = capture();
    expect_box_at(pane, 0, 0);

    struct {
        const char *what;
        int row, col;
        int fg, bg;
        bool blink;
    } const cells[] = {
        // curses numbers: blue 4, red 1, brown 3 (+8 bright), grey 7
        {"background 0x17", 0, 0, 7, 4, false},
        {"border 0x1E", BOX_TOP, BOX_LEFT, 11, 4, false},
        {"text 0x1F", BOX_TOP + 2, BOX_LEFT + 3, 15, 4, false},
        {"blinking 0x8C", BOX_TOP + 4, BOX_LEFT + 3, 9, 0, true},
        {"shadow right 0x07", BOX_TOP + 1, BOX_RIGHT + 1, 7, 0, false},
        {"shadow below 0x07", BOX_BOTTOM + 1, BOX_LEFT + 2, 7, 0, false},
        {"beside the shadow", BOX_TOP, BOX_RIGHT + 1, 7, 4, false},
    };
    for (const auto &c : cells) {
        const PaneCell cell = pane.at(c.row, c.col);
        EXPECT_EQ(cell.fg, c.fg) << c.what;
        EXPECT_EQ(cell.bg, c.bg) << c.what;
        EXPECT_EQ(cell.blink, c.blink) << c.what;
    }

    send_keys("Escape");
    ASSERT_TRUE(demo_ended());
    EXPECT_EQ(exit_status(), 0);
}

TEST_P(TermE2E, KeysArriveAsBiosCodes) {
    start_demo(80, 25);
    ASSERT_TRUE(demo_ready());
    struct {
        const char *tmux_name;
        const char *bios;
    } const keys[] = {
        {"F2", "3C00"},    {"F6", "4000"},     {"BTab", "0F00"},  {"C-Home", "7700"}, {"C-End", "7500"},
        {"Home", "4700"},  {"End", "4F00"},    {"F1", "3B00"},    {"F10", "4400"},    {"Up", "4800"},
        {"NPage", "5100"}, {"IC", "5200"},     {"DC", "5300"},    {"BSpace", "0E08"}, {"Tab", "0F09"},
        {"Enter", "1C0D"}, {"C-j", "1C0A"},    {"C-r", "1312"},   {"a", "1E61"},
    };
    std::string names;
    std::vector<std::string> expected;
    for (const auto &k : keys) {
        names += std::string(" ") + k.tmux_name;
        expected.push_back(k.bios);
    }
    send_keys(names);
    // Ctrl-Enter as xterm's modifyOtherKeys and the CSI-u form send it
    send_keys("-H 1b 5b 32 37 3b 35 3b 31 33 7e");
    send_keys("-H 1b 5b 31 33 3b 35 75");
    send_keys("Escape");
    expected.insert(expected.end(), {"1C0A", "1C0A", "011B"});
    ASSERT_TRUE(demo_ended()) << "the demo did not see Esc";
    EXPECT_EQ(logged_keys(), expected);
    EXPECT_EQ(exit_status(), 0);
    expect_terminal_restored();
}

TEST_P(TermE2E, KeysWithModifiersAsTheTerminalReportsThem) {
    // The terminal tells Ctrl-Enter from Enter only once the program asks
    // for modified keys; the other modified keys then come as sequences too
    // and must still read as the keys they are.
    start_demo(80, 25);
    ASSERT_TRUE(demo_ready());
    send_keys("C-Enter S-Enter C-BSpace S-Space S-BSpace C-r Escape");
    ASSERT_TRUE(demo_ended()) << "the demo did not see Esc";
    EXPECT_EQ(logged_keys(), (std::vector<std::string>{"1C0A", "1C0D", "0E7F", "3920", "0E08", "1312", "011B"}));
    EXPECT_EQ(exit_status(), 0);
    expect_terminal_restored();
}

TEST_P(TermE2E, StandsCentredInALargerTerminalAndFollowsResizes) {
    start_demo(100, 31);
    ASSERT_TRUE(demo_ready());
    ASSERT_TRUE(wait_for([&] { return capture().at(3 + BOX_TOP, 10 + BOX_LEFT).ch == U'╔'; }));
    expect_box_at(capture(), 3, 10);
    EXPECT_EQ(capture().at(2, 10).ch, U' ') << "nothing above the screen";

    session->run("resize-window -t vorn -x 90 -y 27");
    ASSERT_TRUE(wait_for([&] { return capture().at(1 + BOX_TOP, 5 + BOX_LEFT).ch == U'╔'; }));
    expect_box_at(capture(), 1, 5);

    send_keys("F6 Escape");
    ASSERT_TRUE(demo_ended());
    EXPECT_EQ(logged_keys(), (std::vector<std::string>{"4000", "011B"})) << "no stray key from the resizes";
}

TEST_P(TermE2E, RefusesATerminalSmallerThan80x25) {
    start_demo(79, 30);
    ASSERT_TRUE(demo_ended());
    EXPECT_EQ(exit_status(), 255);
    EXPECT_FALSE(fs::exists(dir / "ready"));
    const std::string screen = session->capture();
    EXPECT_NE(screen.find("VORN needs a screen of at least 80x25 characters."), std::string::npos) << screen;
}

TEST_P(TermE2E, TerminationSignalsGiveTheTerminalBack) {
    for (int sig : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(testing::Message() << "signal " << sig);
        start_demo(80, 25);
        ASSERT_TRUE(demo_ready());
        const pid_t pid = std::stoi(slurp(dir / "ready"));
        ASSERT_EQ(capture().at(BOX_TOP, BOX_LEFT).ch, U'╔');
        ASSERT_EQ(::kill(pid, sig), 0);
        ASSERT_TRUE(demo_ended());
        EXPECT_EQ(exit_status(), 128 + sig) << "the signal ends the program";
        expect_terminal_restored();
        end_demo();
    }
}

TEST_P(TermE2E, ATerminatingSignalEndsAtTheNextWaitAfterTheCleanUps) {
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(testing::Message() << "signal " << sig);
        start_demo(80, 25);
        ASSERT_TRUE(demo_ready());
        send_keys("w");
        ASSERT_TRUE(logged("working"));
        ASSERT_EQ(::kill(demo_pid(), sig), 0);
        ASSERT_TRUE(demo_ended());
        EXPECT_EQ(exit_status(), 128 + sig) << "the signal ends the program";
        EXPECT_TRUE(logged("worked")) << "the work under way was cut short";
        EXPECT_EQ(slurp(dir / "cleanup"), "echo off\n") << "the later clean-up runs first, with the terminal still taken";
        expect_terminal_restored();
        end_demo();
    }
}

TEST_P(TermE2E, ASecondSignalEndsAProgramStuckOutsideTheKit) {
    start_demo(80, 25);
    ASSERT_TRUE(demo_ready());
    send_keys("h");
    ASSERT_TRUE(logged("stuck"));
    ASSERT_EQ(::kill(demo_pid(), SIGTERM), 0);
    // A burst (a hang-up with its failed reads) still waits for the clean-ups.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(::kill(demo_pid(), SIGHUP), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(900));
    EXPECT_EQ(exit_status(), -1) << "the first signal waits for a safe point";
    ASSERT_EQ(::kill(demo_pid(), SIGTERM), 0);
    ASSERT_TRUE(demo_ended());
    EXPECT_EQ(exit_status(), 128 + SIGTERM);
    expect_terminal_restored();
}

TEST_P(TermE2E, LostInputEndsTheProgramAsAHangUp) {
    start_demo(80, 25, "C.UTF-8", " < /dev/null");
    ASSERT_TRUE(demo_ended());
    EXPECT_EQ(exit_status(), 128 + SIGHUP);
    expect_terminal_restored();
}

TEST_P(TermE2E, CrashesGiveTheTerminalBackAndEndByTheirOwnSignal) {
    const struct {
        const char *key;
        int sig;
    } crashes[] = {{"1", SIGSEGV}, {"2", SIGBUS}, {"3", SIGILL}, {"4", SIGFPE}, {"5", SIGABRT}};
    for (const auto &c : crashes) {
        SCOPED_TRACE(testing::Message() << "signal " << c.sig);
        start_demo(80, 25);
        ASSERT_TRUE(demo_ready());
        send_keys(c.key);
        ASSERT_TRUE(demo_ended());
        EXPECT_EQ(exit_status(), 128 + c.sig);
        expect_terminal_restored();
        end_demo();
    }
}

TEST_P(TermE2E, AWriteToAPipeWithoutAReaderIsAnErrorNotTheEnd) {
    start_demo(80, 25);
    ASSERT_TRUE(demo_ready());
    send_keys("p");
    EXPECT_TRUE(logged("EPIPE"));
    send_keys("Escape");
    ASSERT_TRUE(demo_ended());
    EXPECT_EQ(exit_status(), 0);
    expect_terminal_restored();
}

TEST_P(TermE2E, CtrlSAndCtrlQAreKeysNotFlowControl) {
    start_demo(80, 25);
    ASSERT_TRUE(demo_ready());
    send_keys("C-s a C-q b Escape");
    ASSERT_TRUE(demo_ended()) << "the screen froze";
    EXPECT_EQ(logged_keys(), (std::vector<std::string>{"1F13", "1E61", "1011", "3062", "011B"}));
    expect_terminal_restored();  // flow control back on
}

TEST_P(TermE2E, CtrlCStaysAKeyAfterSuspendAndResume) {
    // SIGTSTP as Ctrl-Z or kill -TSTP sends it, which curses sees; SIGSTOP,
    // which nothing sees before the job is continued.
    for (int sig : {SIGTSTP, SIGSTOP}) {
        SCOPED_TRACE(testing::Message() << "signal " << sig);
        start_demo_in_shell();
        ASSERT_TRUE(demo_ready());
        const pid_t pid = demo_pid();
        ASSERT_TRUE(wait_for([&] { return capture().at(BOX_TOP, BOX_LEFT).ch == U'╔'; }));
        ASSERT_EQ(::kill(pid, sig), 0);
        ASSERT_TRUE(wait_for([&] {
            return session->capture().find("Stopped") != std::string::npos;
        })) << session->capture();
        // The box must go before the job goes on, or the old screen would
        // pass for the new one while the shell's modes are still in force.
        send_keys("clear Enter");
        ASSERT_TRUE(wait_for([&] { return capture().at(BOX_TOP, BOX_LEFT).ch != U'╔'; })) << session->capture();
        send_keys("fg Enter");
        ASSERT_TRUE(wait_for([&] { return capture().at(BOX_TOP, BOX_LEFT).ch == U'╔'; })) << "not drawn again";
        send_keys("C-c a Escape");
        ASSERT_TRUE(shell_demo_ended(pid));
        EXPECT_EQ(exit_status(), 0) << "Ctrl-C ended the program";
        EXPECT_EQ(logged_keys(), (std::vector<std::string>{"2E03", "1E61", "011B"}));
        expect_terminal_restored();
        end_demo();
    }
}

TEST_P(TermE2E, ShrinkingBelow80x25ShowsANoticeAndHoldsTheKeysUntilItGrowsAgain) {
    start_demo(80, 25);
    ASSERT_TRUE(demo_ready());
    session->run("resize-window -t vorn -x 70 -y 20");
    const std::u32string notice = U"VORN needs a screen of at least 80x25 characters.";
    ASSERT_TRUE(wait_for([&] { return capture().text(0, 0, static_cast<int>(notice.size())) == notice; }))
        << session->capture();
    EXPECT_EQ(capture().text(1, 0, 70), std::u32string(70, U' ')) << "one line, nothing cropped below it";
    send_keys("a b");
    session->run("resize-window -t vorn -x 80 -y 25");
    ASSERT_TRUE(wait_for([&] { return capture().at(BOX_TOP, BOX_LEFT).ch == U'╔'; }));
    expect_box_at(capture(), 0, 0);
    send_keys("Escape");
    ASSERT_TRUE(demo_ended());
    EXPECT_EQ(logged_keys(), (std::vector<std::string>{"1E61", "3062", "011B"})) << "keys typed meanwhile";
}

TEST_P(TermE2E, WithoutUnicodeBordersComeFromTheLineDrawingSet) {
    start_demo(80, 25, "C");
    ASSERT_TRUE(demo_ready());
    ASSERT_TRUE(wait_for([&] { return capture().text(BOX_TOP + 2, BOX_LEFT + 3, 20) == U"Press keys, Esc ends"; }));
    const Pane pane = capture();
    struct {
        const char *what;
        int row, col;
        char32_t ch;  // as the alternate set names it
    } const cells[] = {
        {"top left", BOX_TOP, BOX_LEFT, U'l'},      {"top", BOX_TOP, BOX_LEFT + 1, U'q'},
        {"top right", BOX_TOP, BOX_RIGHT, U'k'},    {"side", BOX_TOP + 1, BOX_LEFT, U'x'},
        {"bottom left", BOX_BOTTOM, BOX_LEFT, U'm'}, {"bottom right", BOX_BOTTOM, BOX_RIGHT, U'j'},
        {"shade", 0, 0, U'a'},                      {"shade under the shadow", BOX_TOP + 1, BOX_RIGHT + 1, U'a'},
    };
    for (const auto &c : cells) {
        EXPECT_TRUE(pane.at(c.row, c.col).line_drawing) << c.what;
        EXPECT_EQ(pane.at(c.row, c.col).ch, c.ch) << c.what;
    }
    EXPECT_FALSE(pane.at(BOX_TOP + 2, BOX_LEFT + 3).line_drawing);
    send_keys("Escape");
    ASSERT_TRUE(demo_ended());
    EXPECT_EQ(exit_status(), 0);
}

INSTANTIATE_TEST_SUITE_P(Terminals, TermE2E, ::testing::Values("xterm-256color", "tmux-256color"),
                         [](const auto &info) {
                             std::string name = info.param;
                             for (char &c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

}  // namespace
}  // namespace vorn
