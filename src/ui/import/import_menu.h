// The log import of the full-screen program: the import menu, the DXBASE and
// contest importers, the Import Counts window and the end of an import.
#pragma once

#include <string>

namespace vorn {

void import_log_file();
void import_dxbase();
void import_cnt1();
void import_cnt8();

struct ImportMenuState {
    int import_menu_start_item = 1;  // 1-3, the importer chosen last
    long qsos_in_file = 0;
    long labels_saved = 0;
    bool counts_window_open = false;
    bool import_accepted = false;
    // Where the DOS root lies for "\DXB20\QSOLOG.SDF" and
    // "\DXB30\QSOLOG.SDF"; "/" unless a test points it elsewhere.
    std::string import_root = "/";
};
// Back to the start with `import_menu = {}`.
extern ImportMenuState import_menu;

inline int &import_menu_start_item = import_menu.import_menu_start_item;
inline long &qsos_in_file = import_menu.qsos_in_file;
inline long &labels_saved = import_menu.labels_saved;
inline bool &counts_window_open = import_menu.counts_window_open;
inline bool &import_accepted = import_menu.import_accepted;

void set_import_root(const char *directory);

void show_import_counts();
// Composes the contact of the current line, appends its label and shows
// the counts.
void save_imported_contact();
void finish_import();
// The import of an open log, the same for every kind: each line counted and
// shown, and a label saved for each that `take_line` readies (it returns
// false for a line that makes none); then the acknowledgement.
void import_each_line(bool (*take_line)());

// ---- the contest importers ---------------------------------------------------
void import_contest_log();
void check_picked_file(const char *picked);
void ask_please_or_thanks();
void show_not_contest_file();

}  // namespace vorn
