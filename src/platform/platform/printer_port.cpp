#include "platform/printer_port.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

extern char **environ;

namespace vorn {

namespace {

constexpr int DEFAULT_TIMEOUT_MS = 5000;
constexpr std::size_t BUFFER_SIZE = 4096;

int timeout_ms = DEFAULT_TIMEOUT_MS;
PrinterWaitHook wait_hook = nullptr;
PrinterPortFactory port_factory = nullptr;
std::unique_ptr<PrinterPort> run_port;

using Clock = std::chrono::steady_clock;

long long ms_until(Clock::time_point deadline) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
}

const char *temp_dir() {
    const char *dir = std::getenv("TMPDIR");
    return dir && *dir ? dir : "/tmp";
}

// Makes fd the child's standard descriptor `target`, open across exec.
void become_std_fd(int fd, int target) {
    if (fd == target) {
        fcntl(fd, F_SETFD, 0);
    } else {
        dup2(fd, target);
    }
}

// A port the operating system serves: a file, a device or FIFO, a socket, or
// a command fed from a spool file.
class SystemPort : public PrinterPort {
public:
    explicit SystemPort(std::string target) : target_(std::move(target)) { try_open(); }
    ~SystemPort() override { abandon(); }

    int put_byte(unsigned char byte) override {
        if (fd_ < 0 && !try_open()) return PRINTER_TIMED_OUT;
        if (tail_ == BUFFER_SIZE) {
            int status = write_out();
            if (printer_status_failed(status)) return status;
        }
        buffer_[tail_++] = byte;
        return PRINTER_READY;
    }

    int flush() override {
        if (head_ == tail_) return PRINTER_READY;
        if (fd_ < 0 && !try_open()) return PRINTER_TIMED_OUT;
        return write_out();
    }

    void drop() override { head_ = tail_ = 0; }

    int finish() override {
        if (job_done_) return PRINTER_READY;
        if (fd_ < 0 && !try_open()) return PRINTER_TIMED_OUT;
        int status = write_out();
        if (printer_status_failed(status) || kind_ != Kind::COMMAND) return status;
        status = job_.run(target_.substr(1), fd_, timeout_ms);
        reason_ = job_.reason();
        job_done_ = status == PRINTER_READY;
        return status;
    }

    std::string reason() const override { return reason_; }

private:
    enum class Kind { NONE, FILE, DEVICE, SOCKET, COMMAND };

    std::string target_;
    Kind kind_ = Kind::NONE;
    int fd_ = -1;  // for a command, its spool file
    CommandJob job_;
    bool job_done_ = false;
    std::string reason_;
    unsigned char buffer_[BUFFER_SIZE];
    std::size_t head_ = 0, tail_ = 0;

    Kind classify() const {
        if (target_.empty()) return Kind::NONE;
        if (target_[0] == '|') {
            return target_.find_first_not_of(" \t", 1) == std::string::npos ? Kind::NONE : Kind::COMMAND;
        }
        struct stat st {};
        if (stat(target_.c_str(), &st) == 0) {
            if (S_ISREG(st.st_mode)) return Kind::FILE;
            return S_ISSOCK(st.st_mode) ? Kind::SOCKET : Kind::DEVICE;
        }
        // A device that is not there (a printer unplugged) must never be
        // created as a plain file under /dev.
        return target_.rfind("/dev/", 0) == 0 ? Kind::DEVICE : Kind::FILE;
    }

