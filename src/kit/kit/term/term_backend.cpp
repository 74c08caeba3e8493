#include "kit/term/term_backend.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstring>
#include <cstdint>
#include <cstdio>

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <deque>

#include "platform/cp437.h"
#include "kit/kit.h"
#include "kit/term/term_colours.h"
#include "kit/term/term_keys.h"
#include "platform/speaker.h"
#include "platform/termination.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>

namespace vorn {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int CELLS = SCREEN_ROWS * SCREEN_COLS;
// Ended at a safe point: the handler only notes them (see termination.h).
constexpr int TERMINATION_SIGNALS[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
// A crash gives the terminal back, then ends as it would have.
constexpr int CRASH_SIGNALS[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr int HANDLED_COUNT = static_cast<int>(std::size(TERMINATION_SIGNALS) + std::size(CRASH_SIGNALS)) + 1;

// xterm's modifyOtherKeys, level 1: without it Ctrl-Enter reads as Enter
// (xterm) or not at all (tmux). Terminals that do not know it ignore it.
constexpr char KEYS_WITH_MODIFIERS_ON[] = "\x1b[>4;1m";
constexpr char KEYS_WITH_MODIFIERS_OFF[] = "\x1b[>4m";

// What a signal handler may use to give the terminal back: prepared at
// start, so that the handler only writes bytes and sets modes.
volatile std::sig_atomic_t terminal_taken = 0;
termios modes_found{};
bool modes_known = false;
char reset_bytes[512];
std::size_t reset_length = 0;
// Written to by the termination handler so that a wait wakes at once.
int wake_fds[2] = {-1, -1};
// The modes the program runs in (break checking and flow control off), for
// the SIGCONT handler: a shell need not give them back when it continues a
// stopped job.
termios modes_running{};
volatile std::sig_atomic_t modes_running_known = 0;
volatile std::sig_atomic_t resumed = 0;

void wake_the_wait() {
    if (wake_fds[1] < 0) return;
    const char byte = 0;
    [[maybe_unused]] const ssize_t n = ::write(wake_fds[1], &byte, 1);
}

void write_to_terminal(const char *text, std::size_t len) {
    while (len > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, text, len);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        text += n;
        len -= static_cast<std::size_t>(n);
    }
}

// The terminal as it was, from a handler: async-signal-safe calls only, as
// the signal may have come from inside curses itself.
void give_terminal_back_now() {
    if (!terminal_taken) return;
    terminal_taken = 0;
    write_to_terminal(reset_bytes, reset_length);
    if (modes_known) tcsetattr(STDIN_FILENO, TCSANOW, &modes_found);
}

// When the first terminating signal came, in ms of the monotonic clock.
std::atomic<long long> first_signal_ms{0};
static_assert(std::atomic<long long>::is_always_lock_free, "used in a signal handler");
// A hang-up often comes as a burst (the hang-up itself, failed reads, the
// terminal's own kill): within this time a further signal only waits for
// the clean-ups that are under way.
constexpr long long SECOND_SIGNAL_GRACE_MS = 1000;

long long monotonic_ms() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);  // async-signal-safe
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void on_termination_signal(int sig) {
    const int saved_errno = errno;
    if (pending_termination_signal() != 0) {
        if (monotonic_ms() - first_signal_ms.load() < SECOND_SIGNAL_GRACE_MS) {
            errno = saved_errno;
            return;
        }
        // The main path has not come to the first one (it may be stuck in
        // a blocked write): a second one ends the program now.
        give_terminal_back_now();
        std::signal(sig, SIG_DFL);
        std::raise(sig);  // delivered as the handler returns
    } else {
        first_signal_ms.store(monotonic_ms());
        note_termination_signal(sig);
        wake_the_wait();
    }
    errno = saved_errno;
}

// Continued after a stop: the program's modes at once (a Ctrl-C typed now
// is a key), the screen drawn again by the main path.
void on_continue(int) {
    const int saved_errno = errno;
    if (terminal_taken) {
        if (modes_running_known) tcsetattr(STDIN_FILENO, TCSANOW, &modes_running);
        resumed = 1;
        wake_the_wait();
    }
    errno = saved_errno;
}

void on_crash_signal(int sig) {
    give_terminal_back_now();
    std::signal(sig, SIG_DFL);
    std::raise(sig);  // delivered as the handler returns: core dump and status as without us
}

// Appends a terminfo string (as tparm gives it) to the reset bytes.
void add_reset(const char *cap) {
    if (!cap || cap == reinterpret_cast<const char *>(-1)) return;
    const std::size_t n = std::strlen(cap);
    if (reset_length + n > sizeof reset_bytes) return;
    std::memcpy(reset_bytes + reset_length, cap, n);
    reset_length += n;
}

const char *terminfo(const char *name) { return tigetstr(const_cast<char *>(name)); }

class TermBackend final : public Backend {
public:
    TermBackend() : epoch_(Clock::now()) {}
    ~TermBackend() override { stop(); }

