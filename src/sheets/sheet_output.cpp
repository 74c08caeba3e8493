/*
 * Decides from a port's value whether sheet output goes to a shell command or a PDF file, and
 * delivers a spooled sheet there. SheetSpool gathers the sheet in an anonymous temporary file; it
 * must be opened before anything is written to file_, and deliver() then hands the whole spool to
 * one target. A file target is swapped in through a temporary sibling and rename, and a command
 * gets the spool as its standard input under a time limit. Any failure comes back as false, with a
 * readable reason in `error`.
 */
#include "sheets/sheet_output.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace vorn {

namespace {

// "pdf|lpr -P x" names the command "lpr -P x"; the prefix is cut off and not passed on.
constexpr char PDF_COMMAND_PREFIX[] = "pdf|";
constexpr int COMMAND_TIME_LIMIT_MS = 60000;

// Compares the last four characters case-insensitively, so "LABELS.PDF" matches; names under four
// characters never match.
bool ends_with_pdf(const std::string &value) {
    if (value.size() < 4) return false;
    std::string tail = value.substr(value.size() - 4);
    for (char &ch : tail) ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch + 32 : ch);
    return tail == ".pdf";
}

std::string system_error(const std::string &what) { return what + ": " + std::strerror(errno); }

// Rewinds the source first, so the whole spool is copied whatever its offset. EINTR is retried,
// and a write that takes nothing counts as a failure.
bool copy_all(int from, int to) {
    if (lseek(from, 0, SEEK_SET) != 0) return false;
    char buf[65536];
    for (;;) {
        ssize_t n = read(from, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        for (ssize_t done = 0; done < n;) {
            ssize_t w = write(to, buf + done, static_cast<std::size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) return false;
            done += w;
        }
    }
}

}  // namespace

// "out.pdf" gives FILE and "|cat > a.pdf" gives neither, because a leading '|' is a plain printer
// command. Values matching neither keep the default-constructed target.
SheetTarget sheet_target_of_port(const std::string &port_value) {
    SheetTarget target;
    if (port_value.rfind(PDF_COMMAND_PREFIX, 0) == 0) {
        target.kind = SheetTarget::Kind::COMMAND;
        target.where = port_value.substr(sizeof PDF_COMMAND_PREFIX - 1);
    } else if (port_value[0] != '|' && ends_with_pdf(port_value)) {
        target.kind = SheetTarget::Kind::FILE;
        target.where = port_value;
    }
    return target;
}

SheetSpool::~SheetSpool() {
    if (file_) std::fclose(file_);
}

bool SheetSpool::open(std::string &error) {
    file_ = std::tmpfile();
    if (!file_) error = system_error("cannot make a temporary file");
    return file_ != nullptr;
}

// The flush moves stdio's buffered bytes into the descriptor, because both the copy and the child
// read through fd and not through file_.
bool SheetSpool::deliver(const SheetTarget &target, std::string &error) {
    if (std::fflush(file_) != 0) {
        error = system_error("cannot write the temporary file");
        return false;
    }
    int fd = fileno(file_);
    switch (target.kind) {
    case SheetTarget::Kind::FILE:
        return replace_file_safely(target.where, fd, error);
    case SheetTarget::Kind::COMMAND:
        return run_command_with_input(target.where, fd, error);
    case SheetTarget::Kind::STANDARD_OUTPUT:
        if (!copy_all(fd, STDOUT_FILENO)) {
            error = system_error("cannot write to standard output");
            return false;
        }
        return true;
    case SheetTarget::Kind::NONE:
        break;
    }
    error = "no place to deliver to";
    return false;
}

