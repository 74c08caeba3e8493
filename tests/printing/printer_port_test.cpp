// The ports behind the BIOS printer call: files, devices and commands.
#include <filesystem>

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
        EXPECT_EQ(port->finish(), c.status);  // the outcome stays
    }
    EXPECT_EQ(read_file("piped.out"), "job bytes");
}

TEST_F(PrinterPortTest, ACommandThatStopsReadingIsAnErrorNotAnEnd) {
    setenv("VORN_LPT1", "|exit 0", 1);
    auto port = open_printer_port(0);
    // More than any pipe holds: the writes meet the closed pipe.
    auto [index, status] = put_all(*port, std::string(1 << 20, 'x'));
    int final_status = index >= 0 ? status : port->finish();
    EXPECT_EQ(final_status, PRINTER_IO_ERROR);
}

}  // namespace
}  // namespace vorn::test
