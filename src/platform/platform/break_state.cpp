// The terminal's interrupt and suspend keys stand in for DOS Ctrl-Break
// checking: state 1 lets them raise their signals (ISIG), state 0 passes
// them on as keys. Without a terminal on stdin the state is only remembered.
#include "platform/break_state.h"

#include <termios.h>
#include <unistd.h>

#include <cstdlib>

namespace vorn {

namespace {

int remembered_state = 1;
int state_found = -1;  // as first seen on the terminal; -1 before any change

bool read_terminal(termios &modes) { return isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &modes) == 0; }

void write_state(int state) {
    termios modes{};
    if (!read_terminal(modes)) return;
    if (state) {
        modes.c_lflag |= ISIG;
    } else {
        modes.c_lflag &= ~static_cast<tcflag_t>(ISIG);
    }
    tcsetattr(STDIN_FILENO, TCSANOW, &modes);
}

// A program that ends without giving the state back (a test run stopped
// half-way) must not leave the user's terminal deaf to Ctrl-C.
void give_back_at_exit() {
    if (state_found >= 0 && remembered_state != state_found) write_state(state_found);
}

}  // namespace

int get_break_state() {
    termios modes{};
    if (read_terminal(modes)) return (modes.c_lflag & ISIG) ? 1 : 0;
    return remembered_state;
}

void set_break_state(int state) {
    state = state ? 1 : 0;
    if (state_found < 0) {
        state_found = get_break_state();
        std::atexit(give_back_at_exit);
    }
    remembered_state = state;
    write_state(state);
}

}  // namespace vorn
