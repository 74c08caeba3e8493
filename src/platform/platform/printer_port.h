// The parallel ports LPT1 to LPT3, standing in for the BIOS printer service:
// one byte at a time, each answered with a BIOS-like status byte.
//
// Port n (0-2) is named by the environment variable VORN_LPT1..VORN_LPT3,
// else /dev/lp0../dev/lp2. The value is a character device or FIFO, a Unix
// socket to connect to, a file to which each run's bytes are appended, or
// "|command": a command line run through /bin/sh once at the end of each
// run, with the whole run's bytes as its standard input.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

namespace vorn {

// Status bits, as the BIOS reports them.
constexpr int PRINTER_TIMED_OUT = 0x01;
constexpr int PRINTER_IO_ERROR = 0x08;
constexpr int PRINTER_SELECTED = 0x10;
constexpr int PRINTER_PAPER_OUT = 0x20;
constexpr int PRINTER_ACKNOWLEDGE = 0x40;
constexpr int PRINTER_NOT_BUSY = 0x80;
constexpr int PRINTER_READY = PRINTER_NOT_BUSY | PRINTER_SELECTED;

// True when the status says the byte was not taken: time-out, I/O error or
// paper out, or the exact value 0x02.
bool printer_status_failed(int status);

class PrinterPort {
public:
    virtual ~PrinterPort() = default;
    // Hands one byte over and returns the status. A byte that failed was not
    // taken; sending it again is a retry. Bytes may be held back for speed
    // until flush(), so a failure may surface on a later byte or there.
    virtual int put_byte(unsigned char byte) = 0;
    // Delivers the bytes held back. On a failure the bytes not yet delivered
    // stay held, and calling it again is a retry.
    virtual int flush() { return PRINTER_READY; }
    // Forgets the bytes held back: the user gave up on them.
    virtual void drop() {}
    // Delivers everything held back and completes the job (a command's exit
    // status included). May be called again after a failure to retry.
    virtual int finish() = 0;
    // Why the last failing status came, in the system's words ("No such
    // file or directory", a command's first line of error output); "" when
    // there is nothing to say.
    virtual std::string reason() const { return ""; }
};

using PrinterPortFactory = std::unique_ptr<PrinterPort> (*)(int port);
// Replaces how ports are opened (tests install doubles); nullptr restores
// the real ports.
void set_printer_port_factory(PrinterPortFactory factory);
// The real port for 0-2; any other number gives a port that never opens.
std::unique_ptr<PrinterPort> open_printer_port(int port);
// What a port number names: the environment value or the default device.
std::string printer_port_target(int port);
// The environment variable that names the port ("" for a number not 0-2).
const char *printer_port_variable(int port);
// True when that variable is set (and not empty).
bool printer_port_configured(int port);
// How long a device or command may accept nothing before a time-out.
void set_printer_timeout_ms(int ms);
// Called each time a port is about to wait for the printer or a command, so
// that the screen can show what it holds back first. nullptr for none.
using PrinterWaitHook = void (*)();
void set_printer_wait_hook(PrinterWaitHook hook);
// Ports call this before they wait.
void printer_port_about_to_wait();
int printer_timeout_ms();

// ---- command jobs ---------------------------------------------------------------
// A private scratch file, read-write, that has no name on disk (or loses it
// at once), so nothing is left behind however the program ends. Made in
// $TMPDIR, else /tmp. -1 with errno on failure.
int open_private_temp_file();

// One printer command run as one job: the command line through /bin/sh -c,
// in a session of its own, its standard input a given file read from its
// start, its output discarded and its error output kept for the reason.
class CommandJob {
public:
    CommandJob() = default;
    CommandJob(const CommandJob &) = delete;
    CommandJob &operator=(const CommandJob &) = delete;
    // A command still running is killed.
    ~CommandJob() { kill_now(); }

    // Starts the command over input_fd unless it is still running from an
    // earlier call, then waits up to wait_ms for it to end. PRINTER_READY
    // when it exited with status 0; PRINTER_IO_ERROR when it could not start
    // or failed, and a later call runs the whole job again; PRINTER_TIMED_OUT
    // while it still runs, and a later call goes on waiting for the same run.
    int run(const std::string &command, int input_fd, int wait_ms);
    // Why the last run failed: the first line of the command's error output,
    // else its exit status or signal, or why it could not start.
    const std::string &reason() const { return reason_; }
    // Ends a running command and everything it started, at once.
    void kill_now();

private:
    pid_t pid_ = -1;
    int error_fd_ = -1;  // the command's error output
    std::string reason_;

    bool start(const std::string &command, int input_fd);
    // Takes in the ended command's status; true when it succeeded.
    bool ended(int wait_status);
};

// ---- the run ------------------------------------------------------------------------
// A run is one print or alignment job: the port is opened at its start and
// closed at its end, so that a spooled job is complete after each run.
void printer_run_begin(int port);
// The BIOS print-a-character call on the run's port (a run on `port` is begun
// when none is open).
int printer_put_byte(int port, unsigned char byte);
// flush() and drop() on the run's port; READY when no run is open.
int printer_run_flush();
void printer_run_drop();
// finish() on the run's port; READY when no run is open.
int printer_run_finish();
// reason() of the run's port; "" when no run is open.
std::string printer_run_reason();
// Closes the run's port without delivering anything more; a command still
// running is killed.
void printer_run_end();

void printer_port_reset_state();

}  // namespace vorn
