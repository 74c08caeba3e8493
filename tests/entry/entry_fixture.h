// Shared set-up for the entry-form tests: a known clock, sound and colour
// on, and a look at the message window that stands under the form while
// the program waits for its acknowledgement.
#pragma once

#include <cstring>
#include <string>

#include "config/config.h"
#include "config/config_screens.h"
#include "entry/entry.h"
#include "harness.h"
#include "labels/label_file_ops.h"
#include "labels/labels.h"
#include "screen/screen.h"
#include "screen_recorder.h"
#include "shell/shell.h"

namespace vorn::test {

// The screen during the last key wait with a message window up (rows 19..,
// column 7, white on red); `taken` is false when none was shown.
struct MessageShot {
    bool taken = false;
    ScreenShot screen;

    std::string text(int row, int col, int len) const { return screen.text_at(row, col, len); }
    Attr attr(int row, int col) const { return screen.attr_at(row, col); }
};

inline MessageShot message_shot() {
    const auto &shots = ScreenRecorder::all();
    for (auto it = shots.rbegin(); it != shots.rend(); ++it)
        if (it->attr_at(19, 7) == 0x4F) return MessageShot{true, *it};
    return MessageShot{};
}

class EntryTest : public KitTest {
protected:
    // The form's defaults come from the UTC clock: in UTC they are the
    // frame's own date and time.
    ZoneForTest zone{"UTC0"};

    void SetUp() override {
        KitTest::SetUp();
        backend.set_wall_clock(2024, 3, 14, 9, 41, 27);
        std::strcpy(clock_text, "09:41:27");
        std::strcpy(today_text, "03/14/24");
        std::strcpy(year_text, "2024");
        std::strcpy(options.color, "Y");
        sound_on = 1;
        ScreenRecorder::install();
    }

    // The entry window as add_new_labels opens it, for checks run alone.
    void open_entry_window() {
        open_window(7, 7, 17, 71, 1, 0x1B, 0x1B);
        set_form_positions(7, 7, 6, 7);
    }

    // Text inside the entry window, by the form's own row and column.
    std::string at(int r, int c, int len) const { return text_at(8 + r, 8 + c, len); }
    Attr attr_in(int r, int c) const { return attr_at(8 + r, 8 + c); }

    // A message of one line between one blank on each side, with the right
    // border straight after it: the window is exactly as wide as the text.
    void expect_message(const std::string &message, int right_column) const {
        ASSERT_TRUE(message_shot().taken) << "no message window was shown";
        EXPECT_EQ(message_shot().text(20, 8, right_column - 8), " " + message + " ");
        EXPECT_EQ(message_shot().attr(19, right_column), 0x4F);
        EXPECT_NE(message_shot().attr(19, right_column + 1), 0x4F);
    }

    bool error_beep_played() const {
        for (const auto &t : backend.tones)
            if (t.divisor == 2200) return true;
        return false;
    }
};

inline std::string trimmed(const char *text) {
    std::string s(text);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

}  // namespace vorn::test
