// The program's message conventions: beeps, acknowledgements, the final key
// wait and the fatal error exit.
#include "config/config.h"
#include "config/config_screens.h"
#include "harness.h"
#include "screen/screen.h"

namespace vorn::test {
namespace {

class ScreenRoutines : public KitTest {};

// With sound on, beep_error then beep_notice record four tones in call order, divisors 1500, 2200,
// 1500 and 800, each lasting 2 ticks; with sound off neither call records anything, so the count
// stays at 4.
TEST_F(ScreenRoutines, BeepsFollowTheSoundOption) {
    sound_on = 1;
    beep_error();
    beep_notice();
    ASSERT_EQ(backend.tones.size(), 4u);
    int expected[4][2] = {{1500, 2}, {2200, 2}, {1500, 2}, {800, 2}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(backend.tones[i].divisor, expected[i][0]);
        EXPECT_EQ(backend.tones[i].ticks, expected[i][1]);
    }
    sound_on = 0;
    beep_error();
    beep_notice();
    EXPECT_EQ(backend.tones.size(), 4u);
}

TEST_F(ScreenRoutines, AcknowledgementClosesItsWindowAndTheCallers) {
    // The window count goes from 2 before the call, to 3 at the prompt's wait (its own window
    // added), to 1 afterwards, so the acknowledgement closes its own window and the topmost caller
    // window.
    open_window(1, 1, 5, 30, 1, 0x1B, 0x1B);
    open_window(12, 2, 20, 26, 1, 0x4F, 0x4F);
    keys({key_for_char('x')});
    stuff_key(keys::ENTER);  // pending before the wait: discarded, so x ends it
    std::string prompt;
    int windows_seen = 0;
    backend.on_wait = [&] {
        windows_seen = window_count();
        prompt = screen_text_at(16, 57, 15);
    };
    ASSERT_EQ(run(acknowledge_menu_message), RAN_TO_END);
    EXPECT_EQ(windows_seen, 3);
    EXPECT_EQ(prompt, " Press any key ");
    EXPECT_EQ(attr_at(16, 58), 0x07) << "restored";
    EXPECT_EQ(window_count(), 1);
    // Nothing is left queued: the x ended the wait and the Enter stuffed before it was dropped.
    EXPECT_EQ(backend.pending(), 0u);
}

TEST_F(ScreenRoutines, AcknowledgementGivesUpAfterSixtySeconds) {
    open_window(19, 7, 21, 30, 1, 0x4F, 0x4F);
    long long start = kit_ticks();
    // No key is scripted, so the wait runs out after 1092 ticks, the sixty seconds of the test's
    // name, and closes the one caller window as well.
    ASSERT_EQ(run(acknowledge_form_message), RAN_TO_END);
    EXPECT_EQ(kit_ticks() - start, 1092);
    EXPECT_EQ(window_count(), 0);
}

TEST_F(ScreenRoutines, GotoFormFieldQueuesCtrlHomeAndEnters) {
    // For field 3 the queue holds Ctrl+Home and two Enters and nothing more; get_key_timeout gives
    // -1 when no key arrives in time.
    target_field = 3;
    goto_form_field();
    EXPECT_EQ(get_key(), keys::CTRL_HOME);
    EXPECT_EQ(get_key(), keys::ENTER);
    EXPECT_EQ(get_key(), keys::ENTER);
    pause(1);
    EXPECT_EQ(get_key_timeout(1), -1);
}

TEST_F(ScreenRoutines, LiftAndLowerMoveTheForm) {
    // The form opens at top row 6. Lifting moves the top to 4 and the bottom from 18 to 16,
    // keeping the height at 12 rows; lowering puts the top back at 6.
    set_form_positions(6, 7, 4, 7);
    open_window(6, 7, 18, 71, 1, 0x1B, 0x1B);
    lift_form_window();
    int t, l, b, r;
    ASSERT_TRUE(active_window_rect(t, l, b, r));
    EXPECT_EQ(t, 4);
    EXPECT_EQ(b, 16);
    lower_form_window();
    ASSERT_TRUE(active_window_rect(t, l, b, r));
    EXPECT_EQ(t, 6);
}

TEST_F(ScreenRoutines, FatalMessagesTable) {
    // Codes 6, 14 and 18 share one text, with the code written as two digits.
    EXPECT_STREQ(fatal_message(6), "File error 06, check all VORN files ");
    EXPECT_STREQ(fatal_message(18), "File error 18, check all VORN files ");
    EXPECT_STREQ(fatal_message(14), "File error 14, check all VORN files ");
}

TEST_F(ScreenRoutines, FatalErrorsShowTheirMessageAndExit) {
    struct Case {
        int code;
        const char *lines[3];
    } cases[] = {
        {1,
         {" Windowing error, restart VORN!  If  ", " the problem persists, please notify ",
          " the author as described VORN.DOC!   "}},
        {7,
         {" File error 07, check all VORN files ", " and check your drives.  If the pro- ",
          " blem persists, notify author!       "}},
    };
    sound_on = 1;
    for (const Case &c : cases) {
        open_window(3, 3, 10, 40, 1, 0x1B, 0x1B);
        std::string seen[3];
        std::string prompt;
        backend.on_wait = [&] {
            // Rows 10 to 12 from column 20 are read while the final prompt waits; each starts with
            // the window's left border, followed by one message line.
            for (int i = 0; i < 3; ++i) seen[i] = screen_text_at(10 + i, 20, 38);
            prompt = screen_text_at(23, 65, 13);
        };
        // Cleared so tones[0] is this case's first tone, the error beep.
        backend.tones.clear();
        int code = run([&] { fatal_error(c.code); });
        EXPECT_EQ(code, c.code);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(seen[i], std::string("\u2551") + c.lines[i]) << c.code << " " << i;
        EXPECT_EQ(prompt, " Press a key ");
        EXPECT_EQ(window_count(), 0);
        EXPECT_EQ(idle_hook(), nullptr);
        ASSERT_GE(backend.tones.size(), 2u);
        EXPECT_EQ(backend.tones[0].divisor, 1500) << "the error beep";
        // The final wait starts when the last tone ends and gives up 1092 ticks later, so now
        // minus that tone's start equals its length plus 1092.
        EXPECT_EQ(backend.now - backend.tones.back().at, 1092 + backend.tones.back().ticks)
            << "the final wait gives up after 60 seconds";
        kit_start(backend);
    }
}

TEST_F(ScreenRoutines, AFailureWhileAFatalMessageIsShownEndsWithTheFirstCode) {
    int inner_calls = 0;
    backend.on_wait = [&] {
        if (inner_calls++ == 0) fatal_error(1);  // as if the final prompt could not open
    };
    // The fatal_error(1) raised inside the first wait does not replace the code: run still returns
    // 7, and the hook runs only once, so no second wait follows.
    EXPECT_EQ(run([] { fatal_error(7); }), 7);
    EXPECT_EQ(inner_calls, 1);
    backend.on_wait = nullptr;
    kit_start(backend);
    // An Enter is queued so this fatal message's final wait ends on a key and not on the timeout.
    keys({keys::ENTER});
    EXPECT_EQ(run([] { fatal_error(9); }), 9) << "a later fatal error is shown as usual";
}

}  // namespace
}  // namespace vorn::test
