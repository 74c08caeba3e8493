// Print all labels, the alignment run and the printer-error window of the
// full-screen program.
#pragma once

#include "kit/kit.h"

namespace vorn {

void print_all_labels();
void align_printer();
void print_laser_alignment_page();

// Writes labels_printed into the progress window, moving one column left
// once it has three digits.
void show_labels_printed(Attr attr);

// Printer errors answered by the printer-error window, and held-back
// frames drawn before a port waits.
void use_printer_screens();

}  // namespace vorn
