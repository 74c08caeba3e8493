// Keeps every distinct screen shown while the kit waits for a key, so a test
// can look at a window that is closed again by the time the code returns
// (a message and its "Press any key" wait, the About box).
#pragma once

#include <string>
#include <vector>

#include "kit/kit.h"

namespace vorn::test {

struct ScreenShot {
    std::string text;  // screen_text(): 25 lines joined by '\n'
    std::vector<Cell> cells;
    int cursor_row = -1, cursor_col = -1;
    bool cursor_visible = false;

    std::string row(int r) const {
        std::string::size_type begin = 0;
        for (int i = 0; i < r; ++i) begin = text.find('\n', begin) + 1;
        return text.substr(begin, text.find('\n', begin) - begin);
    }
    Attr attr_at(int r, int c) const { return cells[r * SCREEN_COLS + c].attr; }
    char char_at(int r, int c) const { return static_cast<char>(cells[r * SCREEN_COLS + c].ch); }
    std::string text_at(int r, int c, int len) const {
        std::string s;
        for (int i = 0; i < len; ++i) s += char_at(r, c + i);
        return s;
    }
};

class ScreenRecorder {
public:
    // Records from now on, in place of any other idle hook; `also` runs first.
    static void install(Callback also = nullptr) {
        shots().clear();
        chained() = also;
        set_idle_hook(record);
    }
    static const std::vector<ScreenShot> &all() { return shots(); }
    // The first recorded screen that shows the text, or nullptr.
    static const ScreenShot *first_with(const std::string &needle) {
        for (const ScreenShot &shot : shots())
            if (shot.text.find(needle) != std::string::npos) return &shot;
        return nullptr;
    }
    static const ScreenShot *last() { return shots().empty() ? nullptr : &shots().back(); }
    // The screen as it is now.
    static ScreenShot take() {
        ScreenShot shot;
        shot.text = screen_text();
        shot.cursor_visible = screen_cursor(shot.cursor_row, shot.cursor_col);
        shot.cells.reserve(SCREEN_ROWS * SCREEN_COLS);
        for (int r = 0; r < SCREEN_ROWS; ++r)
            for (int c = 0; c < SCREEN_COLS; ++c) shot.cells.push_back(screen_cell(r, c));
        return shot;
    }

private:
    static std::vector<ScreenShot> &shots() {
        static std::vector<ScreenShot> list;
        return list;
    }
    static Callback &chained() {
        static Callback hook = nullptr;
        return hook;
    }
    static bool same_cells(const std::vector<Cell> &a, const std::vector<Cell> &b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (a[i].ch != b[i].ch || a[i].attr != b[i].attr) return false;
        return true;
    }
    static void record() {
        if (chained()) chained()();
        ScreenShot shot = take();
        if (!shots().empty()) {
            const ScreenShot &prev = shots().back();
            if (same_cells(prev.cells, shot.cells) && prev.cursor_row == shot.cursor_row && prev.cursor_col == shot.cursor_col &&
                prev.cursor_visible == shot.cursor_visible)
                return;
        }
        shots().push_back(std::move(shot));
    }
};

}  // namespace vorn::test
