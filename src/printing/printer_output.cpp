// The single road to the printer: every byte goes through send_to_printer,
// which shows the printer-error window until the byte is taken or the user
// gives up with Esc.
#include "config/config.h"
#include "platform/printer_port.h"
#include "printing/printing.h"
#include "printing/sequences.h"
#include "screen/screen.h"

namespace vorn {

bool print_aborted = false;
const char *line1_font = "";
long labels_printed = 0;

const char small_font[] = "\033(8U\033(s0p16.67h8.5v0s0b0T";

namespace {

const char page_setup_first[] = "\033E\033&l6D\033&l2A\033&l60F\033&l3E\033&l0O\033&k3G\033&k6H";
const char page_setup_second_series2[] = "\033&l3E\033=";
const char page_setup_second_series3[] = "\033&l3E\033*p+40Y";
const char line1_font_series2[] = "\033(8U\033(s0p10.00h12.0v0s3b3T";
const char line1_font_series3[] = "\033(8U\033(s1p18.50v1s3b4101T";

// Shows the printer-error window and waits for the user's answer; true to
// try again, false when the user chose Esc.
bool printer_error_retry(const char *) {
    beep_error();
    open_message_window(13, 54, 19, 76, 0xCF, 0x4F,
                        {"Printer error - fix", "problem and press  ", "any key to continue", "or <Esc> to return ",
                         "to main menu!      "});
    int key = get_key();
    close_window();
    return key != KEY_ESC;
}

// Repeats one printer step until it succeeds or the user aborts.
template <class Attempt>
bool deliver(Attempt attempt) {
    for (int status; printer_status_failed(status = attempt());) {
        if (!printer_error_handler(printer_status_text(status))) {
            print_aborted = true;
            return false;
        }
    }
    return true;
}

}  // namespace

bool (*printer_error_handler)(const char *reason) = printer_error_retry;

SheetTarget port_sheet_target() { return sheet_target_of_port(printer_port_target(printer_port)); }

bool printer_is_laser() {
    char choice = options.printer[0];
    return choice == '2' || choice == '3' || choice == '4';
}

void send_to_printer(const char *text) {
    print_aborted = false;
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

void show_labels_printed(Attr attr) {
    print_formatted_at(0, labels_printed < 100 ? 7 : 6, attr, "%ld", labels_printed);
}

void begin_printer_run() { printer_run_begin(printer_port); }

void end_printer_run() {
    if (!print_aborted) deliver(printer_run_finish);
    printer_run_end();
}

void printing_reset_state() {
    print_aborted = false;
    line1_font = "";
    labels_printed = 0;
    printer_port_reset_state();
    printer_error_handler = printer_error_retry;
}

}  // namespace vorn
