// The file picker: the ordinary files of the current directory that match a
// wildcard, in columns, sorted by name.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "kit/kit.h"
#include "kit/kit_internal.h"

namespace vorn {
namespace {

// Applied after sorting, so the first 511 names in sorted order are kept.
constexpr std::size_t MAX_FILES = 511;
// The name pick_file returned, until pick_file_release.
struct Pick {
    // Owns the text whose pointer pick_file returns, so that pointer stays valid until the next
    // successful pick or pick_file_release.
    std::string picked;
    bool have_pick = false;
};
Pick pick;
std::string &picked = pick.picked;
bool &have_pick = pick.have_pick;

// Reads only the current directory; if it cannot be opened, the result is empty, which pick_file
// reports as no files.
std::vector<std::string> matching_files(const char *wildcard) {
    std::vector<std::string> names;
    DIR *dir = opendir(".");
    if (!dir) return names;
    while (dirent *e = readdir(dir)) {
        struct stat st;
        // stat follows symbolic links, so a link to a regular file is listed and a link to a
        // directory is not.
        if (stat(e->d_name, &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (wildcard_match(wildcard, e->d_name)) names.emplace_back(e->d_name);
    }
    closedir(dir);
    // Names match without regard to case, so they sort that way too, as
    // the all-capital DOS names did.
    // Folded to lower case by the ASCII rules, whatever the locale.
    std::sort(names.begin(), names.end(), [](const std::string &a, const std::string &b) {
        auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : int(c); };
        auto folded_less = [&lower](unsigned char x, unsigned char y) { return lower(x) < lower(y); };
        // Names that differ only in case, such as "a.txt" and "A.TXT", fall through both tests to
        // a byte comparison, which puts the capital first and keeps the order strict.
        if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), folded_less)) return true;
        if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), folded_less)) return false;
        return a < b;
    });
    if (names.size() > MAX_FILES) names.resize(MAX_FILES);
    return names;
}

}  // namespace

namespace kit_detail {
void reset_picker() { pick = {}; }
}  // namespace kit_detail

// Compares ASCII letters without regard to case, and '?' matches any one character. It matches
// stars greedily and backtracks: "*.c" against "x.c" first fails on '.' versus 'x', then retries
// with the star taking "x", and the rest matches.
bool wildcard_match(const char *pattern, const char *name) {
    // DOS's "*.*" also takes names without a dot.
    if (std::string(pattern) == "*.*") return true;
    const char *star = nullptr, *resume = nullptr;
    while (*name) {
        if (*pattern == '?' ||
            ascii_upper(static_cast<unsigned char>(*pattern)) == ascii_upper(static_cast<unsigned char>(*name))) {
            ++pattern;
            ++name;
        } else if (*pattern == '*') {
            star = pattern++;
            resume = name;
        } else if (star) {
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*pattern == '*') ++pattern;
    return *pattern == '\0';
}

char *pick_file(int top, int left, int bottom, int right, int style, Attr border_attr, Attr text_attr,
                Attr bar_attr, int title_flag, const char *wildcard, Callback open_callback) {
    (void)title_flag;  // the program never asks for a title
    std::vector<std::string> names = matching_files(wildcard);
    // When nothing matches, no window is opened.
    if (names.empty()) {
        kit_error = KE_NO_FILES;
        return nullptr;
    }
    if (!open_window(top, left, bottom, right, style, border_attr, text_attr)) return nullptr;
    if (open_callback) open_callback();
    auto *w = kit_detail::active();
    const int width = w->iwidth(), height = w->iheight();
    std::size_t longest = 1;
    for (auto &n : names) longest = std::max(longest, n.size());
    // Columns are one character wider than the longest name plus a gap. For example, width 38 and
    // a longest name of 12 give col_width 14 and 2 columns; a name wider than the interior gives a
    // single column of the full width.
    const int col_width = std::min(static_cast<int>(longest) + 2, width);
    const int columns = std::max(1, width / col_width);
    const int count = static_cast<int>(names.size());
    int current = 0, first_row = 0;
    // Hides the cursor for the picker; each exit restores the state it had before.
    int was_visible = cursor_hidden(0);

    auto draw = [&] {
        for (int r = 0; r < height; ++r) {
            std::string blank(static_cast<std::size_t>(width), ' ');
            print_at(r, 0, text_attr, blank.c_str());
            for (int c = 0; c < columns; ++c) {
                // Names run row by row across the columns; each cell is padded or cut to col_width
                // - 1, which leaves a one-blank gap.
                int i = (first_row + r) * columns + c;
                if (i >= count) break;
                std::string cell = names[static_cast<std::size_t>(i)];
                cell.resize(static_cast<std::size_t>(col_width - 1), ' ');
                print_at(r, c * col_width, i == current ? bar_attr : text_attr, cell.c_str());
            }
        }
    };

    for (;;) {
        // Scrolls just enough to keep the current name's row within the visible height.
        int row = current / columns;
        if (row < first_row) first_row = row;
        if (row >= first_row + height) first_row = row - height + 1;
        draw();
        int key = get_key();
        if (key == keys::ESC) {
            close_window();
            cursor_hidden(was_visible);
            kit_error = KE_ESC;
            return nullptr;
        }
        int chosen = -1;
        switch (key) {
        case keys::LEFT: current = std::max(0, current - 1); break;
        case keys::RIGHT: current = std::min(count - 1, current + 1); break;
        case keys::UP: if (current >= columns) current -= columns; break;
        case keys::DOWN: if (current + columns < count) current += columns; break;
        // Moves back one page but never above the first row in the same column: with 3 columns,
        // height 5 and current 20, it gives max(2, 5) = 5.
        case keys::PGUP: current = std::max(current % columns, current - columns * height); break;
        case keys::PGDN: current = std::min(count - 1, current + columns * height); break;
        case keys::HOME: current = 0; break;
        case keys::END: current = count - 1; break;
        case keys::ENTER: chosen = current; break;
        case keys::MOUSE_CLICK: {
            int r = mouse_click_row - w->itop(), c = mouse_click_col - w->ileft();
            int i = (first_row + r) * columns + c / col_width;
            // Clicks outside the grid or past the last name are ignored; a click selects at once.
            if (r >= 0 && r < height && c >= 0 && c < columns * col_width && i < count) chosen = i;
            break;
        }
        default: {
            // A typed character moves to the next name that starts with it.
            int ch = ascii_upper(key & 0xFF);
            // Blanks, control characters and values outside printable ASCII are ignored.
            if (ch < 0x21 || ch > 0x7E) break;
            for (int k = 1; k <= count; ++k) {
                int i = (current + k) % count;
                if (ascii_upper(static_cast<unsigned char>(names[static_cast<std::size_t>(i)][0])) == ch) {
                    current = i;
                    break;
                }
            }
            break;
        }
        }
        if (chosen < 0) continue;
        close_window();
        cursor_hidden(was_visible);
        char cwd[4096];
        // Falls back to "." when getcwd fails.
        picked = getcwd(cwd, sizeof cwd) ? std::string(cwd) : std::string(".");
        if (picked.empty() || picked.back() != '/') picked += '/';
        picked += names[static_cast<std::size_t>(chosen)];
        have_pick = true;
        kit_error = KE_OK;
        // Points into the stored string; the caller must not keep it past pick_file_release or the
        // next pick.
        return picked.data();
    }
}

void pick_file_release() { kit_detail::reset_picker(); }

}  // namespace vorn