// The content goes to path plus ".XXXXXX" and is renamed over path only after fsync and close
// succeed, so path holds either its old content or the whole new one. On any failure the temporary
// is unlinked and the first error is kept.
bool replace_file_safely(const std::string &path, int input_fd, std::string &error) {
    std::string temp = path + ".XXXXXX";
    int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        error = system_error("cannot write " + path);
        return false;
    }
    // umask can only be read by setting it, so it is put straight back. The mode it yields, 0666
    // less the mask, replaces mkostemp's 0600.
    mode_t mask = umask(0);
    umask(mask);
    bool ok = fchmod(fd, 0666 & ~mask) == 0 && copy_all(input_fd, fd) && fsync(fd) == 0;
    if (!ok) error = system_error("cannot write " + path);
    if (close(fd) != 0 && ok) {
        ok = false;
        error = system_error("cannot write " + path);
    }
    if (ok && rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        error = system_error("cannot replace " + path);
    }
    if (!ok) unlink(temp.c_str());
    return ok;
}

bool run_command_with_input(const std::string &command, int input_fd, std::string &error) {
    if (command.find_first_not_of(" \t") == std::string::npos) {
        error = "no command after \"pdf|\"";
        return false;
    }
    // The child inherits this offset through dup2, so the command reads the spool from its start.
    if (lseek(input_fd, 0, SEEK_SET) != 0) {
        error = system_error("cannot read the temporary file");
        return false;
    }
    int err_pipe[2];
    if (pipe2(err_pipe, O_CLOEXEC) != 0) {
        error = system_error("cannot run " + command);
        return false;
    }
    pid_t pid = fork();
    if (pid < 0) {
        close(err_pipe[0]);
        close(err_pipe[1]);
        error = system_error("cannot run " + command);
        return false;
    }
    // In the child only descriptors 0 to 2 stay open. If exec fails, the exit status 127 is
    // reported as the failure reason.
    if (pid == 0) {
        signal(SIGPIPE, SIG_DFL);
        dup2(input_fd, STDIN_FILENO);
        int null_fd = open("/dev/null", O_WRONLY);
        if (null_fd >= 0) dup2(null_fd, STDOUT_FILENO);
        dup2(err_pipe[1], STDERR_FILENO);
        close_range(3, ~0U, 0);
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    // The parent drops the write end, so the read below sees end-of-file once the command and its
    // children close their standard error.
    close(err_pipe[1]);

    using Clock = std::chrono::steady_clock;
    auto deadline = Clock::now() + std::chrono::milliseconds(COMMAND_TIME_LIMIT_MS);
    auto left_ms = [&deadline] {
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        return ms < 0 ? 0 : static_cast<int>(ms);
    };
    std::string said;
    bool timed_out = false;
    // Gathers standard error until end-of-file or the deadline, keeping only its last 4096 bytes.
    for (;;) {
        pollfd p{err_pipe[0], POLLIN, 0};
        int ready = poll(&p, 1, left_ms());
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) {
            timed_out = true;
            break;
        }
        char buf[512];
        ssize_t n = read(err_pipe[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        said.append(buf, static_cast<std::size_t>(n));
        if (said.size() > 4096) said.erase(0, said.size() - 4096);
    }
    close(err_pipe[0]);
    int status = 0;
    bool ended = false;
    // waitpid is polled every 20 ms until the command ends or the shared deadline passes. It is
    // then killed and reaped, so no zombie is left.
    while (!ended) {
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid || (r < 0 && errno != EINTR)) {
            ended = true;
        } else if (timed_out || left_ms() == 0) {
            break;
        } else {
            poll(nullptr, 0, 20);
        }
    }
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        error = "\"" + command + "\" did not finish within " + std::to_string(COMMAND_TIME_LIMIT_MS / 1000) +
                " seconds";
        return false;
    }
    // The reason is the last non-empty line of standard error, so "a\nno paper\n" gives "no
    // paper". With no such line it falls back to the exit status or the signal.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    while (!said.empty() && (said.back() == '\n' || said.back() == '\r')) said.pop_back();
    std::size_t last = said.rfind('\n');
    std::string reason = last == std::string::npos ? said : said.substr(last + 1);
    if (reason.empty()) {
        reason = WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status))
                                   : "ended by signal " + std::to_string(WTERMSIG(status));
    }
    error = "\"" + command + "\" failed: " + reason;
    return false;
}

}  // namespace vorn
