// The label file and the import file: DOS text files, read and written
// through large buffers because imports and print runs go through them a
// record at a time.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "labels/labels.h"
#include "platform/files.h"
#include "platform/termination.h"

namespace vorn {

namespace {

constexpr char LABEL_FILE[] = "VORN.LBL";
constexpr std::size_t READ_CHUNK = std::size_t(1) << 20;
constexpr std::size_t WRITE_CHUNK = std::size_t(1) << 16;

// Opens a file for reading. Only a regular file counts, as on DOS, and the
// open never waits (a FIFO would until a writer came).
int open_for_reading(const char *name) {
    int fd = ::open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || fcntl(fd, F_SETFL, 0) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// What the reader and the appender share: the descriptor and its buffer.
class DosTextFile {
public:
    bool is_open() const { return fd_ >= 0; }

    // Gives the descriptor and the buffer's memory back, reporting nothing:
    // for a file already known to have failed.
    void discard() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        buffer_.clear();
        buffer_.shrink_to_fit();
    }

protected:
    bool close_fd() {
        bool ok = ::close(fd_) == 0;
        fd_ = -1;
        return ok;
    }

    int fd_ = -1;
    std::vector<char> buffer_;
};

// A DOS text file read line by line: CR LF arrives as LF, a CR alone is an
// ordinary character, Ctrl-Z ends the file.
class DosTextReader : public DosTextFile {
public:
    bool open(const char *name) {
        fd_ = open_for_reading(name);
        if (fd_ < 0) return false;
        buffer_.resize(READ_CHUNK);
        restart();
        failed_ = false;
        return true;
    }
    // Returns the number of characters put into `out` (a NUL among them
    // counts), 0 at the end of the file.
    int read_line(char *out, int max) {
        int n = 0;
        while (n < max && !ended_) {
            if (pos_ == len_ && !fill()) break;
            const char *p = buffer_.data() + pos_;
            std::size_t span = std::min<std::size_t>(len_ - pos_, std::size_t(max - n));
            std::size_t plain = span;
            if (const void *q = std::memchr(p, '\n', plain)) plain = static_cast<const char *>(q) - p;
            if (const void *q = std::memchr(p, '\r', plain)) plain = static_cast<const char *>(q) - p;
            if (const void *q = std::memchr(p, 0x1A, plain)) plain = static_cast<const char *>(q) - p;
            std::memcpy(out + n, p, plain);
            n += int(plain);
            pos_ += plain;
            if (plain == span) continue;

            const char c = buffer_[pos_];
            if (c == 0x1A) {
                ended_ = true;
            } else if (c == '\n') {
                out[n++] = '\n';
                ++pos_;
                break;
            } else {
                if (pos_ + 1 == len_) fill();  // the CR stays in the buffer
                if (pos_ + 1 < len_ && buffer_[pos_ + 1] == '\n') {
                    out[n++] = '\n';
                    pos_ += 2;
                    break;
                }
                out[n++] = '\r';
                ++pos_;
            }
        }
        out[n] = '\0';
        return n;
    }

    void rewind() {
        if (lseek(fd_, 0, SEEK_SET) < 0) failed_ = true;
        restart();
    }

    // False when the file could not be read through or closed.
    bool close() {
        const bool closed = close_fd();
        return closed && !failed_;
    }

private:
    void restart() {
        pos_ = len_ = 0;
        ended_ = drained_ = false;
    }

    // Reads more after the unread bytes; false when nothing more came.
    bool fill() {
        if (drained_) return false;
        if (pos_ > 0) {
            std::memmove(buffer_.data(), buffer_.data() + pos_, len_ - pos_);
            len_ -= pos_;
            pos_ = 0;
        }
        for (;;) {
            ssize_t got = ::read(fd_, buffer_.data() + len_, buffer_.size() - len_);
            if (got > 0) {
                len_ += std::size_t(got);
                return true;
            }
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) failed_ = true;
            drained_ = true;
            return false;
        }
    }

    std::size_t pos_ = 0, len_ = 0;
    bool ended_ = false;    // Ctrl-Z seen
    bool drained_ = false;  // nothing more to read from the file
    bool failed_ = false;
};

// The label file opened for appending: LF goes out as CR LF. Only whole
// records are ever buffered, and a failed write leaves none in part.
class DosTextAppender : public DosTextFile {
public:
    // A fatal error ends the program with the file still open (an import
    // keeps it open throughout): the labels appended so far still go out.
    ~DosTextAppender() {
        if (fd_ < 0) return;
        flush();
        ::close(fd_);
    }

    bool open(const char *name) {
        // Never waits on a FIFO; only a regular file is a label file.
        fd_ = ::open(name, O_RDWR | O_CREAT | O_APPEND | O_NONBLOCK | O_CLOEXEC, 0666);
        if (fd_ < 0) return false;
        struct stat st;
        if (fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode) || fcntl(fd_, F_SETFL, O_APPEND) != 0 ||
            !mend_end(st.st_size)) {
            ::close(fd_);
            fd_ = -1;
            return false;
        }
        buffer_.clear();
        buffer_.reserve(WRITE_CHUNK + RECORD_BUFFER_SIZE * 2);
        return true;
    }

    bool write_text(const char *text) {
        while (*text) {
            const char *lf = std::strchr(text, '\n');
            const char *end = lf ? lf : text + std::strlen(text);
            buffer_.insert(buffer_.end(), text, end);
            if (lf) {
                buffer_.push_back('\r');
                buffer_.push_back('\n');
                ++end;
            }
            text = end;
        }
        return buffer_.size() < WRITE_CHUNK || flush();
    }

