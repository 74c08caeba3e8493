// The kit's screen, windows, text output, keys, time and sound.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>

#include "kit/backend.h"
#include "kit/kit.h"
#include "kit/kit_internal.h"
#include "platform/cp437.h"
#include "platform/termination.h"

namespace vorn {

// The single instance that the header's kit_error, mouse_click_row and mouse_click_col references
// alias; kit_reset assigns it back to its defaults.
KitReport kit_report;

namespace kit_detail {
namespace {

// Cells as drawn, with attributes already passed through map_attr, so code that copies cells back
// uses put_raw to avoid mapping them twice.
Cell screen[SCREEN_ROWS][SCREEN_COLS];
// One flag per cell, set by put_raw when a cell changes and cleared after each present, so the
// backend can redraw only the changed cells.
std::uint8_t dirty[SCREEN_ROWS][SCREEN_COLS];
// Summary of dirty, so present(false) can return at once when nothing changed.
bool any_dirty = false;
Backend *backend = nullptr;
// The bound stuff_key enforces: with 64 keys queued, the 65th is refused and stuff_key returns 1.
constexpr std::size_t KEY_QUEUE_SIZE = 64;
ExitHandler exit_handler = nullptr;
// True only between a successful backend start and its stop, so kit_stop and give_display_back
// never stop the backend twice.
bool started = false;
// Drawing is kept to about 30 frames a second while the program works, so
// that a long import or print is never slowed by the screen; a frame held
// back is drawn at the next wait, blocking output or kit call after it.
constexpr auto FRAME_TIME = std::chrono::milliseconds(33);
// Time of the last drawn frame; present compares it with FRAME_TIME to decide whether a non-forced
// frame is held back.
std::chrono::steady_clock::time_point last_frame;

// What kit_reset brings back to its start (the screen it fills afresh).
struct KitSession {
    // The window stack: back() is the active window, and closing always pops the last one opened.
    std::vector<Window> windows;
    int next_handle = 1;
    std::deque<int> key_queue;
    std::vector<int> mouse_stack;
    int mouse_mode_now = 0;
    // A value of -1 means no earlier position, so the first mouse move in mode 1 yields no arrow
    // key.
    int last_mouse_row = -1, last_mouse_col = -1;
    bool cursor_visible = true;
    int hw_row = 0, hw_col = 0;
    // Value 4 leaves attributes as given; 3 sends each one through map_attr's remapping.
    int colour_mode_now = 4;
    Callback idle = nullptr;
    // Set when present skipped a dirty frame because of the rate limit; kit_present_pending draws
    // only when it is set.
    bool frame_held = false;
};
// kit_reset assigns `session = {}`, which restores every field below at once.
KitSession session;

// These references alias the session's members, so code below uses plain names, and resetting the
// session resets what they see.
std::vector<Window> &windows = session.windows;
int &next_handle = session.next_handle;
std::deque<int> &key_queue = session.key_queue;
std::vector<int> &mouse_stack = session.mouse_stack;
int &mouse_mode_now = session.mouse_mode_now;
int &last_mouse_row = session.last_mouse_row, &last_mouse_col = session.last_mouse_col;
bool &cursor_visible = session.cursor_visible;
int &hw_row = session.hw_row, &hw_col = session.hw_col;
int &colour_mode_now = session.colour_mode_now;
Callback &idle = session.idle;
bool &frame_held = session.frame_held;

// Marks every cell dirty even where it already holds c, so the next present redraws the whole
// screen.
void fill_screen(Cell c) {
    for (auto &row : screen)
        for (auto &cell : row) cell = c;
    std::memset(dirty, 1, sizeof dirty);
    any_dirty = true;
}

// Indexed by window style 0-4; draw_border reads it only for windows where bordered() holds.
const unsigned char border_chars[5][6] = {
    // top-left, top-right, bottom-left, bottom-right, horizontal, vertical
    {glyph::SINGLE_TOP_LEFT, glyph::SINGLE_TOP_RIGHT, glyph::SINGLE_BOTTOM_LEFT, glyph::SINGLE_BOTTOM_RIGHT,
     glyph::SINGLE_HORIZONTAL, glyph::SINGLE_VERTICAL},
    {glyph::DOUBLE_TOP_LEFT, glyph::DOUBLE_TOP_RIGHT, glyph::DOUBLE_BOTTOM_LEFT, glyph::DOUBLE_BOTTOM_RIGHT,
     glyph::DOUBLE_HORIZONTAL, glyph::DOUBLE_VERTICAL},
    {glyph::DOUBLE_SIDES_TOP_LEFT, glyph::DOUBLE_SIDES_TOP_RIGHT, glyph::DOUBLE_SIDES_BOTTOM_LEFT,
     glyph::DOUBLE_SIDES_BOTTOM_RIGHT, glyph::SINGLE_HORIZONTAL, glyph::DOUBLE_VERTICAL},
    {glyph::DOUBLE_TOPS_TOP_LEFT, glyph::DOUBLE_TOPS_TOP_RIGHT, glyph::DOUBLE_TOPS_BOTTOM_LEFT,
     glyph::DOUBLE_TOPS_BOTTOM_RIGHT, glyph::DOUBLE_HORIZONTAL, glyph::SINGLE_VERTICAL},
    // the block style: half blocks above and below, full blocks at the sides
    {glyph::LOWER_HALF_BLOCK, glyph::LOWER_HALF_BLOCK, glyph::UPPER_HALF_BLOCK, glyph::UPPER_HALF_BLOCK,
     glyph::LOWER_HALF_BLOCK, glyph::FULL_BLOCK},
};

// The edge loops stop one short of each end and the corners are drawn last. The block style's
// bottom edge uses the upper half block instead of b[4], so the frame hugs the interior from both
// sides.
void draw_border(const Window &w) {
    if (!w.bordered()) return;
    const unsigned char *b = border_chars[w.style];
    for (int c = w.left + 1; c < w.right; ++c) {
        put(w.top, c, b[4], w.border_attr);
        put(w.bottom, c, w.style == 4 ? glyph::UPPER_HALF_BLOCK : b[4], w.border_attr);
    }
    for (int r = w.top + 1; r < w.bottom; ++r) {
        put(r, w.left, b[5], w.border_attr);
        put(r, w.right, b[5], w.border_attr);
    }
    put(w.top, w.left, b[0], w.border_attr);
    put(w.top, w.right, b[1], w.border_attr);
    put(w.bottom, w.left, b[2], w.border_attr);
    put(w.bottom, w.right, b[3], w.border_attr);
}

// Copies the full rectangle, border included, in row-major order. restore_under reads in the same
// order, so the rectangle must stay the same between the two calls.
void save_under(Window &w) {
    w.under.clear();
    for (int r = w.top; r <= w.bottom; ++r)
        for (int c = w.left; c <= w.right; ++c) w.under.push_back(screen[r][c]);
}

void restore_under(const Window &w) {
    std::size_t i = 0;
    for (int r = w.top; r <= w.bottom; ++r)
        for (int c = w.left; c <= w.right; ++c) put_raw(r, c, w.under[i++]);
}

// Darkens a strip two columns wide to the right (rows top+1 to bottom) and one row below (columns
// left+2 to right+2). Each cell keeps its character but takes the mapped attribute, and its old
// cell is recorded under the index r*80+c. For a window at rows 5-10, columns 10-30, that is rows
// 6-10, columns 31-32, plus row 11, columns 12-32. Off-screen cells are skipped.
void shadow_on(Window &w, Attr attr) {
    w.shadow = true;
    w.shadow_attr = attr;
    w.shadow_under.clear();
    Attr mapped = map_attr(attr);
    auto shade = [&](int r, int c) {
        if (r < 0 || r >= SCREEN_ROWS || c < 0 || c >= SCREEN_COLS) return;
        w.shadow_under.emplace_back(r * SCREEN_COLS + c, screen[r][c]);
        put_raw(r, c, Cell{screen[r][c].ch, mapped});
    };
    for (int r = w.top + 1; r <= w.bottom; ++r)
        for (int c = w.right + 1; c <= w.right + 2; ++c) shade(r, c);
    if (w.bottom + 1 < SCREEN_ROWS)
        for (int c = w.left + 2; c <= w.right + 2; ++c) shade(w.bottom + 1, c);
}

// Has no effect when no shadow is on, so callers may call it unconditionally before moving or
// closing.
void shadow_off(Window &w) {
    if (!w.shadow) return;
    for (auto it = w.shadow_under.rbegin(); it != w.shadow_under.rend(); ++it)
        put_raw(it->first / SCREEN_COLS, it->first % SCREEN_COLS, it->second);
    w.shadow_under.clear();
    w.shadow = false;
}

// Copies each interior row from the row below with put_raw, keeping the cells' mapped attributes,
// then blanks the last interior row; the border is untouched.
void scroll_up(Window &w) {
    for (int r = w.itop(); r < w.ibottom(); ++r)
        for (int c = w.ileft(); c <= w.iright(); ++c) put_raw(r, c, screen[r + 1][c]);
    for (int c = w.ileft(); c <= w.iright(); ++c) put(w.ibottom(), c, ' ', w.text_attr);
}

// After a scroll the cursor stays on the last interior row.
void newline(Window &w) {
    w.ccol = 0;
    if (++w.crow >= w.iheight()) {
        w.crow = w.iheight() - 1;
        scroll_up(w);
    }
}

// Control characters move the cursor without drawing. A tab goes to the next multiple of 8, capped
// at the width: with width 20, ccol 3 goes to 8 and ccol 17 goes to 20. Backspace moves left
// without erasing. BEL sounds divisor 1500 for 2 ticks.
void window_out(Window &w, unsigned char ch) {
    switch (ch) {
    case 7:
        sound(1500, 2);
        return;
    case 8:
        if (w.ccol > 0) --w.ccol;
        return;
    case 9:
        w.ccol = std::min((w.ccol / 8 + 1) * 8, w.iwidth());
        return;
    case 10:
        newline(w);
        return;
    case 13:
        w.ccol = 0;
        return;
    default:
        break;
    }
    // This is the deferred wrap: a character printed while the cursor stands at the width first
    // moves to a new line, scrolling if needed.
    if (w.ccol >= w.iwidth()) newline(w);
    put(w.itop() + w.crow, w.ileft() + w.ccol, ch, w.text_attr);
    ++w.ccol;  // may stand at the width: the wrap waits for the next character
}

// Waits at most one tick, or less if the deadline comes sooner (now 100, deadline 100 gives until
// 100). This brings read_key's loop back each tick to present and run the idle hook. A deadline of
// -1 means none.
InputEvent wait_event(long long deadline) {
    long long now = backend->ticks();
    long long until = now + 1;
    if (deadline >= 0 && deadline < until) until = deadline;
    return backend->wait_event(until, deadline);
}

// The key a mouse event stands for in the current mode, or 0.
int translate_mouse(const InputEvent &ev) {
    if (mouse_mode_now == 0) return 0;
    // The right button is Esc in any nonzero mode. The left button is Enter in mode 1; in other
    // modes it is MOUSE_CLICK, with its position recorded first.
    if (ev.button == 2) return keys::ESC;
    if (ev.button == 1) {
        if (mouse_mode_now == 1) return keys::ENTER;
        mouse_click_row = ev.row;
        mouse_click_col = ev.col;
        return keys::MOUSE_CLICK;
    }
    if (mouse_mode_now != 1) return 0;
    int key = 0;
    // Movement maps to arrows only in mode 1, comparing rows before columns. With the last
    // position (5,10) and a new one of (6,3), the result is DOWN.
    if (last_mouse_row >= 0) {
        if (ev.row < last_mouse_row) key = keys::UP;
        else if (ev.row > last_mouse_row) key = keys::DOWN;
        else if (ev.col < last_mouse_col) key = keys::LEFT;
        else if (ev.col > last_mouse_col) key = keys::RIGHT;
    }
    last_mouse_row = ev.row;
    last_mouse_col = ev.col;
    return key;
}

// A result of 0 means the event stands for no key, and read_key keeps waiting.
int translate(const InputEvent &ev) {
    if (ev.kind == InputEvent::KEY) return ev.key;
    if (ev.kind == InputEvent::MOUSE) return translate_mouse(ev);
    return 0;
}

}  // namespace

// The returned pointer lasts only until the next push_back or pop_back on windows.
Window *active() { return windows.empty() ? nullptr : &windows.back(); }

// A linear search. Handles come from next_handle and are not reused until kit_reset.
Window *window_by_handle(int handle) {
    for (auto &w : windows)
        if (w.handle == handle) return &w;
    return nullptr;
}

// In mode 3, bit 0x20 gives 0x70. Otherwise bits 0x80 and 0x08 are kept over 0x07: 0x1E becomes
// 0x0F and 0x9C becomes 0x8F.
Attr map_attr(Attr attr) {
    if (colour_mode_now != 3) return attr;
    if (attr & 0x20) return 0x70;
    return static_cast<Attr>(0x07 | (attr & 0x88));
}

// Out-of-screen cells are dropped without error. An unchanged cell is not marked dirty, so
// repeated drawing costs no output.
void put_raw(int row, int col, Cell cell) {
    if (row < 0 || row >= SCREEN_ROWS || col < 0 || col >= SCREEN_COLS) return;
    Cell &c = screen[row][col];
    if (c.ch == cell.ch && c.attr == cell.attr) return;
    c = cell;
    dirty[row][col] = 1;
    any_dirty = true;
}

void put(int row, int col, unsigned char ch, Attr attr) { put_raw(row, col, Cell{ch, map_attr(attr)}); }

// Not bounds-checked, unlike put_raw; callers pass a row in 0-24 and a column in 0-79.
Cell get(int row, int col) { return screen[row][col]; }

// Clips at the interior's right edge without wrapping, and returns whether all of len was written.
// With width 20, col 15 and len 8, five characters are written and it returns false. row is not
// checked here.
bool write_in(Window &w, int row, int col, const char *text, int len, Attr attr) {
    int room = w.iwidth() - col;
    int n = std::min(len, std::max(room, 0));
    for (int i = 0; i < n; ++i)
        put(w.itop() + row, w.ileft() + col + i, static_cast<unsigned char>(text[i]), attr);
    return n == len;
}

// force skips both the dirty test and the rate limit. Without it, a clean screen returns early,
// leaving frame_held unchanged.
void present(bool force) {
    if (!backend) return;
    // A terminating signal is acted on here too: a long import or print
    // comes by often.
    end_if_signalled();
    const auto now = std::chrono::steady_clock::now();
    if (!force) {
        if (!any_dirty) return;
        // For example, 20 ms after the last frame a dirty screen is held rather than drawn.
        if (now - last_frame < FRAME_TIME) {
            frame_held = true;
            return;
        }
    }
    last_frame = now;
    frame_held = false;
    ScreenView view{&screen[0][0], &dirty[0][0], any_dirty, 0, 0, false};
    view.cursor_visible = screen_cursor(view.cursor_row, view.cursor_col);
    backend->present(view, true);
    // Cleared only after the backend's present returns, so the backend reads the flags during that
    // call.
    std::memset(dirty, 0, sizeof dirty);
    any_dirty = false;
}

// Queued keys are returned first, without presenting. Otherwise each pass presents, runs the idle
// hook and waits up to a tick. A key that arrives is returned even at the deadline; -1 is returned
// only after a keyless pass ending at or past it. A deadline of -1 never times out.
int read_key(long long deadline) {
    for (;;) {
        if (!key_queue.empty()) {
            int k = key_queue.front();
            key_queue.pop_front();
            return k;
        }
        present(true);
        if (idle) idle();
        InputEvent ev = wait_event(deadline);
        end_if_signalled();
        if (ev.kind != InputEvent::NONE) {
            int k = translate(ev);
            if (k) return k;
        }
        if (deadline >= 0 && backend->ticks() >= deadline) return -1;
    }
}

}  // namespace kit_detail

using namespace kit_detail;

// ---- lifecycle -------------------------------------------------------------------

namespace {

// The display given back when a terminating signal ends the program; runs
// after the clean-ups registered later (the label file's).
void give_display_back() {
    if (backend && started) backend->stop();
    started = false;
}

}  // namespace

// On failure, backend is cleared before kit_exit, so kit_stop leaves the backend alone; kit_exit
// runs the exit handler, if one is set, and then std::exit(255).
int kit_start(Backend &b) {
    backend = &b;
    if (!b.start()) {
        backend = nullptr;
        std::fprintf(stderr, "%s\n", SCREEN_TOO_SMALL_TEXT);
        kit_exit(255);
    }
    started = true;
    add_termination_cleanup(give_display_back);
    // Applies a mouse mode pushed before the start.
    b.set_mouse(mouse_mode_now);
    present(true);
    return 0;
}

// Draws the final state before stopping. Removing the cleanup keeps a later signal from calling
// stop again.
void kit_stop() {
    if (backend && started) {
        present(true);
        backend->stop();
    }
    started = false;
    remove_termination_cleanup(give_display_back);
}

Backend *kit_backend() { return backend; }

void kit_set_exit_handler(ExitHandler handler) { exit_handler = handler; }

void kit_exit(int code) {
    kit_stop();
    if (exit_handler) exit_handler(code);
    std::exit(code);
}

// Leaves backend, started and the exit handler as they are. The screen is filled with blanks at
// 0x07, all marked dirty.
void kit_reset() {
    session = {};
    kit_report = {};
    fill_screen(Cell{' ', 0x07});
    reset_menus();
    reset_forms();
    reset_picker();
}

// ---- screen contents ---------------------------------------------------------------

Cell screen_cell(int row, int col) { return screen[row][col]; }

// Clips at the right edge only; row and a negative col are not checked.
std::string screen_text_at(int row, int col, int len) {
    std::string out;
    for (int c = col; c < col + len && c < SCREEN_COLS; ++c) append_utf8(out, cp437_to_unicode(screen[row][c].ch));
    return out;
}

std::string screen_row_text(int row) { return screen_text_at(row, 0, SCREEN_COLS); }

std::string screen_text() {
    std::string out;
    for (int r = 0; r < SCREEN_ROWS; ++r) {
        out += screen_row_text(r);
        if (r + 1 < SCREEN_ROWS) out += '\n';
    }
    return out;
}

// ccol may equal the width after the deferred wrap, so the column is clamped: with width 20 and
// ccol 20 the cursor shows at ileft()+19. With no window open, the set_hw_cursor position is used.
bool screen_cursor(int &row, int &col) {
    if (Window *w = active()) {
        row = w->itop() + w->crow;
        col = w->ileft() + std::min(w->ccol, w->iwidth() - 1);
    } else {
        row = hw_row;
        col = hw_col;
    }
    return cursor_visible;
}

void kit_flush_display() { present(true); }

void kit_present_pending() {
    if (frame_held) present(true);
}

// ---- windows -----------------------------------------------------------------------

int open_window(int top, int left, int bottom, int right, int style, Attr border_attr, Attr text_attr) {
    // Styles 0-5 are accepted. Style 5 needs no size, so one cell will do; the others need
    // bottom-top and right-left of at least 2, so rows 5-6 with style 1 fail.
    if (style < 0 || style > 5) {
        kit_error = KE_BORDER_STYLE;
        return 0;
    }
    int min_size = style == 5 ? 0 : 2;
    if (top < 0 || left < 0 || bottom >= SCREEN_ROWS || right >= SCREEN_COLS || bottom - top < min_size ||
        right - left < min_size) {
        kit_error = KE_POSITION;
        return 0;
    }
    Window w;
    w.handle = next_handle++;
    w.top = top;
    w.left = left;
    w.bottom = bottom;
    w.right = right;
    w.style = style;
    w.border_attr = border_attr;
    w.text_attr = text_attr;
    // The background is saved before the border and blanks are drawn over it, so close_window
    // restores what lay there before.
    save_under(w);
    draw_border(w);
    for (int r = w.itop(); r <= w.ibottom(); ++r)
        for (int c = w.ileft(); c <= w.iright(); ++c) put(r, c, ' ', text_attr);
    windows.push_back(std::move(w));
    kit_error = KE_OK;
    // A non-forced present: the new window may appear only at the next wait or frame.
    present(false);
    return windows.back().handle;
}

// The shadow is taken off before the rectangle is restored. An empty stack gives -1 with
// KE_NO_WINDOW.
int close_window() {
    Window *w = active();
    if (!w) {
        kit_error = KE_NO_WINDOW;
        return -1;
    }
    shadow_off(*w);
    restore_under(*w);
    windows.pop_back();
    kit_error = KE_OK;
    present(false);
    return 0;
}

// Ends because each close_window pops one window.
void close_all_windows() {
    while (!windows.empty()) close_window();
}

int window_count() { return static_cast<int>(windows.size()); }

// Position 1 is left, 2 is centred, and any other value is right-aligned against the right corner.
// For left 10, right 39 (width 30) and a 6-character title centred, the title starts at column 22.
// No present is called here.
int window_title(const char *text, int position, Attr attr) {
    Window *w = active();
    if (!w) return kit_error = KE_NO_WINDOW, -1;
    if (!w->bordered()) return kit_error = KE_NO_BORDER, -1;
    int len = static_cast<int>(std::strlen(text));
    int width = w->right - w->left + 1;
    if (len > width - 2) return kit_error = KE_TOO_LONG, -1;
    int col = position == 1 ? w->left + 1 : position == 2 ? w->left + (width - len) / 2 : w->right - len;
    for (int i = 0; i < len; ++i) put(w->top, col + i, static_cast<unsigned char>(text[i]), attr);
    kit_error = KE_OK;
    return 0;
}

// Edge 0 is the top border and any other value the bottom. The offset counts from the left corner
// and must be at least 1, and the text must end before the right corner: with left 10 and right
// 39, 28 characters at offset 1 fit but 29 do not.
int border_text(const char *text, int edge, int column_offset, Attr attr) {
    Window *w = active();
    if (!w) return kit_error = KE_NO_WINDOW, -1;
    if (!w->bordered()) return kit_error = KE_NO_BORDER, -1;
    int len = static_cast<int>(std::strlen(text));
    int col = w->left + column_offset;
    if (column_offset < 1 || col + len - 1 > w->right - 1) return kit_error = KE_TOO_LONG, -1;
    int row = edge == 0 ? w->top : w->bottom;
    for (int i = 0; i < len; ++i) put(row, col + i, static_cast<unsigned char>(text[i]), attr);
    kit_error = KE_OK;
    return 0;
}

// Text too long is still drawn up to the edge, yet the call returns -1 with KE_TOO_LONG.
int print_at(int row, int col, Attr attr, const char *text) {
    Window *w = active();
    if (!w) return kit_error = KE_NO_WINDOW, -1;
    if (row < 0 || col < 0 || row >= w->iheight() || col >= w->iwidth()) return kit_error = KE_POSITION, -1;
    bool whole = write_in(*w, row, col, text, static_cast<int>(std::strlen(text)), attr);
    kit_error = whole ? KE_OK : KE_TOO_LONG;
    present(false);
    return whole ? 0 : -1;
}

// Starts at width/2 - len/2: with width 20 and 5 characters, at column 8, covering 8-12.
int print_centered(int row, Attr attr, const char *text) {
    Window *w = active();
    if (!w) return kit_error = KE_NO_WINDOW, -1;
    if (row < 0 || row >= w->iheight()) return kit_error = KE_POSITION, -1;
    int len = static_cast<int>(std::strlen(text));
    if (len > w->iwidth()) return kit_error = KE_TOO_LONG, -1;
    write_in(*w, row, w->iwidth() / 2 - len / 2, text, len, attr);
    kit_error = KE_OK;
    present(false);
    return 0;
}

int print_formatted_at(int row, int col, Attr attr, const char *format, ...) {
    // vsnprintf cuts the output to 160 characters; print_at then clips it to the window.
    char buf[161];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    return print_at(row, col, attr, buf);
}

int window_printf(const char *format, ...) {
    char buf[257];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    return window_puts(buf);
}

// ESC 'F' x sets the foreground's low three bits from x: text_attr 0x1F with x '4' becomes 0x1C.
// ESC 'I' flips the 0x08 bit. Both changes last for later output. An ESC followed by 'F' and then
// the end of the string, or by any other character, is printed as a character.
int window_puts(const char *text) {
    Window *w = active();
    if (!w) return kit_error = KE_NO_WINDOW, -1;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p; ++p) {
        if (*p == 27 && p[1] == 'F' && p[2]) {
            w->text_attr = static_cast<Attr>((w->text_attr & 0xF8) | (p[2] & 7));
            p += 2;
        } else if (*p == 27 && p[1] == 'I') {
            w->text_attr ^= 0x08;
            p += 1;
        } else {
            window_out(*w, *p);
        }
    }
    kit_error = KE_OK;
    present(false);
    return 0;
}

