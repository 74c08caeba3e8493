// Shared pieces of the printing tests: the fixture (a file port in the work
// directory, options set directly), a port double that fails chosen bytes,
// and the printer sequences written out by hand from the printer tables.
#pragma once

#include <dirent.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "config/config.h"
#include "config/config_screens.h"
#include "harness.h"
#include "labels/label_commands.h"
#include "labels/label_file_ops.h"
#include "labels/labels.h"
#include "platform/printer_port.h"
#include "printing/print_screens.h"
#include "printing/printing.h"
#include "screen_recorder.h"
#include "shell/shell.h"

namespace vorn::test {

// ---- the printer sequences, byte for byte ------------------------------------
inline const std::string ESC = "\x1b";
inline const std::string PAGE_SETUP_1 =
    ESC + "E" + ESC + "&l6D" + ESC + "&l2A" + ESC + "&l60F" + ESC + "&l3E" + ESC + "&l0O" + ESC + "&k3G" + ESC + "&k6H";
inline const std::string PAGE_SETUP_2_SERIES2 = ESC + "&l3E" + ESC + "=";
inline const std::string PAGE_SETUP_2_SERIES3 = ESC + "&l3E" + ESC + "*p+40Y";
inline const std::string FONT_SERIES2 = ESC + "(8U" + ESC + "(s0p10.00h12.0v0s3b3T";
inline const std::string FONT_SERIES3 = ESC + "(8U" + ESC + "(s1p18.50v1s3b4101T";
inline const std::string SMALL = ESC + "(8U" + ESC + "(s0p16.67h8.5v0s0b0T";
inline const std::string LEFT = ESC + "&a6C";
inline const std::string RIGHT = ESC + "&a75C";
inline const std::string RESET = ESC + "E";
inline const std::string CAN = "\x18", SO = "\x0e", SI = "\x0f", DC2 = "\x12", BS_SLASH = "\x08/";
inline const std::string LF = "\n", LFCR = "\n\r", CR = "\r";

// ---- a port double -------------------------------------------------------------
// Bytes are numbered from 0 in the order they are first offered; each number
// may carry a list of statuses to return on successive attempts (a status
// from the list means the byte was not taken). Everything else is taken.
struct ScriptedPortState {
    std::string taken;
    std::vector<int> windows_open_when_taken;  // window_count() as each byte was taken
    std::map<std::size_t, std::deque<int>> failures;
    int attempts = 0;
    int runs_opened = 0;
    int finish_calls = 0;
};
inline ScriptedPortState scripted;

class ScriptedPort : public PrinterPort {
public:
    int put_byte(unsigned char byte) override {
        ++scripted.attempts;
        auto it = scripted.failures.find(scripted.taken.size());
        if (it != scripted.failures.end() && !it->second.empty()) {
            int status = it->second.front();
            it->second.pop_front();
            return status;
        }
        scripted.taken += static_cast<char>(byte);
        scripted.windows_open_when_taken.push_back(window_count());
        return PRINTER_READY;
    }
    int finish() override {
        ++scripted.finish_calls;
        return PRINTER_READY;
    }
};

inline std::unique_ptr<PrinterPort> make_scripted_port(int) {
    ++scripted.runs_opened;
    return std::make_unique<ScriptedPort>();
}

// ---- labels ----------------------------------------------------------------------
struct Label {
    std::string call, line2, line3, line4, line5;
};

inline Label sample_label(const std::string &call) {
    return {call, "Thanks for the FB 2-way 14.3 MHz SSB contact of", "15-Mar-1993 at 1234 UTC.  Your signal was RS(T) 59",
            "Please QSL - 73", ">>> Good luck <<<"};
}

// One line of VORN.LBL (the key is never printed).
inline std::string record_line(const Label &l) {
    return "2AB    $" + l.call + "$" + l.line2 + "$" + l.line3 + "$" + l.line4 + "$" + l.line5 + "\r\n";
}

// ---- the fixture -----------------------------------------------------------------
class PrintTest : public KitTest {
private:
    void (*old_sigpipe)(int) = SIG_DFL;
    std::string old_tmpdir;

protected:
    // The interior row of the progress window (rows 15-17, columns 6-23)
    // while the "Press any key" window was up, or "" when it never was.
    static std::string progress_at_acknowledgement() {
        const ScreenShot *shot = ScreenRecorder::first_with("Press any key");
        return shot ? shot->text_at(16, 7, 16) : std::string();
    }

