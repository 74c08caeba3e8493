// The built program in a real 80x25 terminal (tmux): what a user sees at
// start, how it ends, and that options written into the program file are
// what the next start uses.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "../config/program_copy.h"
#include "config/config.h"
#include "config/config_screens.h"
#include "harness.h"
#include "process.h"
#include "shell/shell.h"
#include "tmux_session.h"

namespace vorn::test {
namespace {

// The characters of screen columns [col, col + len) of a line.
std::string columns(const std::string &line, int col, int len) { return Pane(line).utf8(0, col, len); }

// The colours and video attributes in force at a screen column of a line
// captured with escapes (capture-pane -e), as "foreground/background/flags".
std::string style_at(const std::string &line, int col) { return Pane(line).at(0, col).style; }

// One run of a program file in its own tmux server, 80x25. The pane's output
// is copied into a FIFO, so waiting for the screen to change is waiting for
// output (with a deadline), never a fixed pause.
class TmuxRun {
public:
    // env: settings put before the program ("TERM=screen LC_ALL=C").
    TmuxRun(const std::string &dir, const std::string &program, int cols = 80, int rows = 25,
            const std::string &env = "")
        : dir_(dir), session_(dir + "/tmux.sock") {
        const std::string fifo = dir + "/pane.fifo";
        mkfifo(fifo.c_str(), 0600);
        fifo_fd_ = open(fifo.c_str(), O_RDWR | O_NONBLOCK);
        const std::string script = dir + "/run.sh";
        put_whole_file(script, "cd '" + dir + "'\n" + (env.empty() ? "" : "env " + env + " ") + "'" + program +
                                   "'\necho $? > '" + dir + "/status'\nstty -a > '" + dir +
                                   "/stty.txt'\n" + session_.tmux("wait-for -S vorn-done") + "\n");
        session_.start("sh " + script, cols, rows);
        session_.run("pipe-pane -t vorn 'cat >> " + fifo + "'");
    }
    ~TmuxRun() {
        session_.kill_server();
        if (fifo_fd_ >= 0) close(fifo_fd_);
    }

    std::string screen(bool with_styles = false) const { return session_.capture(with_styles); }
    std::vector<std::string> lines(bool with_styles = false) const { return lines_of(screen(with_styles)); }

    // Waits until the screen shows the text; false after the deadline.
    bool wait_for(const std::string &text) {
        return wait_until([&](const std::vector<std::string> &) { return screen().find(text) != std::string::npos; });
    }
    // Waits until the screen's lines satisfy the test; false after the deadline.
    bool wait_until(const std::function<bool(const std::vector<std::string> &)> &ready, int seconds = 20) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        for (;;) {
            if (ready(lines())) return true;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                                    std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            pollfd output{fifo_fd_, POLLIN, 0};
            poll(&output, 1, static_cast<int>(left.count()));
            char drain[4096];
            while (read(fifo_fd_, drain, sizeof drain) > 0) {
            }
        }
    }
    void send(const std::string &keys) const { session_.send_keys(keys); }
    // Waits for the program and its wrapper to end; the exit status, or -1.
    int wait_for_exit() const {
        std::system(("timeout 30 " + session_.tmux("wait-for vorn-done") + " > /dev/null 2>&1").c_str());
        const std::string status = whole_file(dir_ + "/status");
        return status.empty() ? -1 : std::stoi(status);
    }
    std::string terminal_modes_after() const { return whole_file(dir_ + "/stty.txt"); }

private:
    std::string dir_;
    TmuxSession session_;
    int fifo_fd_ = -1;
};

const std::regex english_date(R"(\d\d-(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)-\d{4})");
const std::regex roman_date(R"(\d\d-(I|II|III|IV|V|VI|VII|VIII|IX|X|XI|XII)-\d{4})");
const std::regex clock_shape(R"(\d\d:\d\d:\d\d)");

class TerminalTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
    }
    // A copy of the program with the nine option bytes replaced.
    std::string patched_copy(const char *nine) const {
        const std::string path = work_dir + "/vorn";
        std::string bytes = whole_file(VORN_BINARY);
        bytes.replace(bytes.find(block_marker_text()) - 18, 9, nine);
        put_whole_file(path, bytes);
        chmod(path.c_str(), 0755);
        return path;
    }
    static bool has_wallpaper(const std::vector<std::string> &lines) {
        return lines.size() >= 25 && lines[24].find("VORN  VORN") != std::string::npos;
    }
};

