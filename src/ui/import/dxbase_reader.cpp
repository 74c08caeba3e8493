// The DXBASE importer: finds QSOLOG.SDF and turns the contacts marked for a
// card into labels.
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "import/import.h"
#include "import/import_menu.h"
#include "import/line_columns.h"
#include "kit/kit.h"
#include "labels/label_file_ops.h"
#include "labels/labels.h"
#include "platform/fixed_text.h"
#include "screen/screen.h"

namespace vorn {

namespace {

const char LOG_NAME[] = "QSOLOG.SDF";

// The path of the entry `wanted` in `directory` (a regular file, or a
// directory when `want_directory`), whatever the case of its name (DOS names
// carry no case); "" when there is none. The exact spelling wins, else the
// first in name order so that the choice does not depend on the scan.
std::string find_entry_in(const std::string &directory, const char *wanted, bool want_directory) {
    namespace fs = std::filesystem;
    std::error_code error;
    auto fits = [&](const fs::path &path) {
        return want_directory ? fs::is_directory(path, error) : fs::is_regular_file(path, error);
    };
    fs::path exact = fs::path(directory) / wanted;
    if (fits(exact)) return exact.string();
    std::string best;
    for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
        std::string name = it->path().filename().string();
        if (!ascii_equal_nocase(name, wanted) || !fits(it->path())) continue;
        if (best.empty() || name < fs::path(best).filename().string()) best = it->path().string();
    }
    return best;
}

// Tries one place; true when the log is open.
bool open_log_in(const std::string &directory) {
    if (directory.empty()) return false;
    std::string path = find_entry_in(directory, LOG_NAME, false);
    if (path.empty() || path.size() >= sizeof import_file_name) return false;
    std::memcpy(import_file_name, path.c_str(), path.size() + 1);
    open_import_file();
    return !import_file_missing;
}

bool find_qsolog() {
    std::string root = import_menu.import_root;
    if (root.empty() || root.back() != '/') root += '/';
    // The current directory first, then the two DXBASE installations.
    return open_log_in(".") || open_log_in(find_entry_in(root, "DXB20", true)) ||
           open_log_in(find_entry_in(root, "DXB30", true));
}

void show_log_not_found() {
    show_menu_refusal(14, 2, 18, 25, {"QSOLOG.SDF was not  ", "found.  See VORN.DOC", "for help!           "});
}

}  // namespace

void set_import_root(const char *directory) { import_menu.import_root = directory; }

void import_dxbase() {
    import_menu_start_item = 1;
    import_kind = IMPORT_DXBASE;
    if (!find_qsolog()) {
        show_log_not_found();
        return;
    }
    clear_column_map();
    column_map.time_column = 27;
    column_map.date_column = 21;
    column_map.band_column = 17;
    column_map.call_first_column = 0;
    column_map.call_end_column = 10;

    // Only the lines marked for a card make labels.
    import_each_line([] {
        char mark = column_char(37);
        if (mark != 'Y' && mark != 'y') return false;
        convert_dxbase_line();
        return true;
    });
}

}  // namespace vorn
