// The screen frame behind every menu and form: the background with its
// wallpaper, the date line and clock on row 1, the title window and the
// credit strip.
#pragma once

namespace vorn {

extern char clock_text[9];       // HH:MM:SS, 8 blanks before the first refresh
extern char today_text[9];       // MM/DD/YY
extern char year_text[5];        // four digits
extern char date_line_text[32];  // e.g. 10-Dec-1993

void draw_screen_frame();
void draw_background();
void draw_date_line();
void refresh_clock();
void draw_title_windows();

void frame_reset_state();

}  // namespace vorn
