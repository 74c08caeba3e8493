// Where a sheet run's document goes. A printer port whose value ends in
// ".pdf" is a PDF file that each run replaces; "pdf|COMMAND" is a command
// that each run's PDF is piped into. The document is spooled in a private
// temporary file while it is drawn and delivered once at the end, so a
// delivery that failed can be tried again.
#pragma once

#include <cstdio>
#include <string>

#include "platform/printer_port.h"

namespace vorn {

struct SheetTarget {
    enum class Kind { NONE, FILE, COMMAND, STANDARD_OUTPUT };
    Kind kind = Kind::NONE;
    std::string where;  // the file's path or the command line
};

// NONE for a port that takes printer bytes.
SheetTarget sheet_target_of_port(const std::string &port_value);

class SheetSpool {
public:
    SheetSpool() = default;
    ~SheetSpool();
    SheetSpool(const SheetSpool &) = delete;
    SheetSpool &operator=(const SheetSpool &) = delete;

    bool open(std::string &error);
    std::FILE *file() const { return file_; }
    // Writes the spooled document to the target: a file through a temporary
    // file beside it and a rename, a command as its standard input (the
    // printer ports' command job: a command still running after the port
    // time-out is a failure, and delivering again goes on waiting for it;
    // the spool's end kills it).
    bool deliver(const SheetTarget &target, std::string &error);

private:
    std::FILE *file_ = nullptr;
    CommandJob command_;
};

// Writes the bytes of `input_fd` (from its start) to `path` through a
// temporary file in the same directory, renamed over `path` once complete.
bool replace_file_safely(const std::string &path, int input_fd, std::string &error);

}  // namespace vorn
