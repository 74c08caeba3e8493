// The single road to the printer: every byte goes through send_to_printer,
// which shows the printer-error window until the byte is taken or the user
// gives up with Esc.
#include <cwchar>
#include <string>

#include "config/config.h"
#include "platform/cp437.h"
#include "platform/printer_port.h"
#include "printing/printing.h"
#include "printing/sequences.h"
#include "screen/colours.h"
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

// The system's words (in the locale's character set) as screen characters:
// what code page 437 lacks shows as "?".
std::string screen_characters(const std::string &text) {
    std::string out;
    std::mbstate_t state{};
    const char *p = text.data(), *end = p + text.size();
    while (p < end) {
        wchar_t wide = 0;
        std::size_t n = std::mbrtowc(&wide, p, static_cast<std::size_t>(end - p), &state);
        if (n == 0 || n > static_cast<std::size_t>(end - p)) {
            state = std::mbstate_t{};
            n = 1;
            wide = L'?';
        }
        p += n;
        if (wide >= 0x20 && wide < 0x7F) {
            out += static_cast<char>(wide);
        } else {
            int ch = unicode_to_cp437_high(static_cast<char32_t>(wide));
            out += ch > 0 ? static_cast<char>(ch) : '?';
        }
    }
    return out;
}

// Which port failed and why, for the line under the error window. It names
// the variable even when unset, so that a user learns how to choose a port.
std::string printer_port_line(const std::string &reason) {
    std::string name = "LPT" + std::to_string(printer_port + 1);
    std::string variable = printer_port_variable(printer_port);
    std::string text = variable.empty() ? name
                       : printer_port_configured(printer_port)
                           ? variable + "=" + printer_port_target(printer_port)
                           : variable + " not set, so " + name + " is " + printer_port_target(printer_port);
    if (!reason.empty()) text += ": " + reason;
    return screen_characters(text);
}

// Shows the printer-error window and waits for the user's answer; true to
// try again, false when the user chose Esc. The port and the reason go on
// the bottom row, clear of the window and of the menu behind it.
bool printer_error_retry(const char *reason) {
    beep_error();
    open_message_window(13, 54, 19, 76, colours::ERROR_BLINK, colours::ERROR,
                        {"Printer error - fix", "problem and press  ", "any key to continue", "or <Esc> to return ",
                         "to main menu!      "});
    open_window_or_die(24, 0, 24, 79, 5, colours::ERROR, colours::ERROR);
    print_at(0, 1, colours::ERROR, printer_port_line(reason).substr(0, 78).c_str());
    int key = get_key();
    close_window();
    close_window();
    return key != keys::ESC;
}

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

bool (*printer_error_handler)(const char *reason) = printer_error_retry;

SheetTarget port_sheet_target() { return sheet_target_of_port(printer_port_target(printer_port)); }

bool printer_is_laser() {
    char choice = options.printer[0];
    return choice == '2' || choice == '3' || choice == '4';
}

void send_to_printer(const char *text) {
    print_aborted = false;
    // A frame the kit held back shows before a port waits for the printer.
    set_printer_wait_hook(kit_present_pending);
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