TEST_F(TerminalTest, WithoutLabelFileShowsTheFrameAndTheShortMenuOnAboutVorn) {
    TmuxRun vorn(work_dir, VORN_BINARY);
    ASSERT_TRUE(vorn.wait_until([](const std::vector<std::string> &shown) {
        return shown.size() >= 25 && shown[19].find("Quit program") != std::string::npos &&
               std::regex_match(columns(shown[1], 70, 8), clock_shape);
    })) << vorn.screen();
    const auto lines = vorn.lines();
    EXPECT_TRUE(std::regex_match(columns(lines[1], 2, 11), english_date)) << lines[1];
    EXPECT_TRUE(std::regex_match(columns(lines[1], 70, 8), clock_shape)) << lines[1];
    EXPECT_NE(lines[1].find("Version 5.5"), std::string::npos);
    EXPECT_NE(lines[7].find("SORTF 2.37"), std::string::npos);
    EXPECT_TRUE(has_wallpaper(lines));
    EXPECT_NE(lines[12].find("[ Main Menu ]"), std::string::npos);
    EXPECT_EQ(columns(lines[13], 31, 10), "About VORN");
    EXPECT_EQ(columns(lines[19], 31, 12), "Quit program");
    const auto styled = vorn.lines(true);
    EXPECT_NE(style_at(styled[13], 35), style_at(styled[14], 35)) << "the bar is on About VORN";
    EXPECT_EQ(style_at(styled[14], 35), style_at(styled[15], 35));
}

TEST_F(TerminalTest, WithAnEmptyLabelFileShowsTheFullMenu) {
    write_file("VORN.LBL", "");
    TmuxRun vorn(work_dir, VORN_BINARY);
    ASSERT_TRUE(vorn.wait_for("Sort labels")) << vorn.screen();
    const auto lines = vorn.lines();
    for (int i = 0; i < FULL_MENU_ITEMS; ++i) {
        const std::string text = full_menu_items[i].text;
        EXPECT_EQ(columns(lines[12 + i], 32, static_cast<int>(text.size())), text);
    }
    const auto styled = vorn.lines(true);
    EXPECT_NE(style_at(styled[12], 36), style_at(styled[13], 36)) << "the bar is on Add new labels";
}

