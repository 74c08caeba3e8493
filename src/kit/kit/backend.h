// The narrow interface between the kit and what shows its screen, reads its
// keys and keeps its time: the terminal (ncursesw) or the headless test
// backend.
#pragma once

#include <cstdint>
#include <ctime>

#include "platform/ticks.h"

namespace vorn {

struct Cell;

struct InputEvent {
    enum Kind { NONE, KEY, MOUSE } kind = NONE;
    int key = 0;      // KEY: the BIOS code
    int row = 0;      // MOUSE: absolute screen cell
    int col = 0;
    int button = 0;   // MOUSE: 1 left press, 2 right press, 0 movement
};

// A view of the virtual screen handed to present().
struct ScreenView {
    const Cell *cells;        // 25 rows of 80 cells
    const std::uint8_t *dirty;  // one flag per cell
    bool any_dirty;
    int cursor_row;
    int cursor_col;
    bool cursor_visible;
};

class Backend {
public:
    virtual ~Backend() = default;
    // false when the display cannot serve an 80x25 screen.
    virtual bool start() = 0;
    // Gives the display back; called once at the end, also on fatal paths.
    virtual void stop() = 0;
    // Shows the screen: the cells flagged dirty (all of them after a
    // resize). The kit keeps the frame rate down itself, calls this only
    // when a frame is to be drawn, and clears the flags afterwards; force
    // is always set.
    virtual void present(const ScreenView &view, bool force) = 0;
    // Waits for input until tick `until` at the latest; `deadline` is the
    // caller's own time limit (-1 none), which tells a scripted backend that
    // nothing more can ever arrive.
    virtual InputEvent wait_event(long long until, long long deadline) = 0;
    // True when an event is ready without waiting (used by flush_keys).
    virtual bool poll_event(InputEvent &event) = 0;
    virtual long long ticks() = 0;
    // Local wall-clock time.
    virtual std::tm wall_clock() = 0;
    // The same moment in UTC.
    virtual std::tm utc_clock() = 0;
    // A tone of 1193182/divisor Hz for `ticks`, returning when it ended.
    virtual void sound(int divisor, int ticks) = 0;
    // Waits `ticks` without reading input.
    virtual void delay(int ticks) = 0;
    virtual void set_mouse(int mode) { (void)mode; }
};

}  // namespace vorn
