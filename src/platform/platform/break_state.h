// Stand-in for the DOS Ctrl-Break checking state: whether the terminal's
// interrupt and suspend keys raise signals (1) or are passed as keys (0).
#pragma once

namespace vorn {

int get_break_state();
void set_break_state(int state);

}  // namespace vorn
