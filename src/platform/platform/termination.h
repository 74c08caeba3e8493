// Ending on a terminating signal (hang-up, SIGTERM, SIGINT, SIGQUIT) at a
// safe point. The handler only records the signal; the main path notices it
// (the kit's waits, long loops such as an import) and calls end_on_signal(),
// which runs the registered clean-ups (write out whole label records, give
// the terminal back) and then ends the program by the same signal, so the
// exit status stays true.
#pragma once

namespace vorn {

// Async-signal-safe: for signal handlers only.
void note_termination_signal(int sig);
// The signal noted, 0 when none.
int pending_termination_signal();

using TerminationCleanup = void (*)();
// Clean-ups run in reverse order of registration; registering one twice
// keeps one entry.
void add_termination_cleanup(TerminationCleanup cleanup);
void remove_termination_cleanup(TerminationCleanup cleanup);

// Runs the clean-ups, then ends the program by the pending signal (SIGTERM
// when none is pending).
[[noreturn]] void end_on_signal();

// When a signal is pending, ends the program now; otherwise returns.
inline void end_if_signalled() {
    if (pending_termination_signal() != 0) end_on_signal();
}

// For tests: forget a pending signal and every clean-up.
void termination_reset_state();

}  // namespace vorn
