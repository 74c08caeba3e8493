// Printer output, the label printing run and the alignment labels.
#pragma once

namespace vorn {

extern bool print_aborted;
extern const char *line1_font;
extern const char small_font[];

void send_to_printer(const char *text);
void hp_page_setup();
bool printer_is_laser();

void print_all_labels();
void align_printer();
void print_laser_alignment_page();

void printing_reset_state();

}  // namespace vorn
