/*
 * Sends printer bytes to a file, a device or a shell command, buffering them and answering with
 * BIOS-style status bytes. SystemPort classifies its target on each open attempt, collects up to
 * 4096 bytes and writes them through a non-blocking descriptor, mapping failures to status bits.
 * For a command, finish() closes the pipe and waits for the exit status, which it then keeps. The
 * printer_run_ functions drive one SystemPort held in run_port, or what an installed factory
 * returns, between begin and end.
 */
#include "platform/printer_port.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace vorn {

namespace {

constexpr int DEFAULT_TIMEOUT_MS = 5000;
constexpr std::size_t BUFFER_SIZE = 4096;

// Milliseconds a write may go without progress, and how long finish() and the destructor wait for
// a command.
int timeout_ms = DEFAULT_TIMEOUT_MS;
PrinterPortFactory port_factory = nullptr;
std::unique_ptr<PrinterPort> run_port;

using Clock = std::chrono::steady_clock;

long long ms_until(Clock::time_point deadline) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
}

// A port the operating system serves: a file, a device or a command's input.
class SystemPort : public PrinterPort {
public:
    explicit SystemPort(std::string target) : target_(std::move(target)) { try_open(); }
    ~SystemPort() override { abandon(); }

    int put_byte(unsigned char byte) override {
        // With no descriptor each byte tries the open again; a port that cannot open answers
        // time-out.
        if (fd_ < 0 && !try_open()) return PRINTER_TIMED_OUT;
        // A full buffer is written out before the new byte is taken, so a failure here leaves the
        // byte refused.
        if (tail_ == BUFFER_SIZE) {
            int status = write_out();
            if (printer_status_failed(status)) return status;
        }
        buffer_[tail_++] = byte;
        return PRINTER_READY;
    }

    int flush() override { return fd_ < 0 || head_ == tail_ ? PRINTER_READY : write_out(); }

    void drop() override { head_ = tail_ = 0; }

    int finish() override {
        // Once a command's outcome is known, every later finish() repeats it.
        if (job_status_ >= 0) return job_status_;
        if (fd_ < 0 && !stdin_closed_ && !try_open()) return PRINTER_TIMED_OUT;
        if (!stdin_closed_) {
            int status = write_out();
            // An I/O error on a command's pipe (EPIPE once it stops reading) is final and is kept.
            if (status == PRINTER_IO_ERROR && kind_ == Kind::COMMAND) {
                // The command stopped reading: the job is lost whatever it
                // returns.
                close_stdin();
                reap_child(timeout_ms);
                return job_status_ = PRINTER_IO_ERROR;
            }
            // A time-out is not kept: a later finish() resumes writing the held bytes.
            if (printer_status_failed(status)) return status;
            // Files and devices stay open; only a command needs its input closed and its exit
            // awaited.
            if (kind_ != Kind::COMMAND) return PRINTER_READY;
            close_stdin();
        }
        // A command still running after the timeout gives TIMED_OUT; a later call skips to waiting
        // again because stdin_closed_ is set.
        if (!reap_child(timeout_ms)) return PRINTER_TIMED_OUT;
        return job_status_ = child_ok_ ? PRINTER_READY : PRINTER_IO_ERROR;
    }

private:
    enum class Kind { NONE, FILE, DEVICE, COMMAND };

    std::string target_;
    Kind kind_ = Kind::NONE;
    int fd_ = -1;
    pid_t child_ = -1;
    bool child_ok_ = false;
    bool stdin_closed_ = false;
    int job_status_ = -1;  // a command's final outcome, once known
    unsigned char buffer_[BUFFER_SIZE];
    std::size_t head_ = 0, tail_ = 0;

    Kind classify() const {
        if (target_.empty()) return Kind::NONE;
        if (target_[0] == '|') {
            // A '|' followed only by blanks names no command.
            return target_.find_first_not_of(" \t", 1) == std::string::npos ? Kind::NONE : Kind::COMMAND;
        }
        struct stat st {};
        // Any existing entry that is not a regular file, such as a FIFO or character device, is
        // opened as a device.
        if (stat(target_.c_str(), &st) == 0) return S_ISREG(st.st_mode) ? Kind::FILE : Kind::DEVICE;
        // A device that is not there (a printer unplugged) must never be
        // created as a plain file under /dev.
        return target_.rfind("/dev/", 0) == 0 ? Kind::DEVICE : Kind::FILE;
    }

