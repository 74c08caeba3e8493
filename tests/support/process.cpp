/*
 * Runs other programs through the shell with popen and system. command_output reads the command's
 * whole standard output, then uses pclose to get the exit status; shell_quoted makes a string one
 * shell word; command_available asks the shell's command -v.
 */
#include "process.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

namespace vorn::test {

std::string command_output(const std::string &command, int *status) {
    std::string out;
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe) {
        // If the pipe cannot be opened, the output is empty and the status is -1.
        if (status) *status = -1;
        return out;
    }
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
    const int raw = pclose(pipe);
    // A command ended by a signal, or a failed pclose, gives -1.
    if (status) *status = raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return out;
}

std::string shell_quoted(const std::string &text) {
    std::string out = "'";
    // Each ' becomes '\'' (close the quote, an escaped quote, reopen), so it's becomes 'it'\''s'.
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

bool command_available(const std::string &name) {
    return std::system(("command -v " + shell_quoted(name) + " > /dev/null 2>&1").c_str()) == 0;
}

}  // namespace vorn::test