    bool start() override {
        if (screen_) return true;
        std::setlocale(LC_ALL, "");
        // The terminal's character set is the user's, but letters, digits
        // and numbers follow the program's own ASCII rules whatever the
        // language: a Turkish i must still turn into I, 10.15 stay 10.15.
        unicode_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
        if (unicode_) std::setlocale(LC_CTYPE, "C.UTF-8");
        std::setlocale(LC_NUMERIC, "C");
        modes_known = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &modes_found) == 0;
        modes_running_known = 0;
        screen_ = newterm(nullptr, stdout, stdin);
        if (!screen_) return false;
        set_term(screen_);
        redraw_all_ = true;
        cursor_shown_ = -1;
        int rows, cols;
        getmaxyx(stdscr, rows, cols);
        if (rows < SCREEN_ROWS || cols < SCREEN_COLS) {
            endwin();
            delscreen(screen_);
            screen_ = nullptr;
            return false;
        }
        cbreak();  // interrupt and suspend keys stay with the break-state setting
        noecho();
        nonl();    // Enter reads as CR, leaving a raw Ctrl-J (LF) for Ctrl-Enter
        intrflush(stdscr, FALSE);
        keypad(stdscr, TRUE);
        set_escdelay(25);
        flow_control_off();
        set_up_colours();
        set_up_glyphs();
        bind_keys();
        prepare_reset_bytes();
        // A printer port whose reader went away is a printer error, never
        // the end of the program; for the whole run.
        std::signal(SIGPIPE, SIG_IGN);
        install_signal_handlers();
        std::fflush(stdout);
        write_to_terminal(KEYS_WITH_MODIFIERS_ON, sizeof KEYS_WITH_MODIFIERS_ON - 1);
        terminal_taken = 1;
        set_mouse(mouse_mode_);
        place_screen();
        return true;
    }

    void stop() override {
        if (!screen_) return;
        terminal_taken = 0;
        mousemask(0, nullptr);
        endwin();
        std::fflush(stdout);
        write_to_terminal(KEYS_WITH_MODIFIERS_OFF, sizeof KEYS_WITH_MODIFIERS_OFF - 1);
        // endwin gives back the modes curses found; the program changed
        // some since (break checking, flow control): all as found.
        if (modes_known) tcsetattr(STDIN_FILENO, TCSANOW, &modes_found);
        restore_signal_handlers();
        delscreen(screen_);
        screen_ = nullptr;
    }

    void present(const ScreenView &view, bool) override {
        if (!screen_) return;
        for (int i = 0; i < CELLS; ++i) {
            if (redraw_all_ || !view.dirty || view.dirty[i]) {
                shown_[i] = view.cells[i];
                if (!too_small_) draw_cell(i);
            }
        }
        redraw_all_ = false;
        cursor_row_ = view.cursor_row;
        cursor_col_ = view.cursor_col;
        cursor_visible_ = view.cursor_visible;
        if (too_small_) return;  // drawn in full once the terminal is large enough again
        show_cursor();
        wrefresh(stdscr);
    }