    // On a failed write the file is cut back to the end of the last whole
    // line that reached it (a full disk takes part of a write).
    bool flush() {
        std::size_t done = 0;
        const bool ok = write_all(fd_, buffer_.data(), buffer_.size(), done);
        if (!ok) {
            const void *lf = done > 0 ? memrchr(buffer_.data(), '\n', done) : nullptr;
            done = lf ? std::size_t(static_cast<const char *>(lf) - buffer_.data()) + 1 : 0;
            cut_to(end_ + off_t(done));
        }
        end_ += off_t(done);
        buffer_.clear();
        return ok;
    }

    bool close() { return close_fd(); }

private:
    // The caller's fatal error follows whether or not the cut succeeds.
    bool cut_to(off_t size) { return ftruncate(fd_, size) == 0; }

    // A file that ends in Ctrl-Z (as DOS editors leave it) would hide the
    // labels after it, and a last line without its line end would take the
    // next label into itself: the Ctrl-Z bytes go and the line is ended.
    bool mend_end(off_t size) {
        char tail[512];
        off_t end = size;
        char last = '\n';
        while (end > 0) {
            const std::size_t n = std::size_t(std::min<off_t>(end, off_t(sizeof tail)));
            if (pread(fd_, tail, n, end - off_t(n)) != ssize_t(n)) return false;
            std::size_t kept = n;
            while (kept > 0 && tail[kept - 1] == 0x1A) --kept;
            end -= off_t(n - kept);
            if (kept > 0) {
                last = tail[kept - 1];
                break;
            }
        }
        if (end < size && !cut_to(end)) return false;
        end_ = end;
        if (last == '\n') return true;
        // A CR already there is the first half of the line end.
        const char *line_end = last == '\r' ? "\n" : "\r\n";
        std::size_t done = 0;
        if (write_all(fd_, line_end, std::strlen(line_end), done)) {
            end_ += off_t(done);
            return true;
        }
        cut_to(end_);
        return false;
    }

    off_t end_ = 0;  // the file's size: the end of its last whole line
};

DosTextReader label_reader;
DosTextAppender label_appender;
DosTextReader import_reader;

// On a terminating signal: the whole records composed so far go out.
void write_out_labels() { label_appender.flush(); }

}  // namespace

FileError probe_label_file(bool &exists) {
    exists = false;
    const int fd = open_for_reading(LABEL_FILE);
    if (fd < 0) return FileError::NONE;
    if (::close(fd) != 0) return FileError::CLOSE;
    exists = true;
    return FileError::NONE;
}

bool regular_file(const char *name) {
    struct stat st;
    return stat(name, &st) == 0 && S_ISREG(st.st_mode);
}

FileError label_file_close() {
    remove_termination_cleanup(write_out_labels);
    if (label_appender.is_open()) {
        const bool flushed = label_appender.flush();
        const bool closed = label_appender.close();
        if (!flushed) return FileError::WRITE;
        if (!closed) return FileError::CLOSE;
    }
    if (label_reader.is_open() && !label_reader.close()) return FileError::CLOSE;
    return FileError::NONE;
}

FileError label_file_open_append() {
    if (FileError error = label_file_close(); error != FileError::NONE) return error;
    if (!label_appender.open(LABEL_FILE)) return FileError::OPEN_APPEND;
    add_termination_cleanup(write_out_labels);
    return FileError::NONE;
}

FileError label_file_flush() {
    if (label_appender.is_open() && !label_appender.flush()) return FileError::WRITE;
    return FileError::NONE;
}

FileError label_file_open_read() {
    if (FileError error = label_file_close(); error != FileError::NONE) return error;
    if (!label_reader.open(LABEL_FILE)) return FileError::OPEN_READ;
    return FileError::NONE;
}

FileError label_file_append() {
    if (!label_appender.is_open() || !label_appender.write_text(record_buffer)) return FileError::WRITE;
    labels_sorted = false;
    return FileError::NONE;
}

bool read_label_record() {
    return label_reader.is_open() && label_reader.read_line(record_buffer, RECORD_BUFFER_SIZE - 1) > 0;
}

// The last log read filled the buffer without reaching its line end.
static bool import_piece_open = false;

void open_import_file() {
    if (import_reader.is_open()) import_reader.discard();
    import_piece_open = false;
    import_file_name[sizeof import_file_name - 1] = '\0';
    import_file_missing = !import_reader.open(import_file_name);
}

FileError import_file_close() {
    if (import_reader.is_open() && !import_reader.close()) return FileError::CLOSE_LOG;
    return FileError::NONE;
}

int read_import_piece(char *buffer, int max) {
    if (!import_reader.is_open()) {
        buffer[0] = '\0';
        return 0;
    }
    int length = import_reader.read_line(buffer, max);
    // A line end right after a full piece only closes that line; read on its
    // own it would count as an empty line and become a label of nothing.
    if (length == 1 && import_piece_open && buffer[0] == '\n') length = import_reader.read_line(buffer, max);
    import_piece_open = length == max && buffer[length - 1] != '\n';
    return length;
}

bool read_import_line(char *buffer, int max) { return read_import_piece(buffer, max) > 0; }

void rewind_import_file() {
    import_piece_open = false;
    if (import_reader.is_open()) import_reader.rewind();
}

void labels_reset_state() {
    remove_termination_cleanup(write_out_labels);
    label_reader.discard();
    label_appender.discard();
    import_reader.discard();
    import_piece_open = false;
    label_state = {};
}

}  // namespace vorn
