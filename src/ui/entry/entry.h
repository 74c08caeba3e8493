// The QSO entry form, its field checks and the mode and satellite menus.
#pragma once

#include "screen/session.h"

namespace vorn {

extern int field_error;
extern bool qsl_echo_only;
extern int mode_index;
extern bool mode_found;
// Set while a Shift-Tab that check_mode queued to send the cursor back to
// the Mode field is still unread.
extern bool mode_sent_back;
extern bool mode_chosen;
extern int mode_menu_start_item;
extern int satellite_menu_start_item;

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

void entry_reset_state();

}  // namespace vorn
