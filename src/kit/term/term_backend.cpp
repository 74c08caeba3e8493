/*
 * Shows the kit's 80x25 screen through ncursesw, turns terminal input into InputEvents, and
 * provides clocks and the speaker. start takes the terminal: locale, newterm, input modes, colour
 * tables, key bindings, signal handlers, and the modifyOtherKeys request. stop undoes these. Every
 * other call does nothing until start has succeeded. present copies the changed cells into shown_
 * and draws them. place_screen redraws all of shown_ after a resize. read_input reads and decodes
 * through term_keys. terminal_taken lets the signal handler restore the terminal only while it is
 * held.
 */
#include "kit/term/term_backend.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstring>
#include <cstdint>
#include <cstdio>

#include <langinfo.h>
#include <unistd.h>

#include "kit/cp437.h"
#include "kit/kit.h"
#include "kit/term/term_colours.h"
#include "kit/term/term_keys.h"
#include "platform/speaker.h"

// After kit.h: curses.h takes some of the kit's KEY_ names as macros.
#define NCURSES_WIDECHAR 1
#include <curses.h>

namespace vorn {
namespace {

using Clock = std::chrono::steady_clock;

// Cell i stands at row i / SCREEN_COLS, column i % SCREEN_COLS.
constexpr int CELLS = SCREEN_ROWS * SCREEN_COLS;
// About 30 frames a second: a long import or print should not wait on
// the terminal.
constexpr auto FRAME_TIME = std::chrono::milliseconds(33);
// previous_ holds the earlier handler of each signal at the same index.
constexpr int FATAL_SIGNALS[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
constexpr int SIGNAL_COUNT = static_cast<int>(std::size(FATAL_SIGNALS));

// xterm's modifyOtherKeys, level 1: without it Ctrl-Enter reads as Enter
// (xterm) or not at all (tmux). Terminals that do not know it ignore it.
constexpr char KEYS_WITH_MODIFIERS_ON[] = "\x1b[>4;1m";
// Puts modifyOtherKeys back to the terminal's default, both on stop and from the signal handler.
constexpr char KEYS_WITH_MODIFIERS_OFF[] = "\x1b[>4m";

// Set only once start has finished and cleared before stop's endwin. A signal that arrives outside
// that window re-raises without touching curses.
volatile std::sig_atomic_t terminal_taken = 0;

// Uses write directly, which may be called from a signal handler. It retries after EINTR, resumes
// after a partial write, and gives up on any other error or a zero-byte write.
void write_to_terminal(const char *text, std::size_t len) {
    while (len > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, text, len);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        text += n;
        len -= static_cast<std::size_t>(n);
    }
}

// Give the terminal back before the signal ends the program; endwin is not
// strictly async-signal-safe, but leaving the terminal raw is worse.
void on_fatal_signal(int sig) {
    if (terminal_taken) {
        terminal_taken = 0;
        endwin();
        write_to_terminal(KEYS_WITH_MODIFIERS_OFF, sizeof KEYS_WITH_MODIFIERS_OFF - 1);
    }
    // Restores the default action and raises the signal again, so the process ends the way that
    // signal normally ends it.
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

// Functions must be called in this order: start, then present and the event calls, then stop. The
// destructor calls stop, so the static instance also releases the terminal at normal exit.
class TermBackend final : public Backend {
public:
    TermBackend() : epoch_(Clock::now()) {}
    ~TermBackend() override { stop(); }

    bool start() override {
        // Calling start again while running does nothing.
        if (screen_) return true;
        std::setlocale(LC_ALL, "");
        // The terminal's character set is the user's, but letters, digits
        // and numbers follow the program's own ASCII rules whatever the
        // language: a Turkish i must still turn into I, 10.15 stay 10.15.
        if (std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0) std::setlocale(LC_CTYPE, "C.UTF-8");
        std::setlocale(LC_NUMERIC, "C");
        // newterm returns null on failure instead of ending the program.
        screen_ = newterm(nullptr, stdout, stdin);
        if (!screen_) return false;
        set_term(screen_);
        redraw_all_ = true;
        cursor_shown_ = -1;
        int rows, cols;
        getmaxyx(stdscr, rows, cols);
        // A terminal smaller than 80x25 is refused, and everything start did up to here is undone.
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
        // Function keys arrive as KEY_ codes, which decode_key needs.
        keypad(stdscr, TRUE);
        // A lone Esc is reported after 25 ms without more bytes.
        set_escdelay(25);
        set_up_colours();
        bind_keys();
        install_signal_handlers();
        // Flushes stdio first so the raw escape sequence cannot land in the middle of buffered
        // output.
        std::fflush(stdout);
        write_to_terminal(KEYS_WITH_MODIFIERS_ON, sizeof KEYS_WITH_MODIFIERS_ON - 1);
        terminal_taken = 1;
        // Applies the mouse mode set before start, which set_mouse only stored.
        set_mouse(mouse_mode_);
        place_screen();
        return true;
    }

    // The flag is cleared first so a signal that arrives during stop does not call endwin a second
    // time. Handlers are restored only after the terminal has been given back.
    void stop() override {
        if (!screen_) return;
        terminal_taken = 0;
        mousemask(0, nullptr);
        endwin();
        std::fflush(stdout);
        write_to_terminal(KEYS_WITH_MODIFIERS_OFF, sizeof KEYS_WITH_MODIFIERS_OFF - 1);
        restore_signal_handlers();
        delscreen(screen_);
        screen_ = nullptr;
    }

    void present(const ScreenView &view, bool force) override {
        if (!screen_) return;
        const Clock::time_point now = Clock::now();
        // An unforced call within 33 ms of the last one is dropped. Its cells keep their dirty
        // flags, so a later call still draws them.
        if (!force && now - last_present_ < FRAME_TIME) return;
        last_present_ = now;
        if (redraw_all_ || view.any_dirty) {
            // The kit keeps the flags for us to clear once a cell is shown.
            std::uint8_t *dirty = view.dirty;
            for (int i = 0; i < CELLS; ++i) {
                // Without a dirty array, every cell is drawn whenever any_dirty is set.
                if (redraw_all_ || !dirty || dirty[i]) {
                    shown_[i] = view.cells[i];
                    if (dirty) dirty[i] = 0;
                    draw_cell(i);
                }
            }
            redraw_all_ = false;
        }
        // The cursor is updated on every present, even when no cell changed.
        cursor_row_ = view.cursor_row;
        cursor_col_ = view.cursor_col;
        cursor_visible_ = view.cursor_visible;
        show_cursor();
        wrefresh(stdscr);
    }

    // A negative until means wait with no end. Otherwise the tick deadline becomes milliseconds,
    // read in slices of at most 1000 ms: 2500 ms left is read as 1000, 1000, then 500.
    InputEvent wait_event(long long until, long long) override {
        InputEvent event;
        for (;;) {
            int ms = 1000;  // in slices, so that a terminal that went away is noticed
            if (until >= 0) {
                const long long left = ms_until(until);
                if (left <= 0) return InputEvent{};
                ms = static_cast<int>(std::min<long long>(left, ms));
            }
            const Clock::time_point began = Clock::now();
            const Read got = read_input(ms, event);
            if (got == EVENT) return event;
            // Below 20 ms, an empty read that ends early cannot be told from an ordinary timeout,
            // so it is not counted. Three failed reads in a row raise SIGHUP, whose handler
            // restores the terminal. Any event, ignored input or full timeout resets the count.
            if (got == NOTHING && Clock::now() - began < std::chrono::milliseconds(ms / 2) && ms >= 20) {
                // The read failed at once: input is gone (end of file, the
                // terminal hung up). Leave as a hang-up would.
                if (++failed_reads_ >= 3) std::raise(SIGHUP);
            } else {
                failed_reads_ = 0;
            }
        }
    }

    // Reads without waiting and skips resizes and input that gives no event. It returns false only
    // when nothing is pending.
    bool poll_event(InputEvent &event) override {
        for (;;) {
            const Read got = read_input(0, event);
            if (got != IGNORED) return got == EVENT;
        }
    }

    long long ticks() override {
        const auto us = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - epoch_).count();
        // Time since construction, scaled to TICKS_PER_SECOND through double: 2 s gives 2 *
        // TICKS_PER_SECOND.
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

    // Mode 0 turns the mouse off. Any other mode reports presses of buttons 1 and 3, and mode 1
    // also reports motion. The mode is stored even before start so start can apply it.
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
    // NOTHING means the read timed out or failed. IGNORED means something was read that yields no
    // event.
    enum Read { NOTHING, IGNORED, EVENT };

    Read read_input(int timeout_ms, InputEvent &event) {
        if (!screen_) return NOTHING;
        // A timeout of 0 makes wget_wch return at once.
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
            // Reports that arrive while the mouse is off are dropped.
            if (getmouse(&m) != OK || mouse_mode_ == 0) return IGNORED;
            return term::decode_mouse(m.y, m.x, m.bstate, top_, left_, event) ? EVENT : IGNORED;
        }
        const int key = term::decode_key(got == KEY_CODE_YES, static_cast<unsigned>(ch));
        if (key == 0) return IGNORED;
        event = InputEvent{};
        event.kind = InputEvent::KEY;
        event.key = key;
        return EVENT;
    }

    // Rounds up to whole milliseconds so a wait never ends before the tick: 1.2 ms left gives
    // (1200 + 999) / 1000, which is 2. Zero or less means the tick is due.
    long long ms_until(long long tick) const {
        const double at_us = static_cast<double>(tick) * 1e6 / TICKS_PER_SECOND;
        const auto now_us = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - epoch_).count();
        return static_cast<long long>((at_us - static_cast<double>(now_us) + 999.0) / 1000.0);
    }