int window_putc(int ch) {
    Window *w = active();
    if (!w) return kit_error = KE_NO_WINDOW, -1;
    window_out(*w, static_cast<unsigned char>(ch));
    kit_error = KE_OK;
    present(false);
    return 0;
}

int goto_rc(int row, int col) {
    Window *w = active();
    if (!w) return kit_error = KE_NO_WINDOW, -1;
    if (row < 0 || col < 0 || row >= w->iheight() || col >= w->iwidth()) return kit_error = KE_POSITION, -1;
    w->crow = row;
    w->ccol = col;
    kit_error = KE_OK;
    return 0;
}

// Turning on a shadow that is already on keeps its old attribute.
int window_shadow(int on, Attr attr) {
    Window *w = active();
    if (!w) return kit_error = KE_NO_WINDOW, -1;
    if (on) {
        if (!w->shadow) shadow_on(*w, attr);
    } else {
        shadow_off(*w);
    }
    kit_error = KE_OK;
    return 0;
}

// Keeps the size. The shadow comes off and the window's cells are copied before the old background
// is restored. The new background is saved only after that restore, so the window's own old cells
// are never saved as background.
int move_window(int top, int left) {
    Window *w = active();
    if (!w) return kit_error = KE_NO_WINDOW, -1;
    int height = w->bottom - w->top, width = w->right - w->left;
    if (top < 0 || left < 0 || top + height >= SCREEN_ROWS || left + width >= SCREEN_COLS)
        return kit_error = KE_POSITION, -1;
    bool had_shadow = w->shadow;
    Attr sattr = w->shadow_attr;
    shadow_off(*w);
    std::vector<Cell> contents;
    for (int r = w->top; r <= w->bottom; ++r)
        for (int c = w->left; c <= w->right; ++c) contents.push_back(screen[r][c]);
    restore_under(*w);
    w->top = top;
    w->left = left;
    w->bottom = top + height;
    w->right = left + width;
    save_under(*w);
    std::size_t i = 0;
    for (int r = w->top; r <= w->bottom; ++r)
        for (int c = w->left; c <= w->right; ++c) put_raw(r, c, contents[i++]);
    if (had_shadow) shadow_on(*w, sattr);
    kit_error = KE_OK;
    present(false);
    return 0;
}