    bool try_open() {
        kind_ = classify();
        switch (kind_) {
        case Kind::NONE:
            reason_ = target_.empty() ? "no such port" : "no command after \"|\"";
            return false;
        case Kind::FILE:
            fd_ = open(target_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
            break;
        case Kind::DEVICE:
            fd_ = open(target_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
            break;
        case Kind::SOCKET:
            fd_ = connect_socket();
            break;
        case Kind::COMMAND:
            // The run is spooled whole, so the command gets all of it or
            // nothing, and a retry can give it all again.
            fd_ = open_private_temp_file();
            if (fd_ < 0) reason_ = std::string("temp file in ") + temp_dir() + ": " + std::strerror(errno);
            return fd_ >= 0;
        }
        if (fd_ < 0) reason_ = std::strerror(errno);
        return fd_ >= 0;
    }

    int connect_socket() const {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (target_.size() >= sizeof address.sun_path) {
            errno = ENAMETOOLONG;
            return -1;
        }
        std::memcpy(address.sun_path, target_.c_str(), target_.size() + 1);
        int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) return -1;
        if (connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
            int error = errno;
            close(fd);
            errno = error;
            return -1;
        }
        return fd;
    }

    ssize_t write_some() {
        std::size_t n = tail_ - head_;
        if (kind_ == Kind::SOCKET) return send(fd_, buffer_ + head_, n, MSG_NOSIGNAL);
        return write(fd_, buffer_ + head_, n);
    }

    // Writes what is held; on failure keeps the bytes not yet written.
    int write_out(int wait_ms = timeout_ms) {
        auto deadline = Clock::now() + std::chrono::milliseconds(wait_ms);
        bool claimed_ready = false;
        while (head_ < tail_) {
            ssize_t n = write_some();
            if (n > 0) {
                head_ += static_cast<std::size_t>(n);
                deadline = Clock::now() + std::chrono::milliseconds(wait_ms);
                claimed_ready = false;
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && errno == EAGAIN) {
                long long left = ms_until(deadline);
                if (left <= 0) {
                    reason_ = "not taking data (timed out)";
                    return device_status(PRINTER_TIMED_OUT);
                }
                // Some printer drivers report ready while refusing bytes:
                // then pause instead of spinning.
                printer_port_about_to_wait();
                if (claimed_ready) poll(nullptr, 0, 10);
                pollfd p{fd_, POLLOUT, 0};
                claimed_ready = poll(&p, 1, static_cast<int>(left < 50 ? left : 50)) > 0;
                continue;
            }
            int error = n < 0 ? errno : EIO;
            reason_ = std::strerror(error);
            if (error == EPIPE || error == ECONNRESET) {
                // The reader went away: the next attempt opens the port
                // afresh and finds out whether one is back.
                close(fd_);
                fd_ = -1;
                return PRINTER_IO_ERROR;
            }
            if (kind_ == Kind::DEVICE) return device_status(error == ENOSPC ? PRINTER_PAPER_OUT : PRINTER_IO_ERROR);
            return PRINTER_IO_ERROR;
        }
        head_ = tail_ = 0;
        return PRINTER_READY;
    }

    // What the printer itself says, where its driver can tell; `fallback`
    // when it cannot.
    int device_status(int fallback) {
        int raw = 0;
        if (kind_ != Kind::DEVICE || ioctl(fd_, LPGETSTATUS, &raw) != 0) return fallback;
        if (raw & LP_POUTPA) {
            reason_ = "out of paper";
            return PRINTER_PAPER_OUT;
        }
        if (!(raw & LP_PERRORP)) {
            reason_ = "the printer reports an error";
            return PRINTER_IO_ERROR;
        }
        return fallback;
    }

    void abandon() {
        // A command's job was given up: it never runs, or is killed now.
        if (kind_ == Kind::COMMAND) {
            job_.kill_now();
        } else if (fd_ >= 0) {
            // Bytes already taken belong to the printer; one pass that does
            // not wait, since the user has given up on a failing one.
            write_out(0);
        }
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
    }
};

}  // namespace

bool printer_status_failed(int status) {
    return (status & (PRINTER_TIMED_OUT | PRINTER_IO_ERROR | PRINTER_PAPER_OUT)) != 0 || status == 0x02;
}

void set_printer_port_factory(PrinterPortFactory factory) { port_factory = factory; }

void set_printer_timeout_ms(int ms) { timeout_ms = ms; }

void set_printer_wait_hook(PrinterWaitHook hook) { wait_hook = hook; }

void printer_port_about_to_wait() {
    if (wait_hook) wait_hook();
}

int printer_timeout_ms() { return timeout_ms; }

const char *printer_port_variable(int port) {
    static const char *const names[3] = {"VORN_LPT1", "VORN_LPT2", "VORN_LPT3"};
    return port >= 0 && port <= 2 ? names[port] : "";
}

bool printer_port_configured(int port) {
    const char *value = port >= 0 && port <= 2 ? std::getenv(printer_port_variable(port)) : nullptr;
    return value && *value;
}

std::string printer_port_target(int port) {
    if (port < 0 || port > 2) return "";
    if (printer_port_configured(port)) return std::getenv(printer_port_variable(port));
    return "/dev/lp" + std::to_string(port);
}

std::unique_ptr<PrinterPort> open_printer_port(int port) {
    return std::make_unique<SystemPort>(printer_port_target(port));
}

// ---- command jobs ---------------------------------------------------------------

int open_private_temp_file() {
    const char *dir = temp_dir();
    int fd = open(dir, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
    // A file system without unnamed files: the name lives for an instant.
    std::string path = std::string(dir) + "/vorn-spool-XXXXXX";
    fd = mkostemp(path.data(), O_CLOEXEC);
    if (fd >= 0) unlink(path.c_str());
    return fd;
}

int CommandJob::run(const std::string &command, int input_fd, int wait_ms) {
    if (pid_ < 0 && !start(command, input_fd)) return PRINTER_IO_ERROR;
    auto deadline = Clock::now() + std::chrono::milliseconds(wait_ms);
    for (;;) {
        int wait_status = 0;
        pid_t r = waitpid(pid_, &wait_status, WNOHANG);
        if (r == pid_) return ended(wait_status) ? PRINTER_READY : PRINTER_IO_ERROR;
        if (r < 0 && errno != EINTR) {
            reason_ = std::strerror(errno);
            pid_ = -1;
            close(error_fd_);
            error_fd_ = -1;
            return PRINTER_IO_ERROR;
        }
        long long left = ms_until(deadline);
        if (left <= 0) {
            reason_ = "command still running";
            return PRINTER_TIMED_OUT;
        }
        printer_port_about_to_wait();
        poll(nullptr, 0, static_cast<int>(std::min(left, 10LL)));
    }
}

bool CommandJob::start(const std::string &command, int input_fd) {
    reason_.clear();
    if (lseek(input_fd, 0, SEEK_SET) < 0 || (error_fd_ = open_private_temp_file()) < 0) {
        reason_ = std::strerror(errno);
        return false;
    }
    // Everything the child needs is made before the fork: after it, only
    // calls that are safe there.
    const char *argv[] = {"sh", "-c", command.c_str(), nullptr};
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    sigset_t no_signals;
    sigemptyset(&no_signals);
    pid_t pid = fork();
    if (pid == 0) {
        // A session of its own: no terminal to draw on, and Esc can end the
        // command with all it started. Ignored signals (SIGPIPE) would stay
        // ignored across exec: the command gets the defaults.
        setsid();
        for (int sig = 1; sig < NSIG; ++sig) sigaction(sig, &default_action, nullptr);
        sigprocmask(SIG_SETMASK, &no_signals, nullptr);
        become_std_fd(input_fd, STDIN_FILENO);
        // The command's chatter would land on the full-screen display.
        int null_fd = open("/dev/null", O_WRONLY);
        if (null_fd >= 0) become_std_fd(null_fd, STDOUT_FILENO);
        become_std_fd(error_fd_, STDERR_FILENO);
        close_range(3, ~0U, 0);
        execve("/bin/sh", const_cast<char *const *>(argv), environ);
        const char message[] = "cannot run /bin/sh\n";
        ssize_t ignored = write(STDERR_FILENO, message, sizeof message - 1);
        (void)ignored;
        _exit(127);
    }
    if (pid < 0) {
        reason_ = std::strerror(errno);
        close(error_fd_);
        error_fd_ = -1;
        return false;
    }
    pid_ = pid;
    return true;
}

bool CommandJob::ended(int wait_status) {
    pid_ = -1;
    reason_.clear();
    bool succeeded = WIFEXITED(wait_status) && WEXITSTATUS(wait_status) == 0;
    if (!succeeded) {
        // The first line the command wrote to its error output says why.
        char text[512];
        ssize_t n = pread(error_fd_, text, sizeof text, 0);
        std::string output(text, n > 0 ? static_cast<std::size_t>(n) : 0);
        std::size_t begin = output.find_first_not_of(" \t\r\n");
        if (begin != std::string::npos) {
            std::size_t end = output.find_first_of("\r\n", begin);
            reason_ = output.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
            reason_.erase(reason_.find_last_not_of(" \t") + 1);
        } else if (WIFEXITED(wait_status)) {
            reason_ = "exit status " + std::to_string(WEXITSTATUS(wait_status));
        } else {
            reason_ = strsignal(WTERMSIG(wait_status));
        }
    }
    close(error_fd_);
    error_fd_ = -1;
    return succeeded;
}

void CommandJob::kill_now() {
    if (pid_ <= 0) return;
    // The whole session's group, and the child itself in case it has not
    // made its session yet.
    kill(-pid_, SIGKILL);
    kill(pid_, SIGKILL);
    while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    close(error_fd_);
    error_fd_ = -1;
}

// ---- the run ------------------------------------------------------------------------

void printer_run_begin(int port) {
    run_port.reset();
    run_port = port_factory ? port_factory(port) : open_printer_port(port);
}

int printer_put_byte(int port, unsigned char byte) {
    if (!run_port) printer_run_begin(port);
    return run_port->put_byte(byte);
}

int printer_run_flush() { return run_port ? run_port->flush() : PRINTER_READY; }

void printer_run_drop() {
    if (run_port) run_port->drop();
}

int printer_run_finish() { return run_port ? run_port->finish() : PRINTER_READY; }

std::string printer_run_reason() { return run_port ? run_port->reason() : std::string(); }

void printer_run_end() { run_port.reset(); }

void printer_port_reset_state() {
    run_port.reset();
    port_factory = nullptr;
    timeout_ms = DEFAULT_TIMEOUT_MS;
    wait_hook = nullptr;
}

}  // namespace vorn
