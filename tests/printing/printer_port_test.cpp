// The ports behind the BIOS printer call: files, devices and commands.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>

#include "print_support.h"

namespace vorn::test {
namespace {

class PrinterPortTest : public PrintTest {
protected:
    // Offers every byte once; returns the index of the first that failed
    // and its status, or -1.
    static std::pair<long, int> put_all(PrinterPort &port, const std::string &bytes) {
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            int status = port.put_byte(static_cast<unsigned char>(bytes[i]));
            if (printer_status_failed(status)) return {static_cast<long>(i), status};
        }
        return {-1, PRINTER_READY};
    }

    static int accept_within_a_second(int listener) {
        pollfd p{listener, POLLIN, 0};
        return poll(&p, 1, 1000) > 0 ? accept(listener, nullptr, nullptr) : -1;
    }
};

TEST_F(PrinterPortTest, TargetsComeFromTheEnvironmentOrTheDefaultDevices) {
    unsetenv("VORN_LPT1");
    EXPECT_EQ(printer_port_target(0), "/dev/lp0");
    EXPECT_EQ(printer_port_target(1), "/dev/lp1");
    EXPECT_EQ(printer_port_target(2), "/dev/lp2");
    setenv("VORN_LPT2", "|lp -d labels -o raw", 1);
    EXPECT_EQ(printer_port_target(1), "|lp -d labels -o raw");
    setenv("VORN_LPT2", "", 1);
    EXPECT_EQ(printer_port_target(1), "/dev/lp1");
    unsetenv("VORN_LPT2");
    EXPECT_EQ(printer_port_target(3), "");
    EXPECT_EQ(printer_port_target(-1), "");
}

TEST_F(PrinterPortTest, PortsThatCannotOpenTimeOutOnTheFirstByte) {
    struct Case {
        const char *what;
        std::string target;
    } cases[] = {
        {"missing directory", work_dir + "/missing/lpt"},
        {"directory", work_dir},
        {"absent device", "/dev/vorn-absent-printer"},
        {"empty command", "|  "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        setenv("VORN_LPT1", c.target.c_str(), 1);
        auto port = open_printer_port(0);
        EXPECT_EQ(port->put_byte('A'), PRINTER_TIMED_OUT);
        EXPECT_EQ(port->finish(), PRINTER_TIMED_OUT);
    }
    // An unplugged printer's device is never replaced by a plain file.
    EXPECT_FALSE(std::filesystem::exists("/dev/vorn-absent-printer"));
    EXPECT_EQ(open_printer_port(3)->put_byte('A'), PRINTER_TIMED_OUT);
}

TEST_F(PrinterPortTest, AFileGetsEachRunAppended) {
    for (const char *run_bytes : {"first run|", "second run"}) {
        auto port = open_printer_port(0);
        EXPECT_EQ(put_all(*port, run_bytes).first, -1);
        EXPECT_EQ(port->finish(), PRINTER_READY);
    }
    EXPECT_EQ(printed(), "first run|second run");
}

TEST_F(PrinterPortTest, ARunLongerThanTheBufferArrivesWholeAndInOrder) {
    std::string bytes;
    for (int i = 0; i < 10000; ++i) bytes += static_cast<char>(1 + i % 251);
    auto port = open_printer_port(0);
    EXPECT_EQ(put_all(*port, bytes).first, -1);
    EXPECT_EQ(port->finish(), PRINTER_READY);
    EXPECT_EQ(printed(), bytes);
}

TEST_F(PrinterPortTest, AWriteFailureIsReportedOnABoundByteAndRepeats) {
    setenv("VORN_LPT1", "/dev/full", 1);
    auto port = open_printer_port(0);
    auto [index, status] = put_all(*port, std::string(10000, 'x'));
    EXPECT_EQ(index, 4096);  // the byte that found the buffer full
    EXPECT_TRUE(printer_status_failed(status));
    EXPECT_TRUE(printer_status_failed(port->put_byte('x')));
    EXPECT_TRUE(printer_status_failed(port->finish()));

    // A short run fails only when it is finished.
    auto short_run = open_printer_port(0);
    EXPECT_EQ(put_all(*short_run, "abc").first, -1);
    EXPECT_TRUE(printer_status_failed(short_run->finish()));
}

TEST_F(PrinterPortTest, AFlushDeliversWhatIsHeldAndADropForgetsIt) {
    auto port = open_printer_port(0);
    EXPECT_EQ(put_all(*port, "kept ").first, -1);
    EXPECT_EQ(port->flush(), PRINTER_READY);
    EXPECT_EQ(printed(), "kept ");
    EXPECT_EQ(put_all(*port, "given up").first, -1);
    port->drop();
    EXPECT_EQ(put_all(*port, "next").first, -1);
    EXPECT_EQ(port->finish(), PRINTER_READY);
    EXPECT_EQ(printed(), "kept next");

    // A flush that fails keeps its bytes for the retry.
    setenv("VORN_LPT1", "/dev/full", 1);
    auto full = open_printer_port(0);
    EXPECT_EQ(put_all(*full, "abc").first, -1);
    EXPECT_TRUE(printer_status_failed(full->flush()));
    EXPECT_TRUE(printer_status_failed(full->flush()));
    full->drop();
    EXPECT_EQ(full->flush(), PRINTER_READY);
}

TEST_F(PrinterPortTest, ACommandsExitStatusDecidesTheJob) {
    struct Case {
        std::string command;
        int status;
    } cases[] = {
        {"|cat > piped.out", PRINTER_READY},
        {"|cat > /dev/null; exit 3", PRINTER_IO_ERROR},
        {"|no-such-command-vorn", PRINTER_IO_ERROR},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        setenv("VORN_LPT1", c.command.c_str(), 1);
        auto port = open_printer_port(0);
        EXPECT_EQ(put_all(*port, "job bytes").first, -1);
        EXPECT_EQ(port->finish(), c.status);
        EXPECT_EQ(port->finish(), c.status);  // a retry: done stays done, failed fails again
    }
    EXPECT_EQ(read_file("piped.out"), "job bytes");
}

TEST_F(PrinterPortTest, ACommandThatReadsNothingIsJudgedByItsExitStatus) {
    // More than any pipe holds: the run is spooled, so a command that stops
    // reading can neither block the run nor break it.
    for (const char *command : {"|exit 0", "|exit 4"}) {
        SCOPED_TRACE(command);
        setenv("VORN_LPT1", command, 1);
        auto port = open_printer_port(0);
        EXPECT_EQ(put_all(*port, std::string(1 << 20, 'x')).first, -1);
        EXPECT_EQ(port->finish(), command[6] == '0' ? PRINTER_READY : PRINTER_IO_ERROR);
    }
}

TEST_F(PrinterPortTest, ACommandRunsOnceAtTheEndWithTheWholeRunAsItsInput) {
    setenv("VORN_LPT1", "|echo started >> runs.log; cat >> piped.out", 1);
    std::string bytes;
    for (int i = 0; i < 10000; ++i) bytes += static_cast<char>(1 + i % 251);
    auto port = open_printer_port(0);
    EXPECT_EQ(put_all(*port, bytes).first, -1);
    EXPECT_EQ(port->flush(), PRINTER_READY);
    // Nothing starts the command before the run ends (given time to show).
    for (int i = 0; i < 50 && !file_exists("runs.log"); ++i) usleep(10000);
    EXPECT_FALSE(file_exists("runs.log"));
    EXPECT_EQ(port->finish(), PRINTER_READY);
    EXPECT_EQ(port->finish(), PRINTER_READY);  // a finished job is never sent again
    port.reset();
    EXPECT_EQ(read_file("runs.log"), "started\n");
    EXPECT_EQ(read_file("piped.out"), bytes);
}

TEST_F(PrinterPortTest, AFailedCommandSaysWhyAndARetryRunsTheWholeJobAgain) {
    // Fails until the file "ready" exists, like a queue that is not accepting.
    write_file("lp.sh",
               "if [ -e ready ]; then cat >> piped.out; else cat > /dev/null; "
               "echo 'lp: queue not accepting'; echo 'second line' >&2; exit 1; fi >&2\n");
    setenv("VORN_LPT1", "|sh lp.sh", 1);
    auto port = open_printer_port(0);
    EXPECT_EQ(put_all(*port, "the whole job").first, -1);
    EXPECT_EQ(port->finish(), PRINTER_IO_ERROR);
    EXPECT_EQ(port->reason(), "lp: queue not accepting");
    EXPECT_EQ(port->finish(), PRINTER_IO_ERROR);
    write_file("ready", "");
    EXPECT_EQ(port->finish(), PRINTER_READY);
    EXPECT_EQ(port->finish(), PRINTER_READY);
    EXPECT_EQ(read_file("piped.out"), "the whole job");
}

TEST_F(PrinterPortTest, WhyACommandFailed) {
    struct Case {
        const char *command, *reason;
    } cases[] = {
        {"|no-such-command-vorn", "not found"},  // the shell's own words end so
        {"|cat > /dev/null; exit 3", "exit status 3"},
        {"|kill -9 $$", strsignal(SIGKILL)},
        {"|echo '  spaced out  ' >&2; exit 1", "spaced out"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        setenv("VORN_LPT1", c.command, 1);
        auto port = open_printer_port(0);
        EXPECT_EQ(put_all(*port, "x").first, -1);
        EXPECT_EQ(port->finish(), PRINTER_IO_ERROR);
        std::string reason = port->reason();
        EXPECT_EQ(reason.substr(reason.size() - std::min(reason.size(), std::strlen(c.reason))), c.reason);
    }
}

TEST_F(PrinterPortTest, TheSpoolNeverShowsInTheTempDirectory) {
    setenv("VORN_LPT1", "|ls -A \"$TMPDIR\" > listing; cat > /dev/null; exit 1", 1);
    {
        auto port = open_printer_port(0);
        EXPECT_EQ(put_all(*port, "job").first, -1);
        EXPECT_EQ(port->finish(), PRINTER_IO_ERROR);
    }
    EXPECT_EQ(read_file("listing"), "");
    EXPECT_TRUE(std::filesystem::is_empty(temp_dir));

    // No temp directory: the first byte fails and says where it looked.
    std::filesystem::remove(temp_dir);
    auto port = open_printer_port(0);
    EXPECT_EQ(port->put_byte('x'), PRINTER_TIMED_OUT);
    EXPECT_EQ(port->reason(), "temp file in " + temp_dir + ": No such file or directory");
}

TEST_F(PrinterPortTest, AbandoningACommandThatNeverEndsKillsItAtOnce) {
    set_printer_timeout_ms(200);
    setenv("VORN_LPT1", "|sleep 1000 & echo $! >> sleep.pid; wait", 1);
    auto port = open_printer_port(0);
    EXPECT_EQ(put_all(*port, "job").first, -1);
    EXPECT_EQ(port->finish(), PRINTER_TIMED_OUT);
    EXPECT_EQ(port->reason(), "command still running");
    EXPECT_EQ(port->finish(), PRINTER_TIMED_OUT);  // waits on; the job is not started twice
    std::string pid = read_file("sleep.pid");
    ASSERT_EQ(std::count(pid.begin(), pid.end(), '\n'), 1);
    pid.pop_back();

    // However long a command may take, giving it up does not wait for it.
    set_printer_timeout_ms(60000);
    auto start = std::chrono::steady_clock::now();
    port.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    // What the command started dies with it (a zombie counts as dead).
    auto dead = [&pid] {
        std::string stat;
        std::ifstream("/proc/" + pid + "/stat") >> stat >> stat >> stat;
        return stat.empty() || stat == "Z";
    };
    for (int i = 0; i < 500 && !dead(); ++i) usleep(10000);
    EXPECT_TRUE(dead());
}

// Before a port waits (a printer not taking bytes, a command not done) it
// calls the wait hook, so the screen can show what it held back; a port
// that never has to wait does not.
int waits_announced = 0;
void count_wait() { ++waits_announced; }

TEST_F(PrinterPortTest, APortAnnouncesEachWaitBeforeItWaits) {
    set_printer_wait_hook(count_wait);
    set_printer_timeout_ms(100);
    waits_announced = 0;
    setenv("VORN_LPT1", (work_dir + "/out.prn").c_str(), 1);
    auto file = open_printer_port(0);
    EXPECT_EQ(put_all(*file, std::string(200000, 'x')).first, -1);
    EXPECT_EQ(file->finish(), PRINTER_READY);
    EXPECT_EQ(waits_announced, 0);

    ASSERT_EQ(mkfifo("full", 0600), 0);
    int reader = open("full", O_RDONLY | O_NONBLOCK);  // there, but never reads
    setenv("VORN_LPT1", (work_dir + "/full").c_str(), 1);
    auto fifo = open_printer_port(0);
    put_all(*fifo, std::string(1 << 20, 'x'));
    EXPECT_EQ(fifo->flush(), PRINTER_TIMED_OUT);
    EXPECT_GT(waits_announced, 0);
    fifo.reset();
    close(reader);

    waits_announced = 0;
    setenv("VORN_LPT1", "|sleep 1", 1);
    auto command = open_printer_port(0);
    EXPECT_EQ(command->finish(), PRINTER_TIMED_OUT);
    EXPECT_GT(waits_announced, 0);
}

// A reader that goes away is a printer error, and a retry opens the port
// afresh: a FIFO whose reader comes back, a socket whose listener is still
// there.
TEST_F(PrinterPortTest, AReaderThatGoesAwayIsAnErrorAndARetryReconnects) {
    ASSERT_EQ(mkfifo("fifo", 0600), 0);
    int reader = open("fifo", O_RDONLY | O_NONBLOCK);
    setenv("VORN_LPT1", (work_dir + "/fifo").c_str(), 1);
    auto fifo = open_printer_port(0);
    EXPECT_EQ(put_all(*fifo, "abc").first, -1);
    EXPECT_EQ(fifo->flush(), PRINTER_READY);
    EXPECT_EQ(read_some(reader), "abc");
    close(reader);
    EXPECT_EQ(put_all(*fifo, "def").first, -1);
    EXPECT_EQ(fifo->flush(), PRINTER_IO_ERROR);
    EXPECT_EQ(fifo->reason(), std::strerror(EPIPE));
    EXPECT_EQ(fifo->flush(), PRINTER_TIMED_OUT);  // nobody reads yet
    EXPECT_EQ(fifo->reason(), std::strerror(ENXIO));
    reader = open("fifo", O_RDONLY | O_NONBLOCK);
    EXPECT_EQ(fifo->flush(), PRINTER_READY);
    EXPECT_EQ(read_some(reader), "def");
    close(reader);

    int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::string path = work_dir + "/printer.sock";
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, path.c_str());
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 4), 0);
    setenv("VORN_LPT1", path.c_str(), 1);
    auto sock = open_printer_port(0);
    int peer = accept_within_a_second(listener);
    EXPECT_EQ(put_all(*sock, "ghi").first, -1);
    EXPECT_EQ(sock->flush(), PRINTER_READY);
    EXPECT_EQ(read_some(peer), "ghi");
    close(peer);
    EXPECT_EQ(put_all(*sock, "jkl").first, -1);
    EXPECT_EQ(sock->flush(), PRINTER_IO_ERROR);
    EXPECT_EQ(sock->reason(), std::strerror(EPIPE));
    EXPECT_EQ(sock->flush(), PRINTER_READY);
    peer = accept_within_a_second(listener);
    EXPECT_EQ(read_some(peer), "jkl");
    close(peer);
    close(listener);
}

}  // namespace
}  // namespace vorn::test