    // Uses 16 or 8 colours only when both COLORS and COLOR_PAIRS allow it, otherwise monochrome.
    // It then defines the pairs and precomputes curses attributes and a pair for all 256 attribute
    // bytes, so draw_cell only looks them up.
    void set_up_colours() {
        depth_ = term::DEPTH_MONO;
        if (has_colors() && start_color() == OK) {
            if (COLORS >= 16 && COLOR_PAIRS > term::colour_pair_count(term::DEPTH_16)) {
                depth_ = term::DEPTH_16;
            } else if (COLORS >= 8 && COLOR_PAIRS > term::colour_pair_count(term::DEPTH_8)) {
                depth_ = term::DEPTH_8;
            }
        }
        // fg and bg are curses colour numbers, the same numbering term_style returns. Monochrome
        // defines no pairs.
        for (int fg = 0; fg < depth_; ++fg) {
            for (int bg = 0; bg < 8; ++bg) {
                init_pair(static_cast<short>(term::colour_pair(fg, bg, depth_)), static_cast<short>(fg),
                          static_cast<short>(bg));
            }
        }
        for (int a = 0; a < 256; ++a) {
            const term::TermStyle s = term::term_style(static_cast<std::uint8_t>(a), depth_);
            attr_t attrs = A_NORMAL;
            if (s.bold) attrs |= A_BOLD;
            if (s.blink) attrs |= A_BLINK;
            if (s.reverse) attrs |= A_REVERSE;
            curses_attrs_[a] = attrs;
            pairs_[a] = static_cast<short>(term::colour_pair(s.fg, s.bg, depth_));
        }
    }

