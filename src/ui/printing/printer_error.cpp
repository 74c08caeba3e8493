// The printer-error window, the progress count of a print run, and the
// answers the full-screen program gives the printer output.
#include <cwchar>
#include <string>

#include "config/config.h"
#include "platform/cp437.h"
#include "platform/printer_port.h"
#include "printing/print_screens.h"
#include "printing/printing.h"
#include "screen/colours.h"
#include "screen/screen.h"

namespace vorn {

namespace {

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

}  // namespace

void show_labels_printed(Attr attr) {
    print_formatted_at(0, labels_printed < 100 ? 7 : 6, attr, "%ld", labels_printed);
}

void use_printer_screens() {
    printer_error_handler = printer_error_retry;
    // A frame the kit held back shows before a port waits for the printer.
    printer_wait_callback = kit_present_pending;
}

}  // namespace vorn