    std::string temp_dir;  // TMPDIR during the test, empty at its start

    void SetUp() override {
        KitTest::SetUp();
        // As the program does for the whole run: a reader that goes away
        // gives EPIPE, not the end.
        old_sigpipe = std::signal(SIGPIPE, SIG_IGN);
        const char *tmpdir = std::getenv("TMPDIR");
        old_tmpdir = tmpdir ? tmpdir : "";
        temp_dir = work_dir + "/tmp";
        mkdir(temp_dir.c_str(), 0700);
        setenv("TMPDIR", temp_dir.c_str(), 1);
        unsetenv("VORN_LPT1");
        unsetenv("VORN_LPT2");
        unsetenv("VORN_LPT3");
        setenv("VORN_LPT1", (work_dir + "/lpt1.out").c_str(), 1);
        scripted = ScriptedPortState{};
        ScreenRecorder::install();
        std::strcpy(options.color, "N");
        std::strcpy(options.auto_sort, "N");
        sound_on = 1;
        printer_port = 0;
        set_printer('E', false, 0);
    }

    void TearDown() override {
        unsetenv("VORN_LPT1");
        if (old_tmpdir.empty()) {
            unsetenv("TMPDIR");
        } else {
            setenv("TMPDIR", old_tmpdir.c_str(), 1);
        }
        std::signal(SIGPIPE, old_sigpipe);
        KitTest::TearDown();
    }

    // What a reader finds within a second (until a pause in the bytes).
    static std::string read_some(int fd) {
        std::string got;
        pollfd p{fd, POLLIN, 0};
        while (poll(&p, 1, got.empty() ? 1000 : 50) > 0) {
            char chunk[4096];
            ssize_t n = read(fd, chunk, sizeof chunk);
            if (n <= 0) break;
            got.append(chunk, static_cast<std::size_t>(n));
        }
        return got;
    }

    // Sets the printer choice and the values the options derive for it.
    void set_printer(char choice, bool slash_zero, int blanks) {
        options.printer[0] = choice;
        options.printer[1] = '\0';
        slash_zero_on = slash_zero;
        std::strcpy(line_end, choice == 'I' ? "\n\r" : "\n");
        blank_label_count = blanks;
    }

    void use_scripted_port() { set_printer_port_factory(make_scripted_port); }

    void write_labels(const std::vector<Label> &labels) {
        std::string text;
        for (const Label &l : labels) text += record_line(l);
        write_file("VORN.LBL", text);
    }

    std::string printed() const { return read_file("lpt1.out"); }

    bool seen(const std::string &text) const { return ScreenRecorder::first_with(text) != nullptr; }

    // The bottom row while the printer-error window was up, trimmed; "" when
    // it never was.
    static std::string port_line_at_error() {
        const ScreenShot *shot = ScreenRecorder::first_with("Printer error - fix");
        if (!shot) return "";
        std::string line = shot->row(24);
        line.erase(0, line.find_first_not_of(' '));
        line.erase(line.find_last_not_of(' ') + 1);
        return line;
    }

    int tones_of(int divisor) const {
        int n = 0;
        for (const auto &t : backend.tones) n += t.divisor == divisor;
        return n;
    }
    // beep_error ends on 2200, beep_notice on 800.
    int error_beeps() const { return tones_of(2200); }
    int notice_beeps() const { return tones_of(800); }

    // True while this process holds VORN.LBL open.
    bool label_file_open() const {
        std::string wanted = work_dir + "/VORN.LBL";
        DIR *dir = opendir("/proc/self/fd");
        bool found = false;
        while (dirent *e = readdir(dir)) {
            char target[4096];
            std::string link = std::string("/proc/self/fd/") + e->d_name;
            ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
            if (n > 0 && std::string(target, static_cast<std::size_t>(n)) == wanted) found = true;
        }
        closedir(dir);
        return found;
    }
};

}  // namespace vorn::test
