/*
 * Plays back a test script in place of a terminal. Tests queue keys, text, mouse events and
 * pauses, and wait_event hands them out in order while moving a simulated tick clock. Time
 * advances only through pauses, waits up to a limit, sounds and delays, and both clocks are an
 * epoch plus the elapsed whole seconds. present only counts frames, and sound and delay record
 * Tone entries with their start tick.
 */
#include "kit/headless/headless.h"

#include <cstring>

#include "kit/kit.h"

namespace vorn {

// A fixed local start time makes date-dependent output repeatable.
HeadlessBackend::HeadlessBackend() { set_wall_clock(2026, 6, 15, 10, 30, 0); }

void HeadlessBackend::push_key(int key) {
    InputEvent ev;
    ev.kind = InputEvent::KEY;
    ev.key = key;
    script_.push_back(Step{ev, 0});
}

void HeadlessBackend::push_text(const char *text) {
    for (; *text; ++text) push_key(key_for_char(static_cast<unsigned char>(*text)));
}

void HeadlessBackend::push_mouse(int row, int col, int button) {
    InputEvent ev;
    ev.kind = InputEvent::MOUSE;
    ev.row = row;
    ev.col = col;
    ev.button = button;
    script_.push_back(Step{ev, 0});
}

void HeadlessBackend::push_pause(int ticks) {
    // Pauses of zero or fewer ticks are ignored.
    if (ticks > 0) script_.push_back(Step{InputEvent{}, ticks});
}

void HeadlessBackend::set_wall_clock(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    // -1 lets mktime decide whether daylight saving applies.
    t.tm_isdst = -1;
    // The clock starts at that time now; earlier ticks lie before it.
    epoch_ = std::mktime(&t) - static_cast<std::time_t>(now / TICKS_PER_SECOND);
}

std::tm HeadlessBackend::wall_clock() {
    std::time_t t = epoch_ + static_cast<std::time_t>(now / TICKS_PER_SECOND);
    std::tm out{};
    localtime_r(&t, &out);
    return out;
}

std::tm HeadlessBackend::utc_clock() {
    std::time_t t = epoch_ + static_cast<std::time_t>(now / TICKS_PER_SECOND);
    std::tm out{};
    gmtime_r(&t, &out);
    return out;
}

void HeadlessBackend::present(const ScreenView &, bool) { ++presents; }

InputEvent HeadlessBackend::wait_event(long long until, long long deadline) {
    if (on_wait) on_wait();
    if (!script_.empty()) {
        Step &front = script_.front();
        if (front.pause == 0) {
            InputEvent ev = front.event;
            script_.pop_front();
            return ev;
        }
        // A pause uses at most the ticks up to until and may stretch over several waits: a 10-tick
        // pause with until = now + 4 advances 4 ticks and leaves 6.
        long long step = until > now ? until - now : 0;
        if (step > front.pause) step = front.pause;
        now += step;
        front.pause -= step;
        if (front.pause == 0) script_.pop_front();
        return InputEvent{};
    }
    // An empty script with no deadline throws instead of waiting forever; with a deadline, time
    // jumps to until.
    if (deadline < 0) throw ScriptExhausted{};
    if (until > now) now = until;
    return InputEvent{};
}

bool HeadlessBackend::poll_event(InputEvent &) {
    // Scripted input is typed while the program waits, never ahead of it.
    return false;
}

void HeadlessBackend::sound(int divisor, int ticks) {
    tones.push_back(Tone{divisor, ticks, now});
    now += ticks;
}

void HeadlessBackend::delay(int ticks) {
    tones.push_back(Tone{0, ticks, now});
    now += ticks;
}

}  // namespace vorn