    bool try_open() {
        kind_ = classify();
        switch (kind_) {
        case Kind::NONE:
            return false;
        case Kind::FILE:
            // Appends, creating the file with mode 0666 (less the umask) when absent.
            fd_ = open(target_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
            break;
        case Kind::DEVICE:
            // Non-blocking, so write_out can time out instead of hanging on a stalled printer.
            fd_ = open(target_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
            break;
        case Kind::COMMAND:
            start_command();
            break;
        }
        return fd_ >= 0;
    }

    void start_command() {
        int pipe_fds[2];
        // Both pipe ends are close-on-exec; the child clears it for its standard input below.
        if (pipe2(pipe_fds, O_CLOEXEC) != 0) return;
        // A command that stops reading must give EPIPE, not end the program.
        signal(SIGPIPE, SIG_IGN);
        pid_t pid = fork();
        if (pid < 0) {
            close(pipe_fds[0]);
            close(pipe_fds[1]);
            return;
        }
        if (pid == 0) {
            signal(SIGPIPE, SIG_DFL);
            // dup2 onto the same descriptor would leave close-on-exec set, so the flag is cleared
            // directly.
            if (pipe_fds[0] == STDIN_FILENO) {
                fcntl(STDIN_FILENO, F_SETFD, 0);
            } else {
                dup2(pipe_fds[0], STDIN_FILENO);
            }
            // The command's chatter would land on the full-screen display.
            int null_fd = open("/dev/null", O_WRONLY);
            if (null_fd >= 0) {
                dup2(null_fd, STDOUT_FILENO);
                dup2(null_fd, STDERR_FILENO);
            }
            // Closes every other inherited descriptor above standard error.
            close_range(3, ~0U, 0);
            // Skips the leading '|' of the target; exit status 127 means the shell could not be
            // run.
            execl("/bin/sh", "sh", "-c", target_.c_str() + 1, static_cast<char *>(nullptr));
            _exit(127);
        }
        close(pipe_fds[0]);
        // The write end is made non-blocking so a command that stops reading leads to a time-out.
        fcntl(pipe_fds[1], F_SETFL, fcntl(pipe_fds[1], F_GETFL) | O_NONBLOCK);
        fd_ = pipe_fds[1];
        child_ = pid;
    }

    // Writes what is held; on failure keeps the bytes not yet written.
    int write_out(int wait_ms = timeout_ms) {
        auto deadline = Clock::now() + std::chrono::milliseconds(wait_ms);
        bool claimed_ready = false;
        while (head_ < tail_) {
            ssize_t n = write(fd_, buffer_ + head_, tail_ - head_);
            if (n > 0) {
                head_ += static_cast<std::size_t>(n);
                // The deadline restarts after each write that makes progress, so wait_ms bounds a
                // stall, not the whole write.
                deadline = Clock::now() + std::chrono::milliseconds(wait_ms);
                claimed_ready = false;
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && errno == EAGAIN) {
                long long left = ms_until(deadline);
                if (left <= 0) return device_status(PRINTER_TIMED_OUT);
                // Some printer drivers report ready while refusing bytes:
                // then pause instead of spinning.
                if (claimed_ready) poll(nullptr, 0, 10);
                pollfd p{fd_, POLLOUT, 0};
                // Polls in slices of at most 50 ms until the deadline.
                claimed_ready = poll(&p, 1, static_cast<int>(left < 50 ? left : 50)) > 0;
                continue;
            }
            // On a device, ENOSPC is read as paper out.
            if (kind_ == Kind::DEVICE) return device_status(errno == ENOSPC ? PRINTER_PAPER_OUT : PRINTER_IO_ERROR);
            return PRINTER_IO_ERROR;
        }
        // Everything was written, so the buffer starts over empty.
        head_ = tail_ = 0;
        return PRINTER_READY;
    }

    // What the printer itself says, where its driver can tell; `fallback`
    // when it cannot.
    int device_status(int fallback) const {
        int raw = 0;
        if (kind_ != Kind::DEVICE || ioctl(fd_, LPGETSTATUS, &raw) != 0) return fallback;
        // Paper out wins; a clear LP_PERRORP bit is taken as an error, and any other state keeps
        // the fallback.
        if (raw & LP_POUTPA) return PRINTER_PAPER_OUT;
        if (!(raw & LP_PERRORP)) return PRINTER_IO_ERROR;
        return fallback;
    }

    void close_stdin() {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
        stdin_closed_ = true;
    }

    // Waits up to `ms` for the command to end; true when it has (or there is
    // none).
    bool reap_child(int ms) {
        if (child_ < 0) return true;
        auto deadline = Clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            int status = 0;
            pid_t r = waitpid(child_, &status, WNOHANG);
            // An error other than EINTR, such as ECHILD, also ends the wait, but counts as
            // failure.
            if (r == child_ || (r < 0 && errno != EINTR)) {
                child_ok_ = r == child_ && WIFEXITED(status) && WEXITSTATUS(status) == 0;
                child_ = -1;
                return true;
            }
            if (ms_until(deadline) <= 0) return false;
            // Rechecks every 10 ms.
            poll(nullptr, 0, 10);
        }
    }

    void abandon() {
        // Bytes already taken belong to the printer; one pass that does not
        // wait, since the user has given up on a failing one.
        if (fd_ >= 0 && !stdin_closed_) write_out(0);
        close_stdin();
        if (child_ < 0) return;
        if (reap_child(timeout_ms)) return;
        // Escalates: SIGTERM with one more second, then SIGKILL and a blocking wait.
        kill(child_, SIGTERM);
        if (reap_child(1000)) return;
        kill(child_, SIGKILL);
        waitpid(child_, nullptr, 0);
        child_ = -1;
    }
};

}  // namespace