    InputEvent wait_event(long long until, long long) override {
        note_running_modes();
        InputEvent event;
        for (;;) {
            if (pending_termination_signal() != 0) return InputEvent{};
            if (resumed) resume();
            if (take_held(event)) return event;
            // What curses holds already (the rest of a sequence, a resize)
            // comes before any wait.
            Read got = read_input(0, event);
            if (got == EVENT) return event;
            if (got == IGNORED) continue;
            int ms = 1000;
            if (until >= 0) {
                const long long left = ms_until(until);
                if (left <= 0) return InputEvent{};
                ms = static_cast<int>(std::min<long long>(left, ms));
            }
            pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {wake_fds[0], POLLIN, 0}};
            if (::poll(fds, 2, ms) <= 0) continue;  // a time slice, or a signal (resize, termination)
            if (fds[1].revents != 0) drain_wake_pipe();
            if (fds[0].revents == 0) continue;
            got = read_input(0, event);
            if (got == EVENT) return event;
            if (got == NOTHING) {
                // Ready to read, yet nothing came: input is gone (end of
                // file, the terminal hung up). Leave as a hang-up would.
                if (++failed_reads_ >= 3) std::raise(SIGHUP);
            } else {
                failed_reads_ = 0;
            }
        }
    }

    bool poll_event(InputEvent &event) override {
        for (;;) {
            if (!held_.empty()) {
                event = held_.front();
                held_.pop_front();
                return true;
            }
            const Read got = read_input(0, event);
            if (got != IGNORED) return got == EVENT;
        }
    }

    long long ticks() override {
        const auto us = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - epoch_).count();
        return static_cast<long long>(static_cast<double>(us) * TICKS_PER_SECOND / 1e6);
    }

    std::tm wall_clock() override {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        return local;
    }

    std::tm utc_clock() override {
        const std::time_t now = std::time(nullptr);
        std::tm utc{};
        gmtime_r(&now, &utc);
        return utc;
    }

    // The kit presents the screen (forced) before it sounds or waits.
    void sound(int divisor, int ticks) override { speaker_tone(divisor, ticks); }
    void delay(int ticks) override { speaker_pause(ticks); }

    void set_mouse(int mode) override {
        mouse_mode_ = mode;
        if (!screen_) return;
        mmask_t mask = 0;
        if (mode != 0) mask = BUTTON1_PRESSED | BUTTON3_PRESSED;
        if (mode == 1) mask |= REPORT_MOUSE_POSITION;
        mouseinterval(0);  // presses at once, no waiting to see a click
        mousemask(mask, nullptr);
    }