// Writes absolute screen cells past any window without saving what lies beneath; an open window's
// restore can later overwrite them.
void print_screen_at(int row, int col, Attr attr, const char *text) {
    if (row < 0 || row >= SCREEN_ROWS || col < 0) return;
    for (int c = col; *text && c < SCREEN_COLS; ++c, ++text) put(row, c, static_cast<unsigned char>(*text), attr);
    present(false);
}

bool active_window_rect(int &top, int &left, int &bottom, int &right) {
    Window *w = active();
    if (!w) return false;
    top = w->top;
    left = w->left;
    bottom = w->bottom;
    right = w->right;
    return true;
}

bool window_cursor(int &row, int &col) {
    Window *w = active();
    if (!w) return false;
    row = w->crow;
    col = w->ccol;
    return true;
}

// ---- keyboard and mouse ------------------------------------------------------------

int get_key() { return read_key(-1); }

// Discards queued and pending input first, then waits ticks from now, returning -1 on time-out.
// ticks 0 returns -1 unless an event arrives in that single wait; a negative value waits for ever.
int get_key_timeout(int ticks) {
    flush_keys();
    return read_key(ticks < 0 ? -1 : backend->ticks() + ticks);
}

// Reads and discards every event the backend has ready.
void flush_keys() {
    key_queue.clear();
    InputEvent ev;
    while (backend && backend->poll_event(ev)) {
    }
}

