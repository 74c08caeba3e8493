// The sort of the label file, done here rather than by an outside tool:
// the backup copy, a stable sort of the lines by their first 24 bytes, and
// the sorted file put in place of the old one in one rename, so that the
// label file is either the old one or the complete sorted one.
#include <fcntl.h>
#include <sys/mman.h>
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
#include "labels/line_order.h"
#include "platform/files.h"

namespace vorn {

namespace {

constexpr char LABEL_FILE[] = "VORN.LBL";
constexpr char BACKUP_FILE[] = "VORN.BAK";
constexpr char WORK_FILE[] = "VORN.TMP";

// The whole file in memory. A regular file of the size it gives is mapped
// rather than read: the pages the system already holds for it are used as
// they are, where a read would first have to provide and fill as much fresh
// memory again. Nothing in the program writes the label file while it
// sorts, and the sort replaces it only by rename, so the mapping stays as
// it was read.
struct FileImage {
    char *mapped = nullptr;
    std::unique_ptr<char[]> bytes;  // when read (left uninitialised: it is read over at once)
    std::size_t size = 0;
    const char *data() const { return mapped ? mapped : bytes.get(); }
    FileImage() = default;
    FileImage(const FileImage &) = delete;
    FileImage &operator=(const FileImage &) = delete;
    ~FileImage() {
        if (mapped) munmap(mapped, size);
    }
};

// Maps the file when it holds exactly the bytes its size says; false when
// it must be read instead.
bool map_file(int fd, std::size_t size, FileImage &image) {
    if (size == 0) return false;
    char probe;
    if (pread(fd, &probe, 1, off_t(size)) != 0) return false;  // it grew, or cannot be read
    void *map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (map == MAP_FAILED) return false;
    image.mapped = static_cast<char *>(map);
    image.size = size;
    return true;
}

// Reads the whole file; false on any error.
bool load_file(const char *name, FileImage &image, mode_t &mode) {
    int fd = ::open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);  // a FIFO must not hold us
    if (fd < 0) return false;
    struct stat st;
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && fcntl(fd, F_SETFL, 0) == 0;
    std::size_t capacity = 0;
    if (ok) {
        mode = st.st_mode & 07777;
        if (map_file(fd, std::size_t(st.st_size), image)) return ::close(fd) == 0;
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

// The lines of the file as the program's reads see it: ended by LF (a CR
// before it belongs to the line end), the text ending at Ctrl-Z; a last
// line without line end is a line too. `size` becomes the end of the text.
// False when anything but more Ctrl-Z bytes follows a Ctrl-Z: the sort would
// lose it.
bool split_lines(const char *data, std::size_t &size, std::vector<SortEntry> &entries) {
    if (size == 0) return true;
    if (const void *z = std::memchr(data, 0x1A, size)) {
        const std::size_t text_end = static_cast<const char *>(z) - data;
        for (std::size_t i = text_end; i < size; ++i)
            if (data[i] != 0x1A) return false;
        size = text_end;
    }
    // Room for lines of 64 bytes on average: records are longer, and only
    // the part used is ever touched.
    entries.reserve(size / 64 + 16);
    std::size_t start = 0;
    while (start < size) {
        const void *nl = std::memchr(data + start, '\n', size - start);
        std::size_t end = nl ? static_cast<const char *>(nl) - data : size;
        std::size_t length = end - start;
        if (nl && length > 0 && data[end - 1] == '\r') --length;
        entries.push_back(make_sort_entry(data, start, length));
        start = nl ? end + 1 : size;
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
    std::size_t text_size = image.size;
    std::vector<SortEntry> order;
    if (!split_lines(image.data(), text_size, order)) return false;
    sort_entries(order);

    next_step();  // the sorted file, written in full before it can replace anything
    unlink(work_file);
    int fd = ::open(work_file, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    bool ok = write_lines_in_order(fd, image.data(), text_size, order);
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
