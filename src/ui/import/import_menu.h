// The log import of the full-screen program: the import menu, the DXBASE and
// contest importers, the Import Counts window and the end of an import.
#pragma once

namespace vorn {

void import_log_file();
void import_dxbase();
void import_cnt1();
void import_cnt8();

void import_reset_state();

extern int import_menu_start_item;  // 1-3, the importer chosen last
extern long qsos_in_file;
extern long labels_saved;
extern bool counts_window_open;
extern bool import_accepted;

// Where the DOS root lies for "\DXB20\QSOLOG.SDF" and "\DXB30\QSOLOG.SDF";
// "/" unless a test points it elsewhere. Kept by import_reset_state.
void set_import_root(const char *directory);

void show_import_counts();
// Composes the contact of the current line, appends its label and shows
// the counts.
void save_imported_contact();
void finish_import();

// ---- the contest importers ---------------------------------------------------
void import_contest_log();
void check_picked_file(const char *picked);
void ask_please_or_thanks();
void show_not_contest_file();

}  // namespace vorn
