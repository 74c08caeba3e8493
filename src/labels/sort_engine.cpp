// The sort of the label file, done here rather than by an outside tool:
// the backup copy, a stable sort of the lines by their first 24 bytes, and
// the sorted file put in place of the old one in one rename, so that the
// label file is either the old one or the complete sorted one.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "labels/labels.h"

namespace vorn {

namespace {

constexpr char LABEL_FILE[] = "VORN.LBL";
constexpr char BACKUP_FILE[] = "VORN.BAK";
constexpr char WORK_FILE[] = "VORN.TMP";
constexpr std::size_t KEY_BYTES = 24;
constexpr std::size_t OUTPUT_CHUNK = std::size_t(4) << 20;

// The whole file in memory (left uninitialised: it is read over at once).
struct FileImage {
    std::unique_ptr<char[]> bytes;
    std::size_t size = 0;
    const char *data() const { return bytes.get(); }
};

// Reads the whole file; false on any error.
bool load_file(const char *name, FileImage &image, mode_t &mode) {
    int fd = ::open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);  // a FIFO must not hold us
    if (fd < 0) return false;
    struct stat st;
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && fcntl(fd, F_SETFL, 0) == 0;
    std::size_t capacity = 0;
    if (ok) {
        mode = st.st_mode & 07777;
        capacity = std::size_t(st.st_size) + 1;  // one more shows a file that grew
        image.bytes.reset(new (std::nothrow) char[capacity]);
        ok = image.bytes != nullptr;
    }
    while (ok) {
        if (image.size == capacity) {
            std::unique_ptr<char[]> bigger(new (std::nothrow) char[capacity * 2]);
            if (!bigger) {
                ok = false;
                break;
            }
            std::memcpy(bigger.get(), image.bytes.get(), image.size);
            image.bytes = std::move(bigger);
            capacity *= 2;
        }
        ssize_t got = ::read(fd, image.bytes.get() + image.size, capacity - image.size);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) ok = false;
        if (got <= 0) break;
        image.size += std::size_t(got);
    }
    if (::close(fd) != 0) ok = false;
    return ok;
}

// What the sort moves about: a line's first 24 bytes, held big-endian in
// three words so that comparing the words compares the bytes, and the
// line's number, which keeps lines with equal keys in file order.
struct SortEntry {
    std::uint64_t key[3];
    std::uint32_t key_length;
    std::uint32_t line;
};

bool entry_less(const SortEntry &a, const SortEntry &b) {
    if (a.key[0] != b.key[0]) return a.key[0] < b.key[0];
    if (a.key[1] != b.key[1]) return a.key[1] < b.key[1];
    if (a.key[2] != b.key[2]) return a.key[2] < b.key[2];
    if (a.key_length != b.key_length) return a.key_length < b.key_length;  // a prefix comes first
    return a.line < b.line;
}

struct Line {
    std::uint64_t offset;
    std::uint64_t length;
};

SortEntry make_entry(const char *text, std::size_t length, std::uint32_t line) {
    unsigned char key[KEY_BYTES] = {};
    SortEntry e;
    e.key_length = static_cast<std::uint32_t>(std::min(length, KEY_BYTES));
    e.line = line;
    std::memcpy(key, text, e.key_length);
    for (int w = 0; w < 3; ++w) {
        std::uint64_t word;
        std::memcpy(&word, key + 8 * w, 8);
        e.key[w] = __builtin_bswap64(word);
    }
    return e;
}

// The lines of the file as the program's reads see it: ended by LF (a CR
// before it belongs to the line end), the text ending at Ctrl-Z; a last
// line without line end is a line too. False when there are more lines
// than can be numbered, or when anything but more Ctrl-Z bytes follows a
// Ctrl-Z: the sort would lose it.
bool split_lines(const char *data, std::size_t size, std::vector<Line> &lines, std::vector<SortEntry> &entries) {
    if (const void *z = std::memchr(data, 0x1A, size)) {
        const std::size_t text_end = static_cast<const char *>(z) - data;
        for (std::size_t i = text_end; i < size; ++i)
            if (data[i] != 0x1A) return false;
        size = text_end;
    }
    lines.reserve(size / 160 + 16);
    entries.reserve(size / 160 + 16);
    std::size_t start = 0;
    while (start < size) {
        if (lines.size() == UINT32_MAX) return false;
        const void *nl = std::memchr(data + start, '\n', size - start);
        std::size_t end = nl ? static_cast<const char *>(nl) - data : size;
        std::size_t length = end - start;
        if (nl && length > 0 && data[end - 1] == '\r') --length;
        entries.push_back(make_entry(data + start, length, static_cast<std::uint32_t>(lines.size())));
        lines.push_back(Line{start, length});
        start = nl ? end + 1 : size;
    }
    return true;
}

