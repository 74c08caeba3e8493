// Running other programs from a test: one command line through the shell.
#pragma once

#include <string>

namespace vorn::test {

// Runs a command line through the shell; its standard output, and its exit
// status in `status` (-1 when it did not end by exiting).
std::string command_output(const std::string &command, int *status = nullptr);

// The text in single quotes, safe as one word of a shell command line.
std::string shell_quoted(const std::string &text);

// True when the shell finds the command.
bool command_available(const std::string &name);

}  // namespace vorn::test
