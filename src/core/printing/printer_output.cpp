// The single road to the printer: every byte goes through send_to_printer,
// which asks printer_error_handler after a failure until the byte is taken
// or the answer is to give up.
#include <string>

#include "config/config.h"
#include "platform/printer_port.h"
#include "printing/printing.h"
#include "printing/sequences.h"

namespace vorn {

PrinterOutputState printer_output;

const char small_font[] = "\033(8U\033(s0p16.67h8.5v0s0b0T";

namespace {

const char page_setup_first[] = "\033E\033&l6D\033&l2A\033&l60F\033&l3E\033&l0O\033&k3G\033&k6H";
const char page_setup_second_series2[] = "\033&l3E\033=";
const char page_setup_second_series3[] = "\033&l3E\033*p+40Y";
const char line1_font_series2[] = "\033(8U\033(s0p10.00h12.0v0s3b3T";
const char line1_font_series3[] = "\033(8U\033(s1p18.50v1s3b4101T";

// Repeats one printer step until it succeeds or the user aborts.
template <class Attempt>
bool deliver(Attempt attempt) {
    while (printer_status_failed(attempt())) {
        if (!printer_error_handler(printer_run_reason().c_str())) {
            print_aborted = true;
            return false;
        }
    }
    return true;
}

}  // namespace


SheetTarget port_sheet_target() { return sheet_target_of_port(printer_port_target(printer_port)); }

bool printer_is_laser() {
    char choice = options.printer[0];
    return choice == '2' || choice == '3' || choice == '4';
}

void send_to_printer(const char *text) {
    print_aborted = false;
    // A frame the kit held back shows before a port waits for the printer.
    set_printer_wait_hook(printer_wait_callback);
    for (const char *p = text; *p; ++p) {
        auto byte = static_cast<unsigned char>(*p);
        if (!deliver([byte] { return printer_put_byte(printer_port, byte); })) break;
    }
    // Nothing is held back past the text: a printer that is off shows its
    // error while this text is sent, not some labels later. After an Esc the
    // bytes behind the failed one must never reach the printer.
    if (print_aborted || !deliver(printer_run_flush)) printer_run_drop();
}

void hp_page_setup() {
    send_to_printer(page_setup_first);
    if (print_aborted) return;
    bool series2 = options.printer[0] == '2';
    send_to_printer(series2 ? page_setup_second_series2 : page_setup_second_series3);
    if (print_aborted) return;
    line1_font = series2 ? line1_font_series2 : line1_font_series3;
}

void begin_printer_run() { printer_run_begin(printer_port); }

void end_printer_run() {
    if (!print_aborted) deliver(printer_run_finish);
    printer_run_end();
}

void printer_output_reset_state() {
    printer_port_reset_state();
    printer_output = {};
}

}  // namespace vorn