    // Binds both forms of every modified key for modifiers 2-8. For Enter with Ctrl,
    // "\x1b[27;5;13~" and "\x1b[13;5u" both map to modified_key_code(13, 5).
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
                // tigetstr returns null when the capability is absent and -1 when it is not a
                // string capability.
                if (seq && seq != reinterpret_cast<char *>(-1) && *seq) define_key(seq, code);
            }
            if (bindings[i].sequence) define_key(bindings[i].sequence, code);
        }
    }

    void install_signal_handlers() {
        struct sigaction action {};
        action.sa_handler = on_fatal_signal;
        sigemptyset(&action.sa_mask);
        for (int i = 0; i < SIGNAL_COUNT; ++i) sigaction(FATAL_SIGNALS[i], &action, &previous_[i]);
    }

    void restore_signal_handlers() {
        for (int i = 0; i < SIGNAL_COUNT; ++i) sigaction(FATAL_SIGNALS[i], &previous_[i], nullptr);
    }

    // Centres the 80x25 screen in the terminal and draws it all again.
    void place_screen() {
        int rows, cols;
        getmaxyx(stdscr, rows, cols);
        // A 100x30 terminal gives top 2 and left 10. A terminal smaller than the screen gives 0.
        top_ = std::max(0, (rows - SCREEN_ROWS) / 2);
        left_ = std::max(0, (cols - SCREEN_COLS) / 2);
        werase(stdscr);
        // Makes the next refresh repaint the whole terminal, not just the cells curses thinks
        // changed.
        clearok(stdscr, TRUE);
        for (int i = 0; i < CELLS; ++i) draw_cell(i);
        show_cursor();
        wrefresh(stdscr);
    }

    // Draws shown_, not the kit's buffer. The CP437 byte becomes Unicode, and the attribute byte
    // selects the precomputed attributes and pair.
    void draw_cell(int i) {
        const Cell cell = shown_[i];
        const wchar_t text[2] = {static_cast<wchar_t>(cp437_to_unicode(cell.ch)), L'\0'};
        cchar_t c;
        setcchar(&c, text, curses_attrs_[cell.attr], pairs_[cell.attr], nullptr);
        // Cells beyond a terminal shrunk below 80x25 are simply not drawn.
        mvwadd_wch(stdscr, top_ + i / SCREEN_COLS, left_ + i % SCREEN_COLS, &c);
    }

    // curs_set is called only when visibility changes. The -1 set by start forces the first call.
    // The cursor moves last so that the refresh leaves it in place.
    void show_cursor() {
        const int want = cursor_visible_ ? 1 : 0;
        if (want != cursor_shown_) {
            curs_set(want);
            cursor_shown_ = want;
        }
        if (cursor_visible_) wmove(stdscr, top_ + cursor_row_, left_ + cursor_col_);
    }

    SCREEN *screen_ = nullptr;
    Clock::time_point epoch_;
    Clock::time_point last_present_{};
    term::ColourDepth depth_ = term::DEPTH_MONO;
    attr_t curses_attrs_[256] = {};
    short pairs_[256] = {};
    // Copy of the screen as last drawn, used to redraw it all after a resize.
    Cell shown_[CELLS] = {};
    bool redraw_all_ = true;
    int top_ = 0, left_ = 0;
    int cursor_row_ = 0, cursor_col_ = 0;
    bool cursor_visible_ = true;
    int cursor_shown_ = -1;
    int mouse_mode_ = 0;
    int failed_reads_ = 0;
    struct sigaction previous_[SIGNAL_COUNT] = {};
};

}  // namespace

// One instance, built on first call; its destructor runs at exit.
Backend &terminal_backend() {
    static TermBackend backend;
    return backend;
}

}  // namespace vorn
