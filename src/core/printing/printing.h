// Printer output and the label printing run, without a screen.
#pragma once

#include <cstddef>
#include <string>

#include "sheets/sheet_output.h"
#include "sheets/sheet_render.h"

namespace vorn {

extern const char small_font[];

void send_to_printer(const char *text);
void hp_page_setup();
bool printer_is_laser();

// Starts a run on the configured port.
void begin_printer_run();
// Ends a run: unless it was aborted, delivers what the port still holds
// (a failure there brings up the printer-error window like a failed byte,
// and Esc sets print_aborted); then closes the port.
void end_printer_run();

struct PrinterOutputState {
    bool print_aborted = false;
    const char *line1_font = "";
    // Labels of the current print or alignment run (shown in its progress
    // window).
    long labels_printed = 0;
    // How a printer error is answered: true to try again, false to give up.
    // `reason` says what failed where it is known (may be empty). Gives up
    // unless a caller answers otherwise; the full-screen program shows the
    // printer-error window and waits for a key.
    bool (*printer_error_handler)(const char *reason) = [](const char *) { return false; };
    // Called before a port waits for the printer (may be null).
    void (*printer_wait_callback)() = nullptr;
};
extern PrinterOutputState printer_output;

inline bool &print_aborted = printer_output.print_aborted;
inline const char *&line1_font = printer_output.line1_font;
inline long &labels_printed = printer_output.labels_printed;
inline bool (*&printer_error_handler)(const char *reason) = printer_output.printer_error_handler;
inline void (*&printer_wait_callback)() = printer_output.printer_wait_callback;

// Called each time labels_printed moves as the run shows it.
using PrintProgress = void (*)();

// The records of the open label file as the configured printer's bytes on
// printer_port, from the start of the printer to its last sheet or blank
// labels; stops at an abort.
void print_label_stream(PrintProgress progress);
// The records of the open label file drawn on sheets and delivered.
void print_label_sheets(const SheetTarget &target, const SheetLayout &layout, SheetFormat format,
                        PrintProgress progress);
// The same, and the alignment run's sheet of test labels, on the sheet that
// VORN_SHEET names (or the printer's default) for a port's PDF.
void print_port_label_sheets(const SheetTarget &target, PrintProgress progress);
void print_port_alignment_sheet(const SheetTarget &target, PrintProgress progress);
// What the configured port takes when it takes a document, not bytes.
SheetTarget port_sheet_target();

// Line 1 of a label (the call sign's `n` characters) as the configured
// printer sets it: with its decoration, and spaced on a LaserJet; without
// control bytes, for a look at the labels before printing.
std::string line1_as_printed(const char *call, std::size_t n);

// Closes the printer ports and brings printer_output back to its start.
void printer_output_reset_state();

}  // namespace vorn
