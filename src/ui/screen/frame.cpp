// The screen frame behind every menu and form: the background with its
// wallpaper, the date line and clock on row 1, the title window and the
// credit strip.
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "config/config.h"
#include "kit/kit.h"
#include "screen/colours.h"
#include "screen/frame.h"
#include "screen/screen.h"
#include "screen/session.h"

namespace vorn {

// The one FrameState; the header's aliases clock_text, today_text, year_text and date_line_text
// name its fields, so every function here works on this object.
FrameState frame;

namespace {

constexpr int DATE_ROW = 1;
constexpr int DATE_COL = 2;
constexpr int CLOCK_COL = 70;


// Three bytes: ESC, the code letter and the digit '0' + value, so value must stay within 0..9;
// ('F', 2) gives ESC 'F' '2'.
std::string attribute_escape(char code, int value) { return std::string{'\x1b', code, static_cast<char>('0' + value)}; }

// The wallpaper as one text for window_puts: 333 times "VORN  " and "VO",
// the foreground stepped word by word with the kit's escapes.
std::string wallpaper_text() {
    const std::string toggle_intensity{'\x1b', 'I'};
    std::string text;
    int toggle = 0;
    // There are 333 words, and each word's colour is i & 7, so i = 10 gives 2. At each i % 8 == 0
    // the intensity flips and toggle follows it. While toggle is 1, the word at i % 8 == 2 sits
    // between two extra flips, so the intensity is back as it was after that word.
    for (int i = 8; i <= 340; ++i) {
        text += attribute_escape('F', i & 7);
        bool light_green = i % 8 == 2 && toggle == 1;
        if (light_green) {
            text += toggle_intensity;
        } else if (i % 8 == 0) {
            text += toggle_intensity;
            toggle = !toggle;
        }
        text += "VORN  ";
        if (light_green) text += toggle_intensity;
    }
    text += attribute_escape('F', 341 & 7);
    text += "VO";
    return text;
}

int current_year() { return local_clock().tm_year + 1900; }

}  // namespace

void draw_screen_frame() {
    draw_background();
    draw_date_line();
    draw_title_windows();
}

void draw_background() {
    open_window_or_die(0, 0, 24, 79, 5, colours::WALLPAPER_BORDER, colours::WALLPAPER);
    if (options.color[0] == 'Y' && options.wallpaper[0] == 'Y') window_puts(wallpaper_text().c_str());
    // Keeps row 1 as the wallpaper drew it, for draw_date_line to restore; date_line_shown goes to
    // 0 because the new background carries no date.
    for (int col = 0; col < SCREEN_COLS; ++col) frame.background_row[col] = screen_cell(DATE_ROW, col);
    frame.date_line_shown = 0;
}

void draw_date_line() {
    std::snprintf(today_text, sizeof today_text, "%s", date_string(5));
    const char day[3] = {today_text[3], today_text[4], '\0'};
    // today_text is MM/DD/YY, so "12/10/93" gives day "10" and month 12; the year comes from the
    // clock, not from YY.
    const int month = (today_text[0] - '0') * 10 + (today_text[1] - '0');
    std::snprintf(year_text, sizeof year_text, "%04u", static_cast<unsigned>(current_year()) % 10000u);
    std::snprintf(date_line_text, sizeof date_line_text, "%.2s-%.4s-%.4s", day, month_name(month), year_text);
    print_screen_at(DATE_ROW, DATE_COL, colours::DATE_LINE, date_line_text);

    const int length = static_cast<int>(std::strlen(date_line_text));
    // Runs only when the date got shorter: shown 12 and new length 11 restores column 2 + 11 = 13
    // from the saved row.
    for (int col = DATE_COL + length; col < DATE_COL + frame.date_line_shown; ++col) {
        const char cell[2] = {static_cast<char>(frame.background_row[col].ch), '\0'};
        print_screen_at(DATE_ROW, col, frame.background_row[col].attr, cell);
    }
    frame.date_line_shown = length;
}

void refresh_clock() {
    const char *now = time_string(1);
    // Called as the idle hook, so most calls return here with nothing drawn.
    if (std::strcmp(now, clock_text) == 0) return;
    print_screen_at(DATE_ROW, CLOCK_COL, colours::DATE_LINE, now);
    std::snprintf(clock_text, sizeof clock_text, "%s", now);
    // The date is compared only once the clock text has changed.
    if (std::strcmp(date_string(5), today_text) != 0) draw_date_line();
}

void draw_title_windows() {
    open_window_or_die(0, 16, 4, 64, 1, colours::TITLE_BORDER, colours::TITLE_BORDER);
    shadow_if_colour();
    print_centered(0, colours::TITLE_TEXT, "VORN(tm) QSL Label Printer  Version 5.5");
    print_centered(1, colours::TITLE_TEXT, "From QSO records to printed QSL labels");

    open_window_or_die(7, 16, 8, 64, 5, colours::SORT_BANNER, colours::SORT_BANNER);
    shadow_if_colour();
    print_centered(0, colours::SORT_BANNER, "Labels are sorted in SORTF 2.37 order");
    print_centered(1, colours::SORT_BANNER, "by VORN's own built-in sort");
}

}  // namespace vorn