bool write_all(int fd, const char *data, std::size_t size) {
    while (size > 0) {
        ssize_t put = ::write(fd, data, size);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        data += put;
        size -= std::size_t(put);
    }
    return true;
}

// Writes a file in full; a failed write leaves no file behind.
bool write_file(const char *name, const char *data, std::size_t size) {
    int fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    bool ok = write_all(fd, data, size);
    if (::close(fd) != 0) ok = false;
    if (!ok) unlink(name);
    return ok;
}

// Writes the lines in the sorted order, each with CR LF, and makes them
// durable. The disk starts on each chunk as soon as it is out, so the
// final fsync has little left to wait for.
bool write_sorted(int fd, const char *data, const std::vector<Line> &lines, const std::vector<SortEntry> &order) {
    std::vector<char> out(OUTPUT_CHUNK);
    std::size_t used = 0;
    off_t written = 0;
    auto put = [&](const char *bytes, std::size_t size) {
        if (!write_all(fd, bytes, size)) return false;
        sync_file_range(fd, written, off_t(size), SYNC_FILE_RANGE_WRITE);
        written += off_t(size);
        return true;
    };
    for (const SortEntry &e : order) {
        const Line &line = lines[e.line];
        if (used + line.length + 2 > OUTPUT_CHUNK) {
            if (!put(out.data(), used)) return false;
            used = 0;
        }
        if (line.length + 2 > OUTPUT_CHUNK) {
            if (!put(data + line.offset, line.length) || !put("\r\n", 2)) return false;
            continue;
        }
        std::memcpy(out.data() + used, data + line.offset, line.length);
        out[used + line.length] = '\r';
        out[used + line.length + 1] = '\n';
        used += line.length + 2;
    }
    return put(out.data(), used) && fsync(fd) == 0;
}

void sync_directory(const char *directory) {
    int fd = ::open(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    ::close(fd);
}

// VORN.BAK gets the bytes of the label file as it is now. The label file
// is never written, only replaced by rename, so a second name for it is
// such a copy at no cost; where links are not possible the bytes are
// written out.
bool make_backup(const char *label_file, const FileImage &image) {
    unlink(BACKUP_FILE);
    return link(label_file, BACKUP_FILE) == 0 || write_file(BACKUP_FILE, image.data(), image.size);
}

// A name the sort replaces must be free or a regular file: a FIFO, a
// directory or a device of that name is left alone and the sort fails.
bool replaceable(const char *name) {
    struct stat st;
    return stat(name, &st) == 0 ? S_ISREG(st.st_mode) : errno == ENOENT;
}

// Where the sort works. When VORN.LBL is a symbolic link, the file it names
// is sorted in its place, the work file beside it, so that the link and its
// file never part.
struct SortPlace {
    std::string label_file = LABEL_FILE;
    std::string work_file = WORK_FILE;
    std::string directory = ".";
};

bool find_sort_place(SortPlace &place) {
    struct stat st;
    if (lstat(LABEL_FILE, &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    std::unique_ptr<char, decltype(&std::free)> target(realpath(LABEL_FILE, nullptr), &std::free);
    if (!target) return false;
    place.label_file = target.get();
    place.directory = place.label_file.substr(0, place.label_file.rfind('/') + 1);
    place.work_file = place.directory + WORK_FILE;
    return true;
}

}  // namespace

bool sort_label_file(SortStep step) {
    auto next_step = [step] {
        if (step) step();
    };

    next_step();  // reading the file, for the backup and the sort
    SortPlace place;
    if (!find_sort_place(place) || !replaceable(place.work_file.c_str()) || !replaceable(BACKUP_FILE)) return false;
    const char *label_file = place.label_file.c_str();
    const char *work_file = place.work_file.c_str();
    FileImage image;
    mode_t mode = 0644;
    if (!load_file(label_file, image, mode)) return false;

    next_step();  // the sort
    std::vector<Line> lines;
    std::vector<SortEntry> order;
    if (!split_lines(image.data(), image.size, lines, order)) return false;
    std::sort(order.begin(), order.end(), entry_less);

    next_step();  // the sorted file, written in full before it can replace anything
    unlink(work_file);
    int fd = ::open(work_file, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    bool ok = write_sorted(fd, image.data(), lines, order);
    if (ok) fchmod(fd, mode);
    if (::close(fd) != 0) ok = false;
    if (!ok) {
        unlink(work_file);
        return false;
    }

    next_step();  // the backup and the exchange
    if (!make_backup(label_file, image)) {
        unlink(work_file);
        return false;
    }
    if (std::rename(work_file, label_file) != 0) {
        unlink(work_file);
        // The backup must not stay a second name of the label file.
        unlink(BACKUP_FILE);
        write_file(BACKUP_FILE, image.data(), image.size);
        return false;
    }
    sync_directory(place.directory.c_str());
    return true;
}

}  // namespace vorn
