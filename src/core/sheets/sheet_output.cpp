/*
 * Turns a printer port's value into a sheet target and delivers a spooled document there.
 * sheet_target_of_port picks the kind from the port string. SheetSpool::open makes the private
 * temporary file the renderer draws into. deliver flushes that file and sends its bytes to a file
 * through replace_file_safely, to a command through CommandJob, or to standard output through
 * copy_all. copy_all rewinds its source first, so a failed delivery can be repeated from the
 * start.
 */
#include "sheets/sheet_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/fixed_text.h"

namespace vorn {

namespace {

// Matched only at the very start of the port value; whatever follows it is the command.
constexpr char PDF_COMMAND_PREFIX[] = "pdf|";

bool ends_with_pdf(const std::string &value) {
    // The last four characters compare without case, so "LABELS.PDF" matches too.
    return value.size() >= 4 && ascii_equal_nocase(std::string_view(value).substr(value.size() - 4), ".pdf");
}

std::string system_error(const std::string &what) { return what + ": " + std::strerror(errno); }

// Each call copies the whole file because `from` is rewound first. Reads and writes interrupted by
// a signal are retried, and short writes loop until done. Any other error, or a write of zero
// bytes, gives false.
bool copy_all(int from, int to) {
    if (lseek(from, 0, SEEK_SET) != 0) return false;
    char buf[65536];
    for (;;) {
        ssize_t n = read(from, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        for (ssize_t done = 0; done < n;) {
            ssize_t w = write(to, buf + done, static_cast<std::size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) return false;
            done += w;
        }
    }
}

}  // namespace

SheetTarget sheet_target_of_port(const std::string &port_value) {
    SheetTarget target;
    if (port_value.rfind(PDF_COMMAND_PREFIX, 0) == 0) {
        target.kind = SheetTarget::Kind::COMMAND;
        target.where = port_value.substr(sizeof PDF_COMMAND_PREFIX - 1);
    } else if (port_value[0] != '|' && ends_with_pdf(port_value)) {
        target.kind = SheetTarget::Kind::FILE;
        target.where = port_value;
    }
    return target;
}

SheetSpool::~SheetSpool() {
    if (file_) std::fclose(file_);
}

bool SheetSpool::open(std::string &error) {
    int fd = open_private_temp_file();
    if (fd >= 0) {
        file_ = fdopen(fd, "w+b");
        if (!file_) close(fd);
    }
    if (!file_) error = system_error("cannot make a temporary file");
    return file_ != nullptr;
}

bool SheetSpool::deliver(const SheetTarget &target, std::string &error) {
    // The FILE buffer must reach the descriptor before the bytes are read back through fd.
    if (std::fflush(file_) != 0) {
        error = system_error("cannot write the temporary file");
        return false;
    }
    int fd = fileno(file_);
    switch (target.kind) {
    case SheetTarget::Kind::FILE:
        return replace_file_safely(target.where, fd, error);
    case SheetTarget::Kind::COMMAND:
        // A command made only of blanks and tabs is refused before anything runs.
        if (target.where.find_first_not_of(" \t") == std::string::npos) {
            error = "no command after \"pdf|\"";
            return false;
        }
        if (printer_status_failed(command_.run(target.where, fd, printer_timeout_ms()))) {
            error = command_.reason();
            return false;
        }
        return true;
    case SheetTarget::Kind::STANDARD_OUTPUT:
        if (!copy_all(fd, STDOUT_FILENO)) {
            error = system_error("cannot write to standard output");
            return false;
        }
        return true;
    case SheetTarget::Kind::NONE:
        break;
    }
    error = "no place to deliver to";
    return false;
}

bool replace_file_safely(const std::string &path, int input_fd, std::string &error) {
    std::string temp = path + ".XXXXXX";
    int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        error = system_error("cannot write " + path);
        return false;
    }
    // The umask can only be read by setting it, so it is put back at once. The new file then gets
    // the mode an ordinary create would give it.
    mode_t mask = umask(0);
    umask(mask);
    bool ok = fchmod(fd, 0666 & ~mask) == 0 && copy_all(input_fd, fd) && fsync(fd) == 0;
    if (!ok) error = system_error("cannot write " + path);
    // A failing close can still mean the bytes were lost, so it counts as a failure unless an
    // error is already recorded.
    if (close(fd) != 0 && ok) {
        ok = false;
        error = system_error("cannot write " + path);
    }
    if (ok && rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        error = system_error("cannot replace " + path);
    }
    // On any failure the temporary file is removed, and `path` keeps its old contents.
    if (!ok) unlink(temp.c_str());
    return ok;
}

}  // namespace vorn