bool printer_status_failed(int status) {
    // PRINTER_READY (0x90) passes; 0x30, selected with paper out, fails.
    return (status & (PRINTER_TIMED_OUT | PRINTER_IO_ERROR | PRINTER_PAPER_OUT)) != 0 || status == 0x02;
}

const char *printer_status_text(int status) {
    // Checked in this order, so 0x29 reads "paper out"; a status with none of these bits reads
    // "not ready".
    if (status & PRINTER_PAPER_OUT) return "paper out";
    if (status & PRINTER_IO_ERROR) return "I/O error";
    if (status & PRINTER_TIMED_OUT) return "time-out";
    return "not ready";
}

void set_printer_port_factory(PrinterPortFactory factory) { port_factory = factory; }

void set_printer_timeout_ms(int ms) { timeout_ms = ms; }

std::string printer_port_target(int port) {
    if (port < 0 || port > 2) return "";
    const char names[3][10] = {"VORN_LPT1", "VORN_LPT2", "VORN_LPT3"};
    const char *value = std::getenv(names[port]);
    // Port 0 reads VORN_LPT1, else /dev/lp0.
    if (value && *value) return value;
    return "/dev/lp" + std::to_string(port);
}

std::unique_ptr<PrinterPort> open_printer_port(int port) {
    // A number outside 0-2 yields an empty target, classified NONE, so put_byte always answers
    // time-out.
    return std::make_unique<SystemPort>(printer_port_target(port));
}

void printer_run_begin(int port) {
    // Reset first, so the earlier port is closed, its command reaped or killed, before the new one
    // opens.
    run_port.reset();
    run_port = port_factory ? port_factory(port) : open_printer_port(port);
}

int printer_put_byte(int port, unsigned char byte) {
    // `port` is used only to begin a run; an open run takes the byte whatever port is passed.
    if (!run_port) printer_run_begin(port);
    return run_port->put_byte(byte);
}

int printer_run_flush() { return run_port ? run_port->flush() : PRINTER_READY; }

void printer_run_drop() {
    if (run_port) run_port->drop();
}

int printer_run_finish() { return run_port ? run_port->finish() : PRINTER_READY; }

void printer_run_end() { run_port.reset(); }

void printer_port_reset_state() {
    // Destroying the port abandons it the same way printer_run_end does.
    run_port.reset();
    port_factory = nullptr;
    timeout_ms = DEFAULT_TIMEOUT_MS;
}

}  // namespace vorn
