// Printer output, the label printing run and the alignment labels.
#pragma once

#include <cstddef>
#include <string>

namespace vorn {

extern bool print_aborted;
extern const char *line1_font;
extern const char small_font[];

// Labels of the current print or alignment run (shown in its progress window).
extern long labels_printed;

void send_to_printer(const char *text);
void hp_page_setup();
bool printer_is_laser();

// Starts a run on the configured port.
void begin_printer_run();
// Ends a run: unless it was aborted, delivers what the port still holds
// (a failure there brings up the printer-error window like a failed byte,
// and Esc sets print_aborted); then closes the port.
void end_printer_run();

void print_all_labels();
// Line 1 of a label (the call sign's `n` characters) as the configured
// printer sets it: with its decoration, and spaced on a LaserJet; without
// control bytes, for a look at the labels before printing.
std::string line1_as_printed(const char *call, std::size_t n);
void align_printer();
void print_laser_alignment_page();

void printing_reset_state();

}  // namespace vorn