int stuff_key(int key) {
    if (key_queue.size() >= KEY_QUEUE_SIZE) return 1;
    key_queue.push_back(key);
    return 0;
}

void drop_stuffed_keys() { key_queue.clear(); }

// Esc returns 0 with KE_ESC. Enter stands for default_char, which is echoed like a typed key.
int get_choice(const char *valid_keys, char default_char) {
    for (;;) {
        int key = get_key();
        if (key == keys::ESC) {
            kit_error = KE_ESC;
            return 0;
        }
        char ch = key == keys::ENTER ? default_char : static_cast<char>(key & 0xFF);
        // Extended keys such as F1 (0x3B00) have a zero low byte and are ignored, as is Enter with
        // a default of 0.
        if (ch == 0) continue;
        for (const char *p = valid_keys; *p; ++p) {
            // Both sides go through ascii_upper, and the return value is the ascii_upper form of
            // the key. A key not in the list is ignored without echo.
            if (ascii_upper(static_cast<unsigned char>(*p)) == ascii_upper(static_cast<unsigned char>(ch))) {
                window_putc(ch);
                kit_error = KE_OK;
                return ascii_upper(static_cast<unsigned char>(ch));
            }
        }
    }
}

// Forgets the last position, so the first move in the new mode gives no arrow key.
void mouse_mode_push(int mode) {
    mouse_stack.push_back(mouse_mode_now);
    mouse_mode_now = mode;
    last_mouse_row = last_mouse_col = -1;
    if (backend) backend->set_mouse(mode);
}

