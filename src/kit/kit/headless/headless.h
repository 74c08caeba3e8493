// The headless backend: scripted input, a virtual clock and a record of the
// tones, for tests. Nothing here waits in real time.
#pragma once

#include <ctime>
#include <deque>
#include <functional>
#include <vector>

#include "kit/backend.h"

namespace vorn {

// Thrown when the kit waits without a time limit and the script is empty:
// the test asked for more than it scripted.
struct ScriptExhausted {};

class HeadlessBackend : public Backend {
public:
    HeadlessBackend();

    // ---- the script, consumed in order ----
    void push_key(int key);
    void push_text(const char *text);  // each character as its BIOS code
    void push_mouse(int row, int col, int button);
    void push_pause(int ticks);        // time passes with no input
    std::size_t pending() const { return script_.size(); }
    void clear_script() { script_.clear(); }

    // ---- the virtual clock ----
    // Local time, in the zone TZ names.
    void set_wall_clock(int year, int month, int day, int hour, int minute, int second);
    long long now = 0;  // ticks since the start

    // ---- what was played ----
    struct Tone {
        int divisor;  // 0 for a pause made with delay_ticks
        int ticks;
        long long at;
    };
    std::vector<Tone> tones;
    int presents = 0;
    // Called each time the kit waits for input, with the screen as shown:
    // lets a test look at windows that close before the call returns.
    std::function<void()> on_wait;
    int last_mouse_mode = 0;

    // Backend
    bool start() override { return true; }
    void stop() override {}
    void present(const ScreenView &view, bool force) override;
    InputEvent wait_event(long long until, long long deadline) override;
    bool poll_event(InputEvent &event) override;
    long long ticks() override { return now; }
    std::tm wall_clock() override;
    std::tm utc_clock() override;
    void sound(int divisor, int ticks) override;
    void delay(int ticks) override;
    void set_mouse(int mode) override { last_mouse_mode = mode; }

private:
    struct Step {
        InputEvent event;
        long long pause;  // > 0: a pause step
    };
    std::deque<Step> script_;
    std::time_t epoch_;
};

}  // namespace vorn
