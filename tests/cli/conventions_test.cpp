// The command line's conventions, run on the built program in a pseudo
// terminal: --help and --version answer on stdout with status 0, an unknown
// option gets one line and the usage on stderr with status 2, and none of
// them touches the terminal.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "harness.h"

namespace vorn::test {
namespace {

// status stays -1 when the terminal could not be set up or the program did not exit normally;
// before and after hold the slave's modes around the run.
struct TerminalRun {
    int status = -1;
    std::string out;  // what reached the terminal (stdout and stderr)
    termios before{}, after{};
};

// Runs the program with its standard streams on a fresh pseudo terminal,
// or with stderr to a pipe when `err` is given.
TerminalRun run_on_terminal(const std::vector<std::string> &args, std::string *err = nullptr) {
    TerminalRun r;
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    // Any failure here returns the default run with status -1, which each test case then fails on.
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return r;
    const std::string slave_name = ptsname(master);
    int slave = open(slave_name.c_str(), O_RDWR | O_NOCTTY);
    // The modes are read before the child starts, so same_modes can compare them with those read
    // after the child ends.
    tcgetattr(slave, &r.before);
    int err_pipe[2] = {-1, -1};
    if (err != nullptr && pipe(err_pipe) != 0) return r;
    pid_t pid = fork();
    if (pid == 0) {
        // The child starts a new session with the slave as its controlling terminal, so the
        // program sees a real terminal on stdin, on stdout and, unless piped, on stderr.
        setsid();
        ioctl(slave, TIOCSCTTY, 0);
        dup2(slave, 0);
        dup2(slave, 1);
        dup2(err != nullptr ? err_pipe[1] : slave, 2);
        std::vector<char *> argv;
        std::string program = VORN_BINARY;
        argv.push_back(program.data());
        // The copies keep the argument strings alive and writable for execv's char * array. execv
        // returns only on failure, and _exit(127) then gives status 127.
        std::vector<std::string> copies = args;
        for (std::string &a : copies) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(VORN_BINARY, argv.data());
        _exit(127);
    }
    // Closing the parent's write end lets the read loop below stop at end of file once the child
    // has gone.
    if (err != nullptr) close(err_pipe[1]);
    int raw = 0;
    waitpid(pid, &raw, 0);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    tcgetattr(slave, &r.after);
    char buf[4096];
    pollfd ready{master, POLLIN, 0};
    // The child has already exited, so this loop drains what is buffered on the master and stops
    // after 100 ms without data.
    while (poll(&ready, 1, 100) > 0) {
        ssize_t n = read(master, buf, sizeof buf);
        if (n <= 0) break;
        r.out.append(buf, n);
    }
    if (err != nullptr) {
        ssize_t n;
        while ((n = read(err_pipe[0], buf, sizeof buf)) > 0) err->append(buf, n);
        close(err_pipe[0]);
    }
    close(slave);
    close(master);
    return r;
}

bool same_modes(const termios &a, const termios &b) {
    // c_cflag and the line speeds are not compared.
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag &&
           std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

TEST(CommandLine, HelpAndVersionAnswerWithoutTouchingTheTerminal) {
    struct Case {
        std::vector<std::string> args;
        const char *starts;
    } cases[] = {
        {{"--help"}, "usage: vorn "},
        {{"-h"}, "usage: vorn "},
        {{"--version"}, "vorn "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args[0]);
        const TerminalRun r = run_on_terminal(c.args);
        EXPECT_EQ(r.status, 0);
        // rfind(prefix, 0) == 0 holds only when the output starts with the prefix.
        EXPECT_EQ(r.out.rfind(c.starts, 0), 0u) << r.out;
        EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << "no escape sequence reached the terminal";
        EXPECT_TRUE(same_modes(r.before, r.after)) << "terminal modes unchanged";
    }
    // The terminal's output processing turns the program's "\n" into "\r\n", hence the expected
    // ending.
    EXPECT_EQ(run_on_terminal({"--version"}).out, std::string("vorn ") + VORN_VERSION + "\r\n");
    const std::string usage = run_on_terminal({"--help"}).out;
    EXPECT_NE(usage.find("--settings-from OLD"), std::string::npos) << usage;
}

TEST(CommandLine, UnknownOptionOrCommandIsOneLineAndTheUsageWithStatusTwo) {
    struct Case {
        const char *arg;
        const char *line;
    } cases[] = {
        {"--frobnicate", "vorn: unknown option '--frobnicate'\n"},
        {"-x", "vorn: unknown option '-x'\n"},
        {"frobnicate", "vorn: unknown command 'frobnicate'\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arg);
        std::string err;
        const TerminalRun r = run_on_terminal({c.arg}, &err);
        EXPECT_EQ(r.status, 2);
        // stderr goes to the pipe here, so r.out holds stdout only and err keeps plain "\n" line
        // ends.
        EXPECT_EQ(r.out, "") << "nothing on stdout";
        EXPECT_EQ(err.rfind(c.line, 0), 0u) << err;
        EXPECT_NE(err.find("usage: vorn "), std::string::npos) << err;
        EXPECT_TRUE(same_modes(r.before, r.after));
    }
}

}  // namespace
}  // namespace vorn::test