// An empty stack leaves the mode unchanged; the last position is not reset here.
void mouse_mode_pop() {
    if (mouse_stack.empty()) return;
    mouse_mode_now = mouse_stack.back();
    mouse_stack.pop_back();
    if (backend) backend->set_mouse(mouse_mode_now);
}

int mouse_mode() { return mouse_mode_now; }

void set_mouse_range(int, int) {
    // The terminal reports only cells of the 80x25 screen; nothing to limit.
}

// A nonzero show makes the cursor visible. The earlier visibility is returned as 1 or 0.
int cursor_hidden(int show) {
    int was = cursor_visible ? 1 : 0;
    cursor_visible = show != 0;
    return was;
}

// screen_cursor uses this position only while no window is open.
void set_hw_cursor(int row, int col) {
    hw_row = row;
    hw_col = col;
}

// ---- sound and time ----------------------------------------------------------------

void sound(int divisor, int ticks) {
    // Presents first, so the screen is current while the tone plays.
    if (!backend || divisor <= 0 || ticks <= 0) return;
    present(true);
    backend->sound(divisor, ticks);
}

void delay_ticks(int ticks) {
    if (!backend || ticks <= 0) return;
    present(true);
    backend->delay(ticks);
}

// The static buffer is overwritten by each call, and a backend must be running. tm_year counts
// from 1900, so % 100 gives the year's last two digits.
const char *date_string(int format) {
    static char buf[32];
    std::tm t = backend->wall_clock();
    (void)format;  // format 5, MM/DD/YY, is the only one the program uses
    std::snprintf(buf, sizeof buf, "%02d/%02d/%02d", t.tm_mon + 1, t.tm_mday, t.tm_year % 100);
    return buf;
}

const char *time_string(int format) {
    static char buf[32];
    std::tm t = backend->wall_clock();
    (void)format;  // format 1, HH:MM:SS
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
    return buf;
}

// Needs a running backend, unlike local_clock.
std::tm utc_clock() { return backend->utc_clock(); }

// Without a backend, it falls back to the system's local time via localtime_r.
std::tm local_clock() {
    if (backend) return backend->wall_clock();
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

// Any value but 3 becomes 4. Cells already drawn keep the attributes they were mapped with.
void set_colour_mode(int mode) { colour_mode_now = mode == 3 ? 3 : 4; }

int colour_mode() { return colour_mode_now; }

void set_idle_hook(Callback hook) { idle = hook; }

Callback idle_hook() { return idle; }

// Gives 0 while no backend is set.
long long kit_ticks() { return backend ? backend->ticks() : 0; }

}  // namespace vorn