TEST_F(TerminalTest, ALabelFileThatIsNoRegularFileGivesTheShortMenu) {
    // As on DOS, only a file is a label file; a FIFO must not hold the
    // program before its first screen.
    struct Case {
        const char *name;
        int (*make)(const char *);
    };
    const Case cases[] = {
        {"FIFO", [](const char *path) { return mkfifo(path, 0644); }},
        {"directory", [](const char *path) { return mkdir(path, 0755); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A directory of its own for each run, its own terminal server in it.
        const std::string dir = work_dir + "/" + c.name;
        ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
        ASSERT_EQ(c.make((dir + "/VORN.LBL").c_str()), 0);
        TmuxRun vorn(dir, VORN_BINARY);
        ASSERT_TRUE(vorn.wait_for("Create label file")) << vorn.screen();
        EXPECT_EQ(vorn.screen().find("Count labels"), std::string::npos);
    }
}

TEST_F(TerminalTest, ImportedLabelsSurviveAHangUpAtLabelsSaved) {
    // The window is closed while "Labels saved" waits for its key.
    std::string log;
    for (int i = 0; i < 100; ++i) {
        std::string line(38, ' ');
        const std::string call = "W" + std::to_string(i) + "AW";
        line.replace(0, call.size(), call);
        line.replace(17, 14, "201N9305121234");
        line.replace(34, 2, "57");
        line[37] = 'Y';
        log += line + "\r\n";
    }
    write_file("QSOLOG.SDF", log);
    auto labels_on_disk = [&] {
        const std::string bytes = read_file("VORN.LBL");
        return static_cast<int>(std::count(bytes.begin(), bytes.end(), '\n'));
    };
    {
        TmuxRun vorn(work_dir, VORN_BINARY);
        ASSERT_TRUE(vorn.wait_for("Quit program")) << vorn.screen();
        vorn.send("i");
        ASSERT_TRUE(vorn.wait_for("DXBASE")) << vorn.screen();
        vorn.send("d");
        ASSERT_TRUE(vorn.wait_for("Labels saved:   100")) << vorn.screen();
        ASSERT_TRUE(vorn.wait_for("Press any key")) << vorn.screen();
    }  // the terminal goes away
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (labels_on_disk() < 100 && std::chrono::steady_clock::now() < deadline) usleep(20000);
    EXPECT_EQ(labels_on_disk(), 100);
    EXPECT_EQ(read_file("VORN.LBL").back(), '\n');
}

TEST_F(TerminalTest, InterruptKeysDoNothingAndEscYesEndsWithStatusZero) {
    TmuxRun vorn(work_dir, VORN_BINARY);
    ASSERT_TRUE(vorn.wait_for("Quit program"));
    vorn.send("C-c C-z");
    vorn.send("Escape");
    ASSERT_TRUE(vorn.wait_for("Quit VORN? [y/N]")) << "still running after the interrupt keys\n" << vorn.screen();
    vorn.send("y");
    ASSERT_TRUE(vorn.wait_for("Press a key")) << vorn.screen();
    const auto lines = vorn.lines();
    EXPECT_NE(lines[12].find("Thanks for using VORN(tm) - 73"), std::string::npos) << lines[12];
    vorn.send("Space");
    EXPECT_EQ(vorn.wait_for_exit(), 0);
    // Given back as the shell had it: signals, line editing and echo on.
    std::string modes = " " + vorn.terminal_modes_after() + " ";
    std::replace(modes.begin(), modes.end(), '\n', ' ');
    for (const char *mode : {" isig ", " icanon ", " echo "}) EXPECT_NE(modes.find(mode), std::string::npos) << mode;
}

TEST_F(TerminalTest, TooSmallATerminalEndsWithStatus255) {
    TmuxRun vorn(work_dir, VORN_BINARY, 79, 25);
    EXPECT_EQ(vorn.wait_for_exit(), 255);
    const std::string modes = vorn.terminal_modes_after();
    EXPECT_NE(modes.find("isig"), std::string::npos);
    EXPECT_EQ(modes.find("-isig"), std::string::npos);
}

TEST_F(TerminalTest, EightColourTerminalsShowColours) {
    // screen, linux and xterm offer 8 colours and 64 colour pairs
    TmuxRun vorn(work_dir, VORN_BINARY, 80, 25, "TERM=screen");
    ASSERT_TRUE(vorn.wait_for("Quit program")) << vorn.screen();
    const auto styled = vorn.lines(true);
    // bright yellow on blue: yellow as bold brown
    EXPECT_EQ(style_at(styled[12], 29), "33/44/1,") << "menu border";
    const struct {
        const char *what;
        int row, col;
    } shadows[] = {{"right of the menu", 13, 50}, {"below the menu", 21, 35}};
    for (const auto &shadow : shadows) EXPECT_EQ(style_at(styled[shadow.row], shadow.col), "37/40/") << shadow.what;
    const std::string wallpaper = style_at(styled[24], 10);
    EXPECT_EQ(wallpaper.substr(wallpaper.find('/')), "/42/") << "wallpaper " << wallpaper;
}

TEST_F(TerminalTest, WithoutUnicodeWindowsHaveTheTerminalsLineDrawingBorders) {
    TmuxRun vorn(work_dir, VORN_BINARY, 80, 25, "LANG=C LC_ALL=C");
    ASSERT_TRUE(vorn.wait_for("Quit program")) << vorn.screen();
    // The terminal's alternate characters (SO ... SI), named by their
    // letters: l q k corners and line, x the sides.
    EXPECT_EQ(columns(vorn.lines()[12], 29, 21), "lqqq[ Main Menu ]qqqk");
    EXPECT_NE(vorn.screen(true).find("\x0elqqq"), std::string::npos);
    vorn.send("Escape");
    ASSERT_TRUE(vorn.wait_for("Quit VORN? [y/N]")) << vorn.screen();
    const auto lines = vorn.lines();
    EXPECT_EQ(columns(lines[14], 29, 22), "l" + std::string(20, 'q') + "k");
    EXPECT_EQ(columns(lines[16], 29, 22), "x  Quit VORN? [y/N]  x");
    EXPECT_EQ(columns(lines[18], 29, 22), "m" + std::string(20, 'q') + "j");
}

TEST_F(TerminalTest, OptionsPatchedIntoTheFileChangeWhatTheNextStartShows) {
    const std::string program = patched_copy("NRNE1NNN5");
    TmuxRun vorn(work_dir, program);
    ASSERT_TRUE(vorn.wait_for("Quit program")) << vorn.screen();
    const auto lines = vorn.lines();
    EXPECT_TRUE(std::regex_match(columns(lines[1], 2, static_cast<int>(lines[1].find(' ', 2)) - 2), roman_date))
        << lines[1];
    EXPECT_FALSE(has_wallpaper(lines)) << lines[24];
    for (int r = 20; r < 25; ++r) EXPECT_EQ(lines[r].find("VORN"), std::string::npos) << r;
}

TEST_F(TerminalTest, F6InConfigureChangesOnlyTheOptionBytesAndTheNextStartUsesThem) {
    const std::string program = use_program_copy(work_dir);
    const std::string before = whole_file(program);
    apply_options();
    load_user_lines();
    draw_screen_frame();
    // Month: Roman; then on to Wallpaper: N; F6. The notice gives up by itself.
    keys({keys::ENTER, key_for_char('r'), keys::ENTER, keys::ENTER, keys::ENTER, keys::ENTER, key_for_char('n'),
          keys::F6});
    ASSERT_EQ(run(configure_dialog), RAN_TO_END);

    std::string expected = before;
    expected.replace(before.find(block_marker_text()) - 18, 9, "YRNE1YNY5");
    ASSERT_TRUE(whole_file(program) == expected) << "only the nine option bytes change";
    EXPECT_EQ(access(program.c_str(), X_OK), 0) << "still a program";

    TmuxRun vorn(work_dir, program);
    ASSERT_TRUE(vorn.wait_for("Quit program")) << vorn.screen();
    const auto lines = vorn.lines();
    const std::string date = columns(lines[1], 2, static_cast<int>(lines[1].find(' ', 2)) - 2);
    EXPECT_TRUE(std::regex_match(date, roman_date)) << lines[1];
    EXPECT_FALSE(has_wallpaper(lines));
}

// Each print or alignment run reaches a PDF port as one whole document: a
// command's standard input, or a file replaced by every run.
TEST_F(TerminalTest, PdfPortsTakeEachRunFromTheMenu) {
    write_file("VORN.LBL",
               "16ABC W$W6ABC$Thanks for the FB 2-way 14.300 MHz SSB contact of$05-Mar-1993 at 1234 UTC.  Your signal"
               " was RS(T) 59$Please QSL - 73$Good luck\r\n"
               "2G 3ABC$G3ABC$Thanks for the FB 2-way 7.010 MHz CW contact of$12-Apr-1993 at 2210 UTC.  Your signal"
               " was RS(T) 579$Thanks QSL - 73$Good luck\r\n");
    const std::string piped = work_dir + "/piped.pdf", file = work_dir + "/labels.pdf";
    auto text_of = [](const std::string &pdf) { return command_output("pdftotext -layout '" + pdf + "' - 2>&1"); };
    setenv("VORN_LPT1", ("pdf|cat > '" + piped + "'").c_str(), 1);
    setenv("VORN_LPT2", file.c_str(), 1);
    {
        TmuxRun vorn(work_dir, VORN_BINARY);
        ASSERT_TRUE(vorn.wait_for("Print all labels")) << vorn.screen();
        vorn.send("p");
        ASSERT_TRUE(vorn.wait_for("Press any key")) << vorn.screen();
        EXPECT_NE(vorn.lines()[16].find("       2"), std::string::npos) << vorn.lines()[16];
        std::string labels = text_of(piped);
        EXPECT_NE(labels.find("W6ABC"), std::string::npos) << labels;
        EXPECT_NE(labels.find("Thanks QSL - 73"), std::string::npos) << labels;
        vorn.send("Space");
        ASSERT_TRUE(vorn.wait_until([](const std::vector<std::string> &lines) {
            return lines.size() > 16 && lines[16].find("Labels Printed") == std::string::npos;
        }));
        vorn.send("l");
        ASSERT_TRUE(vorn.wait_for("Use near letter quality")) << vorn.screen();
        EXPECT_NE(text_of(piped).find("---------1---------2"), std::string::npos) << "the alignment run replaced it";
        vorn.send("Space");
        vorn.send("Escape");
        ASSERT_TRUE(vorn.wait_for("Quit VORN? [y/N]")) << vorn.screen();
        vorn.send("y");
        ASSERT_TRUE(vorn.wait_for("Press a key"));
        vorn.send("Space");
        EXPECT_EQ(vorn.wait_for_exit(), 0);
    }
    EXPECT_FALSE(file_exists("labels.pdf"));

    // LPT2 in the options: its value ends in .pdf.
    const std::string program = patched_copy("YENE2YYY5");
    write_file("labels.pdf", "an older run");
    {
        TmuxRun vorn(work_dir, program);
        ASSERT_TRUE(vorn.wait_for("Print all labels")) << vorn.screen();
        vorn.send("p");
        ASSERT_TRUE(vorn.wait_for("Press any key")) << vorn.screen();
        EXPECT_EQ(whole_file(file).rfind("%PDF-", 0), 0u);
        EXPECT_NE(text_of(file).find("G3ABC"), std::string::npos);
        vorn.send("Space");
        vorn.send("Escape");
        ASSERT_TRUE(vorn.wait_for("Quit VORN? [y/N]")) << vorn.screen();
        vorn.send("y");
        ASSERT_TRUE(vorn.wait_for("Press a key"));
        vorn.send("Space");
        EXPECT_EQ(vorn.wait_for_exit(), 0);
    }
    unsetenv("VORN_LPT1");
    unsetenv("VORN_LPT2");
}

}  // namespace
}  // namespace vorn::test
