// Bar menus: defined item by item, then run once by menu_get.
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "kit/kit.h"
#include "kit/kit_internal.h"

namespace vorn {
namespace {

struct MenuItem {
    int row, col;
    std::string text;
    char hot_key;
    int tag;
    int flags;
    Callback select;
};

struct MenuDef {
    int top, left, bottom, right, style;
    Attr border_attr, text_attr;
    Callback open_callback;
    int declared;
    std::vector<MenuItem> items;
    int initial_tag;
    int text_offset;
    Attr item_attr, hot_attr, bar_attr;
};

enum class Stage { NONE, BEGUN, ENDED };
// The menu between menu_begin and menu_get.
struct MenuBuild {
    Stage stage = Stage::NONE;
    MenuDef building;
};
MenuBuild menu_build;
Stage &stage = menu_build.stage;
MenuDef &building = menu_build.building;

// Fills the item's row from its column to the interior's right edge in the bar or item colour,
// then writes the text shifted by text_offset; for example width 30 and col 2 give 28 blanks, and
// a col at or past the width gives none. The hot key is coloured only on items that are not
// current, at the first place it appears in the text, and the match is case-sensitive.
void draw_item(const MenuDef &m, const MenuItem &item, bool current) {
    int width = kit_detail::active()->iwidth();
    Attr base = current ? m.bar_attr : m.item_attr;
    std::string bar(static_cast<std::size_t>(width > item.col ? width - item.col : 0), ' ');
    print_at(item.row, item.col, base, bar.c_str());
    print_at(item.row, item.col + m.text_offset, base, item.text.c_str());
    if (current) return;
    std::size_t hot = item.text.find(item.hot_key);
    if (hot != std::string::npos) {
        char one[2] = {item.text[hot], 0};
        print_at(item.row, item.col + m.text_offset + static_cast<int>(hot), m.hot_attr, one);
    }
}

void draw_all(const MenuDef &m, std::size_t current) {
    for (std::size_t i = 0; i < m.items.size(); ++i) draw_item(m, m.items[i], i == current);
}

// The item under a click, or -1.
int item_at_click(const MenuDef &m) {
    auto *w = kit_detail::active();
    // Makes the click relative to the interior, the frame that item rows use; only the row picks
    // an item, and any column inside the interior counts.
    int r = mouse_click_row - w->itop(), c = mouse_click_col - w->ileft();
    if (c < 0 || c >= w->iwidth()) return -1;
    // With two items on one row, the first one defined wins.
    for (std::size_t i = 0; i < m.items.size(); ++i)
        if (m.items[i].row == r) return static_cast<int>(i);
    return -1;
}

}  // namespace

namespace kit_detail {
// Drops any half-built definition and returns the stage to NONE.
void reset_menus() { menu_build = {}; }
}  // namespace kit_detail

int menu_begin(int top, int left, int bottom, int right, int style, Attr border_attr, Attr text_attr,
               Callback open_callback, int item_count) {
    // Fails only while a definition is open; after menu_end a new menu_begin replaces the ended,
    // unrun definition.
    if (stage == Stage::BEGUN) return kit_error = KE_MENU_ORDER, -1;
    building = MenuDef{};
    building.top = top;
    building.left = left;
    building.bottom = bottom;
    building.right = right;
    building.style = style;
    building.border_attr = border_attr;
    building.text_attr = text_attr;
    building.open_callback = open_callback;
    building.declared = item_count;
    stage = Stage::BEGUN;
    kit_error = KE_OK;
    return 0;
}

int menu_item(int row, int col, const char *text, char hot_key, int tag, int flags, Callback select, int, int) {
    if (stage != Stage::BEGUN) return kit_error = KE_MENU_NO_BEGIN, -1;
    // The count given to menu_begin is a hard cap: with 3 declared, the fourth menu_item call
    // fails.
    if (static_cast<int>(building.items.size()) >= building.declared) return kit_error = KE_TOO_MANY_ITEMS, -1;
    building.items.push_back(MenuItem{row, col, text, hot_key, tag, flags, select});
    kit_error = KE_OK;
    return 0;
}

int menu_end(int initial_tag, int type, int, int text_offset, Attr text_attr, Attr hot_attr, Attr, Attr bar_attr) {
    if (stage != Stage::BEGUN) return kit_error = KE_MENU_ORDER_END, -1;
    // Only the range of type is checked; its value is not stored.
    if (type < 0 || type > 2) return kit_error = KE_MENU_TYPE, -1;
    building.initial_tag = initial_tag;
    building.text_offset = text_offset;
    building.item_attr = text_attr;
    building.hot_attr = hot_attr;
    building.bar_attr = bar_attr;
    stage = Stage::ENDED;
    kit_error = KE_OK;
    return 0;
}

int menu_get() {
    if (stage != Stage::ENDED) return kit_error = KE_MENU_ORDER_END, -1;
    // The definition is used up; a select callback may define its own menu.
    MenuDef m = std::move(building);
    stage = Stage::NONE;
    // Checked only after the stage is cleared, so an empty menu has to be defined again from
    // menu_begin.
    if (m.items.empty()) return kit_error = KE_MENU_NO_BEGIN, -1;
    if (!open_window(m.top, m.left, m.bottom, m.right, m.style, m.border_attr, m.text_attr)) return -1;
    // Kept so that, after a select callback, the menu's window is closed only if it is still the
    // active one.
    int handle = kit_detail::active()->handle;
    if (m.open_callback) m.open_callback();

    std::size_t current = 0;
    // The last item whose tag matches becomes current; if none matches, the first item is current.
    for (std::size_t i = 0; i < m.items.size(); ++i)
        if (m.items[i].tag == m.initial_tag) current = i;
    const std::size_t n = m.items.size();

    for (;;) {
        draw_all(m, current);
        int key = get_key();
        int chosen = -1;
        if (key == keys::ESC) {
            close_window();
            kit_error = KE_ESC;
            return 0;
        } else if (key == keys::UP) {
            // Wraps around, and n is at least 1 here: with n = 4, moving up from 0 gives (0 + 3) %
            // 4 = 3.
            current = (current + n - 1) % n;
        } else if (key == keys::DOWN) {
            current = (current + 1) % n;
        } else if (key == keys::HOME || key == keys::PGUP) {
            current = 0;
        } else if (key == keys::END || key == keys::PGDN) {
            current = n - 1;
        } else if (key == keys::ENTER) {
            chosen = static_cast<int>(current);
        } else if (key == keys::MOUSE_CLICK) {
            chosen = item_at_click(m);
        } else if ((key & 0xFF) >= 0x20 && (key & 0xFF) < 0x7F) {
            int typed = ascii_upper(key & 0xFF);
            // Searches from the item after the current one and wraps, ending with the current
            // item; with n = 4 and current 2 it checks 3, 0, 1, 2. A hot key match selects the
            // item at once, with no Enter needed.
            for (std::size_t k = 1; k <= n; ++k) {
                std::size_t i = (current + k) % n;
                if (ascii_upper(static_cast<unsigned char>(m.items[i].hot_key)) == typed) {
                    chosen = static_cast<int>(i);
                    break;
                }
            }
        }
        // Movement keys and keys that match nothing only redraw.
        if (chosen < 0) continue;

        current = static_cast<std::size_t>(chosen);
        const MenuItem &item = m.items[current];
        // The window is gone before the callback runs, so the callback works on whatever was
        // beneath the menu.
        if (item.flags & MENU_CLOSE_FIRST) {
            close_window();
            if (item.select) item.select();
            kit_error = KE_OK;
            return item.tag;
        }
        // Redrawn so that the bar is on the chosen item while its callback runs.
        draw_all(m, current);
        if (item.select) item.select();
        // With neither close flag set, the menu stays open and the loop goes on after the
        // callback.
        if (item.flags & MENU_CLOSE_AFTER) {
            if (kit_detail::active() && kit_detail::active()->handle == handle) close_window();
            kit_error = KE_OK;
            return item.tag;
        }
    }
}

}  // namespace vorn