private:
    enum Read { NOTHING, IGNORED, EVENT };

    Read read_input(int timeout_ms, InputEvent &event) {
        if (!screen_) return NOTHING;
        wtimeout(stdscr, timeout_ms);
        wint_t ch = 0;
        const int got = wget_wch(stdscr, &ch);
        if (got == ERR) return NOTHING;
        if (got == KEY_CODE_YES && ch == KEY_RESIZE) {
            place_screen();
            return IGNORED;
        }
        if (got == KEY_CODE_YES && ch == KEY_MOUSE) {
            MEVENT m;
            if (getmouse(&m) != OK || mouse_mode_ == 0 || too_small_) return IGNORED;
            return term::decode_mouse(m.y, m.x, m.bstate, top_, left_, event) ? EVENT : IGNORED;
        }
        const int key = term::decode_key(got == KEY_CODE_YES, static_cast<unsigned>(ch));
        if (key == 0) return IGNORED;
        event = InputEvent{};
        event.kind = InputEvent::KEY;
        event.key = key;
        if (too_small_) {
            // Nobody can see what a key would do: it waits for the screen.
            held_.push_back(event);
            return IGNORED;
        }
        return EVENT;
    }

    bool take_held(InputEvent &event) {
        if (too_small_ || held_.empty()) return false;
        event = held_.front();
        held_.pop_front();
        return true;
    }

    // Break checking may have changed since the last wait: after a suspend
    // curses and the SIGCONT handler must bring back these modes.
    static void note_running_modes() {
        def_prog_mode();
        termios now{};
        if (!modes_known || tcgetattr(STDIN_FILENO, &now) != 0) return;
        if (modes_running_known && std::memcmp(&now, &modes_running, sizeof now) == 0) return;
        sigset_t cont, old;
        sigemptyset(&cont);
        sigaddset(&cont, SIGCONT);
        sigprocmask(SIG_BLOCK, &cont, &old);
        modes_running = now;
        modes_running_known = 1;
        sigprocmask(SIG_SETMASK, &old, nullptr);
    }

    // After a stop that curses did not see (SIGSTOP): the shell had the
    // terminal meanwhile. Leave and take it again as curses does, then draw.
    void resume() {
        resumed = 0;
        endwin();
        wrefresh(stdscr);
        if (modes_running_known) tcsetattr(STDIN_FILENO, TCSANOW, &modes_running);
        std::fflush(stdout);
        write_to_terminal(KEYS_WITH_MODIFIERS_ON, sizeof KEYS_WITH_MODIFIERS_ON - 1);
        set_mouse(mouse_mode_);
        place_screen();
    }

    static void drain_wake_pipe() {
        char buf[64];
        while (::read(wake_fds[0], buf, sizeof buf) > 0) {
        }
    }

    long long ms_until(long long tick) const {
        const double at_us = static_cast<double>(tick) * 1e6 / TICKS_PER_SECOND;
        const auto now_us = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - epoch_).count();
        return static_cast<long long>((at_us - static_cast<double>(now_us) + 999.0) / 1000.0);
    }

    // Ctrl-S and Ctrl-Q are keys of the program, not the terminal's flow
    // control (which would freeze the screen).
    static void flow_control_off() {
        termios modes{};
        if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &modes) != 0) return;
        modes.c_iflag &= ~static_cast<tcflag_t>(IXON);
        tcsetattr(STDIN_FILENO, TCSANOW, &modes);
        def_prog_mode();
    }

    void set_up_colours() {
        depth_ = term::DEPTH_MONO;
        if (has_colors() && start_color() == OK) {
            if (COLORS >= 16 && COLOR_PAIRS > term::highest_colour_pair(term::DEPTH_16)) {
                depth_ = term::DEPTH_16;
            } else if (COLORS >= 8 && COLOR_PAIRS > term::highest_colour_pair(term::DEPTH_8)) {
                depth_ = term::DEPTH_8;
            }
        }
        for (int fg = 0; fg < depth_; ++fg) {
            for (int bg = 0; bg < 8; ++bg) {
                const int pair = term::colour_pair(fg, bg, depth_);
                if (pair > 0) init_pair(static_cast<short>(pair), static_cast<short>(fg), static_cast<short>(bg));
            }
        }
        for (int a = 0; a < 256; ++a) {
            const term::TermStyle s = term::term_style(static_cast<std::uint8_t>(a), depth_);
            attr_t attrs = A_NORMAL;
            if (s.bold) attrs |= A_BOLD;
            if (s.blink) attrs |= A_BLINK;
            if (s.reverse) attrs |= A_REVERSE;
            if (s.dim) attrs |= A_DIM;
            curses_attrs_[a] = attrs;
            pairs_[a] = static_cast<short>(term::colour_pair(s.fg, s.bg, depth_));
            blank_[a] = s.blank;
        }
    }

    // Without Unicode the borders and shades come from the terminal's own
    // line-drawing set, the other glyphs as their nearest ASCII.
    void set_up_glyphs() {
        for (int ch = 0; ch < 256; ++ch) {
            Glyph &g = glyphs_[ch];
            g.text[1] = L'\0';
            g.attrs = A_NORMAL;
            if (unicode_) {
                g.text[0] = static_cast<wchar_t>(cp437_to_unicode(static_cast<unsigned char>(ch)));
                continue;
            }
            const cchar_t *line = line_drawing(cp437_line_glyph(static_cast<unsigned char>(ch)));
            if (!line) {
                g.text[0] = static_cast<wchar_t>(cp437_to_ascii(static_cast<unsigned char>(ch)));
                continue;
            }
            wchar_t text[CCHARW_MAX + 1] = {};
            short pair = 0;
            getcchar(line, text, &g.attrs, &pair, nullptr);
            g.text[0] = text[0];
        }
    }

    static const cchar_t *line_drawing(LineGlyph glyph) {
        switch (glyph) {
        case LineGlyph::HLINE: return WACS_HLINE;
        case LineGlyph::VLINE: return WACS_VLINE;
        case LineGlyph::ULCORNER: return WACS_ULCORNER;
        case LineGlyph::URCORNER: return WACS_URCORNER;
        case LineGlyph::LLCORNER: return WACS_LLCORNER;
        case LineGlyph::LRCORNER: return WACS_LRCORNER;
        case LineGlyph::LTEE: return WACS_LTEE;
        case LineGlyph::RTEE: return WACS_RTEE;
        case LineGlyph::TTEE: return WACS_TTEE;
        case LineGlyph::BTEE: return WACS_BTEE;
        case LineGlyph::PLUS: return WACS_PLUS;
        case LineGlyph::SHADE: return WACS_CKBOARD;
        case LineGlyph::BLOCK: return WACS_BLOCK;
        case LineGlyph::NONE: break;
        }
        return nullptr;
    }

    // What a handler writes to give the terminal back, as endwin would:
    // the cursor to the last line, plain attributes, the cursor shown,
    // keypad and mouse reports off, the terminal's own screen back.
    static void prepare_reset_bytes() {
        reset_length = 0;
        add_reset(KEYS_WITH_MODIFIERS_OFF);
        if (terminfo("kmous") && terminfo("kmous") != reinterpret_cast<char *>(-1))
            add_reset("\x1b[?1000l\x1b[?1002l\x1b[?1003l\x1b[?1006l");
        const char *cup = terminfo("cup");
        if (cup && cup != reinterpret_cast<char *>(-1)) add_reset(tiparm(cup, LINES - 1, 0));
        for (const char *name : {"sgr0", "cnorm", "rmkx", "rmcup"}) add_reset(terminfo(name));
    }

    static void bind_keys() {
        char seq[24];
        for (int modifier = 2; modifier <= 8; ++modifier) {
            for (int key = 0; key < 128; ++key) {
                if (!term::modified_key_bound(key)) continue;
                const int code = term::modified_key_code(key, modifier);
                std::snprintf(seq, sizeof seq, "\x1b[27;%d;%d~", modifier, key);
                define_key(seq, code);
                std::snprintf(seq, sizeof seq, "\x1b[%d;%du", key, modifier);
                define_key(seq, code);
            }
        }
        const auto bindings = term::key_bindings();
        for (std::size_t i = 0; i < bindings.size(); ++i) {
            const int code = term::bound_key_code(i);
            if (bindings[i].terminfo_name) {
                const char *seq = tigetstr(const_cast<char *>(bindings[i].terminfo_name));
                if (seq && seq != reinterpret_cast<char *>(-1) && *seq) define_key(seq, code);
            }
            if (bindings[i].sequence) define_key(bindings[i].sequence, code);
        }
    }

    void install_signal_handlers() {
        if (wake_fds[0] < 0 && ::pipe2(wake_fds, O_CLOEXEC | O_NONBLOCK) != 0) wake_fds[0] = wake_fds[1] = -1;
        int i = 0;
        struct sigaction action {};
        sigemptyset(&action.sa_mask);
        // No restart: a blocked call returns so that the main path can act.
        action.sa_handler = on_termination_signal;
        for (int sig : TERMINATION_SIGNALS) sigaction(sig, &action, &previous_[i++]);
        action.sa_handler = on_crash_signal;
        for (int sig : CRASH_SIGNALS) sigaction(sig, &action, &previous_[i++]);
        action.sa_handler = on_continue;
        action.sa_flags = SA_RESTART;
        sigaction(SIGCONT, &action, &previous_[i++]);
    }

    void restore_signal_handlers() {
        int i = 0;
        for (int sig : TERMINATION_SIGNALS) sigaction(sig, &previous_[i++], nullptr);
        for (int sig : CRASH_SIGNALS) sigaction(sig, &previous_[i++], nullptr);
        sigaction(SIGCONT, &previous_[i++], nullptr);
    }

    // Centres the 80x25 screen in the terminal and draws it all again; on a
    // terminal shrunk below that, says so on one line instead.
    void place_screen() {
        int rows, cols;
        getmaxyx(stdscr, rows, cols);
        too_small_ = rows < SCREEN_ROWS || cols < SCREEN_COLS;
        werase(stdscr);
        clearok(stdscr, TRUE);
        if (too_small_) {
            wattrset(stdscr, A_NORMAL);
            mvwaddnstr(stdscr, 0, 0, SCREEN_TOO_SMALL_TEXT, cols);
            curs_set(0);
            cursor_shown_ = 0;
            wrefresh(stdscr);
            return;
        }
        top_ = (rows - SCREEN_ROWS) / 2;
        left_ = (cols - SCREEN_COLS) / 2;
        for (int i = 0; i < CELLS; ++i) draw_cell(i);
        show_cursor();
        wrefresh(stdscr);
    }

    void draw_cell(int i) {
        const Cell cell = shown_[i];
        const Glyph &g = glyphs_[blank_[cell.attr] ? ' ' : cell.ch];
        cchar_t c;
        setcchar(&c, g.text, g.attrs | curses_attrs_[cell.attr], pairs_[cell.attr], nullptr);
        mvwadd_wch(stdscr, top_ + i / SCREEN_COLS, left_ + i % SCREEN_COLS, &c);
    }

    void show_cursor() {
        const int want = cursor_visible_ ? 1 : 0;
        if (want != cursor_shown_) {
            curs_set(want);
            cursor_shown_ = want;
        }
        if (cursor_visible_) wmove(stdscr, top_ + cursor_row_, left_ + cursor_col_);
    }

    struct Glyph {
        wchar_t text[2];
        attr_t attrs;  // the line-drawing set's own (alternate characters)
    };

    SCREEN *screen_ = nullptr;
    Clock::time_point epoch_;
    bool unicode_ = true;
    term::ColourDepth depth_ = term::DEPTH_MONO;
    attr_t curses_attrs_[256] = {};
    short pairs_[256] = {};
    bool blank_[256] = {};
    Glyph glyphs_[256] = {};
    Cell shown_[CELLS] = {};
    bool redraw_all_ = true;
    bool too_small_ = false;
    std::deque<InputEvent> held_;  // keys typed while the terminal was too small
    int top_ = 0, left_ = 0;
    int cursor_row_ = 0, cursor_col_ = 0;
    bool cursor_visible_ = true;
    int cursor_shown_ = -1;
    int mouse_mode_ = 0;
    int failed_reads_ = 0;
    struct sigaction previous_[HANDLED_COUNT] = {};
};

}  // namespace

Backend &terminal_backend() {
    static TermBackend backend;
    return backend;
}

}  // namespace vorn
