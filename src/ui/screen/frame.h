// The screen frame behind every menu and form: the background with its
// wallpaper, the date line and clock on row 1, the title window and the
// credit strip.
#pragma once

#include "kit/kit.h"

namespace vorn {

struct FrameState {
    char clock_text[9] = "        ";  // HH:MM:SS, 8 blanks before the first refresh
    char today_text[9] = {};          // MM/DD/YY
    char year_text[5] = {};           // four digits
    char date_line_text[32] = {};     // e.g. 10-Dec-1993
    // Row 1 of the background as drawn, and the length of the date line now
    // on it: a shorter date (VIII -> IX at midnight) must not leave the end
    // of the longer one behind.
    Cell background_row[SCREEN_COLS] = {};
    int date_line_shown = 0;
};
// Back to the start with `frame = {}`.
extern FrameState frame;

inline char (&clock_text)[9] = frame.clock_text;
inline char (&today_text)[9] = frame.today_text;
inline char (&year_text)[5] = frame.year_text;
inline char (&date_line_text)[32] = frame.date_line_text;

void draw_screen_frame();
void draw_background();
void draw_date_line();
void refresh_clock();
void draw_title_windows();

}  // namespace vorn
