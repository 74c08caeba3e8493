// A frame that the frame-rate limit held back is on the screen before a
// printer port waits for its printer, which may take seconds.
#include "print_support.h"

namespace vorn::test {
namespace {

HeadlessBackend *watched = nullptr;
int presents_when_taken = -1;

class WatchingPort : public PrinterPort {
public:
    // Like a real port whose printer is busy: it says it is about to wait.
    int put_byte(unsigned char) override {
        printer_port_about_to_wait();
        if (presents_when_taken < 0) presents_when_taken = watched->presents;
        return PRINTER_READY;
    }
    int finish() override { return PRINTER_READY; }
};

std::unique_ptr<PrinterPort> make_watching_port(int) { return std::make_unique<WatchingPort>(); }

class FrameBeforeOutputTest : public PrintTest {
protected:
    void SetUp() override {
        PrintTest::SetUp();
        watched = &backend;
        presents_when_taken = -1;
        set_printer_port_factory(make_watching_port);
    }
};

TEST_F(FrameBeforeOutputTest, AHeldBackFrameIsDrawnBeforeThePortWaits) {
    ASSERT_TRUE(open_window(15, 5, 19, 24, 1, 0x1F, 0x1F));
    // Counts changing faster than the frame rate: one of them is held back.
    int drawn = -1;
    bool held = false;
    for (int i = 0; i < 1000 && !held; ++i) {
        print_formatted_at(1, 2, 0x1F, "%5d", 2 * i);
        drawn = backend.presents;
        print_formatted_at(1, 2, 0x1F, "%5d", 2 * i + 1);
        held = backend.presents == drawn;
    }
    ASSERT_TRUE(held) << "no frame was held back";
    ASSERT_EQ(run([] { send_to_printer("A"); }), RAN_TO_END);
    EXPECT_GT(presents_when_taken, drawn) << "the port waited while the screen still showed an old count";
    close_window();
}

}  // namespace
}  // namespace vorn::test
