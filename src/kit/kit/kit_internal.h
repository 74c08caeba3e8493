// State shared by the kit's own source files; not for the program.
#pragma once

#include <vector>

#include "kit/backend.h"
#include "kit/kit.h"

namespace vorn::kit_detail {

struct Window {
    int handle = 0;
    int top = 0, left = 0, bottom = 0, right = 0;
    int style = 0;
    Attr border_attr = 0;
    Attr text_attr = 0;   // as given; the colour mode maps it on output
    int crow = 0, ccol = 0;  // interior cursor; ccol may equal the width (pending wrap)
    std::vector<Cell> under;  // the cells beneath the rectangle
    bool shadow = false;
    Attr shadow_attr = 0;
    std::vector<std::pair<int, Cell>> shadow_under;  // screen index, saved cell

    bool bordered() const { return style != 5; }
    int itop() const { return bordered() ? top + 1 : top; }
    int ileft() const { return bordered() ? left + 1 : left; }
    int ibottom() const { return bordered() ? bottom - 1 : bottom; }
    int iright() const { return bordered() ? right - 1 : right; }
    int iwidth() const { return iright() - ileft() + 1; }
    int iheight() const { return ibottom() - itop() + 1; }
};

Window *active();
Window *window_by_handle(int handle);

// Writes one cell (absolute), mapping the attribute through the colour mode.
void put(int row, int col, unsigned char ch, Attr attr);
// Writes one cell with an attribute that is already mapped.
void put_raw(int row, int col, Cell cell);
Cell get(int row, int col);
Attr map_attr(Attr attr);

// Writes text on an interior row of a window from a column, cut at the
// interior's right edge; returns false when it was cut.
bool write_in(Window &w, int row, int col, const char *text, int len, Attr attr);

// Reads the next key with the mouse translated for the current mouse mode;
// -1 when the deadline (a tick count, -1 none) passed.
int read_key(long long deadline);

void present(bool force);

void reset_menus();
void reset_forms();
void reset_picker();

}  // namespace vorn::kit_detail
