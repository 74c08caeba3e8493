/*
 * Records the first terminating signal noted by a handler and keeps a list of clean-up functions;
 * end_on_signal() runs them in reverse order, then ends the process by that signal.
 */
#include "platform/termination.h"

#include <algorithm>
#include <csignal>
#include <vector>

namespace vorn {

namespace {

volatile std::sig_atomic_t pending_signal = 0;
std::vector<TerminationCleanup> cleanups;

}  // namespace

void note_termination_signal(int sig) {
    // Only the first signal is kept; later ones do not replace it.
    if (pending_signal == 0) pending_signal = sig;
}

int pending_termination_signal() { return pending_signal; }

void add_termination_cleanup(TerminationCleanup cleanup) {
    // A function already registered is not added again.
    if (std::find(cleanups.begin(), cleanups.end(), cleanup) == cleanups.end()) cleanups.push_back(cleanup);
}

void remove_termination_cleanup(TerminationCleanup cleanup) {
    cleanups.erase(std::remove(cleanups.begin(), cleanups.end(), cleanup), cleanups.end());
}

void end_on_signal() {
    const int sig = pending_signal != 0 ? static_cast<int>(pending_signal) : SIGTERM;
    // A clean-up that itself ends the program must not run the others twice.
    std::vector<TerminationCleanup> to_run;
    to_run.swap(cleanups);
    // Newest first.
    for (auto it = to_run.rbegin(); it != to_run.rend(); ++it) (*it)();
    std::signal(sig, SIG_DFL);
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, sig);
    // Unblocked so that the raise below takes effect at once.
    sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
    std::raise(sig);
    // Reached only if the raised signal did not end the process: SIGTERM gives exit status 143.
    std::_Exit(128 + sig);
}

void termination_reset_state() {
    pending_signal = 0;
    cleanups.clear();
}

}  // namespace vorn
