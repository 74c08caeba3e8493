// The parallel ports LPT1 to LPT3, standing in for the BIOS printer service:
// one byte at a time, each answered with a BIOS-like status byte.
//
// Port n (0-2) is named by the environment variable VORN_LPT1..VORN_LPT3,
// else /dev/lp0../dev/lp2. The value is a character device, a file to which
// each run's bytes are appended, or "|command": a command line run through
// /bin/sh for each run, fed the run's bytes on its standard input.
#pragma once

#include <memory>
#include <string>

namespace vorn {

// Status bits, as the BIOS reports them.
constexpr int PRINTER_TIMED_OUT = 0x01;
constexpr int PRINTER_IO_ERROR = 0x08;
constexpr int PRINTER_SELECTED = 0x10;
constexpr int PRINTER_PAPER_OUT = 0x20;
constexpr int PRINTER_ACKNOWLEDGE = 0x40;
constexpr int PRINTER_NOT_BUSY = 0x80;
constexpr int PRINTER_READY = PRINTER_NOT_BUSY | PRINTER_SELECTED;

// True when the status says the byte was not taken: time-out, I/O error or
// paper out, or the exact value 0x02.
bool printer_status_failed(int status);
// What a failed status says, for a message: "paper out" and so on.
const char *printer_status_text(int status);

class PrinterPort {
public:
    virtual ~PrinterPort() = default;
    // Hands one byte over and returns the status. A byte that failed was not
    // taken; sending it again is a retry. Bytes may be held back for speed
    // until flush(), so a failure may surface on a later byte or there.
    virtual int put_byte(unsigned char byte) = 0;
    // Delivers the bytes held back. On a failure the bytes not yet delivered
    // stay held, and calling it again is a retry.
    virtual int flush() { return PRINTER_READY; }
    // Forgets the bytes held back: the user gave up on them.
    virtual void drop() {}
    // Delivers everything held back and completes the job (a command's exit
    // status included). May be called again after a failure to retry.
    virtual int finish() = 0;
};

using PrinterPortFactory = std::unique_ptr<PrinterPort> (*)(int port);
// Replaces how ports are opened (tests install doubles); nullptr restores
// the real ports.
void set_printer_port_factory(PrinterPortFactory factory);
// The real port for 0-2; any other number gives a port that never opens.
std::unique_ptr<PrinterPort> open_printer_port(int port);
// What a port number names: the environment value or the default device.
std::string printer_port_target(int port);
// How long a device or command may accept nothing before a time-out.
void set_printer_timeout_ms(int ms);

// A run is one print or alignment job: the port is opened at its start and
// closed at its end, so that a spooled job is complete after each run.
void printer_run_begin(int port);
// The BIOS print-a-character call on the run's port (a run on `port` is begun
// when none is open).
int printer_put_byte(int port, unsigned char byte);
// flush() and drop() on the run's port; READY when no run is open.
int printer_run_flush();
void printer_run_drop();
// finish() on the run's port; READY when no run is open.
int printer_run_finish();
// Closes the run's port without delivering anything more.
void printer_run_end();

void printer_port_reset_state();

}  // namespace vorn
