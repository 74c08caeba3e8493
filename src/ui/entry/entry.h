// The QSO entry form, its field checks and the mode and satellite menus.
#pragma once

#include "screen/session.h"

namespace vorn {

struct EntryState {
    int field_error = 0;
    bool qsl_echo_only = false;
    int mode_index = 0;
    bool mode_found = false;
    // Set while a Shift-Tab that check_mode queued to send the cursor back
    // to the Mode field is still unread.
    bool mode_sent_back = false;
    bool mode_chosen = false;
    int mode_menu_start_item = 1;
    int satellite_menu_start_item = 1;
};
// Back to the start with `entry = {}`.
extern EntryState entry;

inline int &field_error = entry.field_error;
inline bool &qsl_echo_only = entry.qsl_echo_only;
inline int &mode_index = entry.mode_index;
inline bool &mode_found = entry.mode_found;
inline bool &mode_sent_back = entry.mode_sent_back;
inline bool &mode_chosen = entry.mode_chosen;
inline int &mode_menu_start_item = entry.mode_menu_start_item;
inline int &satellite_menu_start_item = entry.satellite_menu_start_item;

void add_new_labels();
int read_entry_key();
void show_mode_name();
void preselect_mode_menus();
bool save_checks();  // true when the contact may be saved

void show_field_error(const char *text, int right_column);
int check_call_sign(char *text);
int check_mhz(char *text);
int check_mode(char *text);
int check_rst(char *text);
int check_time(char *text);
int check_day(char *text);
int check_month(char *text);
int check_year(char *text);
int check_qsl(char *text);
int check_swl(char *text);
void pick_mode();
void pick_satellite();

}  // namespace vorn
