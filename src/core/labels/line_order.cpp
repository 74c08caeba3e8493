// The label sort's core: a radix sort of the 24-byte keys and the ordered
// write. A label file of a million records is some 200 MB; the sort has to
// stay near the time the disk needs for the write.
#include "labels/line_order.h"
#include "platform/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>

namespace vorn {

namespace {

constexpr int KEY_BYTES = 24;
// Below this many entries a comparison sort beats another radix pass.
constexpr std::size_t SMALL_RANGE = 48;
constexpr std::size_t OUTPUT_CHUNK = std::size_t(1) << 20;
// How many lines ahead the write asks for the next lines' bytes: they lie
// anywhere in the image.
constexpr std::size_t PREFETCH_AHEAD = 12;

bool entry_less(const SortEntry &a, const SortEntry &b) {
    if (a.key[0] != b.key[0]) return a.key[0] < b.key[0];
    if (a.key[1] != b.key[1]) return a.key[1] < b.key[1];
    if (a.key[2] != b.key[2]) return a.key[2] < b.key[2];
    if (a.key_length() != b.key_length()) return a.key_length() < b.key_length();
    return a.offset() < b.offset();
}

unsigned key_byte(const SortEntry &e, int depth) {
    return unsigned(e.key[depth >> 3] >> (56 - 8 * (depth & 7))) & 0xFFu;
}

// Most significant byte first, in place: the entries of [first, last) share
// their first `depth` key bytes. Equal keys end in the comparison sort,
// which orders them by key length and file order.
void radix_sort(SortEntry *first, SortEntry *last, int depth) {
    for (;;) {
        const std::size_t n = std::size_t(last - first);
        if (n < SMALL_RANGE || depth == KEY_BYTES) {
            std::sort(first, last, entry_less);
            return;
        }
        std::size_t count[256] = {};
        for (const SortEntry *p = first; p != last; ++p) ++count[key_byte(*p, depth)];
        if (count[key_byte(*first, depth)] == n) {  // one value here: nothing to move
            ++depth;
            continue;
        }
        std::size_t next[256], end[256];
        std::size_t at = 0;
        for (int b = 0; b < 256; ++b) {
            next[b] = at;
            at += count[b];
            end[b] = at;
        }
        // Each entry is swapped straight into the next free place of its
        // bucket until the entry in hand belongs where it was taken from.
        for (unsigned b = 0; b < 256; ++b) {
            while (next[b] < end[b]) {
                SortEntry e = first[next[b]];
                unsigned d = key_byte(e, depth);
                while (d != b) {
                    std::swap(e, first[next[d]++]);
                    d = key_byte(e, depth);
                }
                first[next[b]++] = e;
            }
        }
        std::size_t start = 0;
        for (int b = 0; b < 256; ++b) {
            if (count[b] > 1) radix_sort(first + start, first + start + count[b], depth + 1);
            start += count[b];
        }
        return;
    }
}

}  // namespace

SortEntry make_sort_entry(const char *image, std::uint64_t offset, std::size_t length) {
    unsigned char key[KEY_BYTES] = {};
    const std::size_t key_length = std::min<std::size_t>(length, KEY_BYTES);
    std::memcpy(key, image + offset, key_length);
    SortEntry e;
    for (int w = 0; w < 3; ++w) {
        std::uint64_t word;
        std::memcpy(&word, key + 8 * w, 8);
        e.key[w] = __builtin_bswap64(word);
    }
    e.where = offset << 5 | key_length;
    return e;
}

void sort_entries(std::vector<SortEntry> &entries) {
    if (!entries.empty()) radix_sort(entries.data(), entries.data() + entries.size(), 0);
}

// The disk starts on each chunk as soon as it is out, so the final fsync
// has little left to wait for.
bool write_lines_in_order(int fd, const char *image, std::size_t size, const std::vector<SortEntry> &entries) {
    std::unique_ptr<char[]> out(new (std::nothrow) char[OUTPUT_CHUNK]);
    if (!out) return false;
    std::size_t used = 0;
    off_t written = 0;
    auto put = [&](const char *bytes, std::size_t count) {
        if (!write_all(fd, bytes, count)) return false;
        sync_file_range(fd, written, off_t(count), SYNC_FILE_RANGE_WRITE);
        written += off_t(count);
        return true;
    };
    const std::size_t total = entries.size();
    for (std::size_t i = 0; i < total; ++i) {
        if (i + PREFETCH_AHEAD < total) {
            const char *ahead = image + entries[i + PREFETCH_AHEAD].offset();
            for (int line = 0; line < 4; ++line) __builtin_prefetch(ahead + 64 * line);
        }
        const std::uint64_t offset = entries[i].offset();
        const char *text = image + offset;
        // The line ends at its LF (a CR before it belongs to the line end)
        // or, the last one, at the end of the image.
        const void *lf = std::memchr(text, '\n', size - offset);
        std::size_t length = lf ? std::size_t(static_cast<const char *>(lf) - text) : size - offset;
        if (lf && length > 0 && text[length - 1] == '\r') --length;

        if (used + length + 2 > OUTPUT_CHUNK) {
            if (!put(out.get(), used)) return false;
            used = 0;
        }
        if (length + 2 > OUTPUT_CHUNK) {
            if (!put(text, length) || !put("\r\n", 2)) return false;
            continue;
        }
        std::memcpy(out.get() + used, text, length);
        out[used + length] = '\r';
        out[used + length + 1] = '\n';
        used += length + 2;
    }
    return put(out.get(), used) && fsync(fd) == 0;
}

}  // namespace vorn
