// One log file into the label file: its format, the records that make
// labels, the duplicates left out, the rejections reported.
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <new>

#include "labels/labels.h"
#include "logs/logs.h"

namespace vorn {

// ---- the duplicate index --------------------------------------------------------

namespace {

std::uint64_t mix(std::uint64_t h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return h;
}

// Sixteen bytes a step, in two lanes that do not wait on each other's
// multiply: the index digests every label of a large import. (Digests live
// only as long as an import, so nothing depends on their values.)
void hash_bytes(std::uint64_t &h, std::string_view bytes) {
    constexpr std::uint64_t K = 0x9E3779B97F4A7C15ULL;
    auto step = [](std::uint64_t lane, const char *at) {
        std::uint64_t word;
        std::memcpy(&word, at, 8);
        lane = (lane ^ word) * K;
        return lane ^ (lane >> 29);
    };
    std::uint64_t a = h, b = ~h;
    std::size_t i = 0;
    for (; i + 16 <= bytes.size(); i += 16) {
        a = step(a, bytes.data() + i);
        b = step(b, bytes.data() + i + 8);
    }
    if (i + 8 <= bytes.size()) {
        a = step(a, bytes.data() + i);
        i += 8;
    }
    // The last bytes, gathered in a register: as the top of the word that
    // ends with them when the run is that long, else one by one. (Copied
    // into memory a few bytes at a time, they could be read back as one
    // word only once those stores had drained.)
    const std::size_t rest = bytes.size() - i;
    std::uint64_t tail = 0;
    if (rest > 0 && bytes.size() >= 8) {
        std::memcpy(&tail, bytes.data() + bytes.size() - 8, 8);
        tail >>= 8 * (8 - rest);
    } else {
        for (std::size_t k = 0; k < rest; ++k)
            tail |= std::uint64_t(static_cast<unsigned char>(bytes[i + k])) << (8 * k);
    }
    // The length closes the field, so "AB" then "C" differs from "A" then "BC".
    h = (a ^ tail ^ (std::uint64_t(bytes.size()) << 56)) * K;
    h = (h ^ (h >> 29) ^ b) * K;
    h ^= h >> 29;
}

}  // namespace

namespace {

// Zeroed table memory straight from the system. A large table asks for
// huge pages: a lookup lands anywhere in it, and with small pages nearly
// every one would also miss the address cache.
std::uint64_t *map_table(std::size_t slots) {
    const std::size_t bytes = slots * sizeof(std::uint64_t);
    void *memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) throw std::bad_alloc();
    if (bytes >= (std::size_t(2) << 20)) madvise(memory, bytes, MADV_HUGEPAGE);
    return static_cast<std::uint64_t *>(memory);
}

void unmap_table(std::uint64_t *table, std::size_t slots) {
    if (table) munmap(table, slots * sizeof(std::uint64_t));
}

}  // namespace

DuplicateIndex::~DuplicateIndex() { unmap_table(slots_, capacity_); }

void DuplicateIndex::prefetch(std::uint64_t digest) const {
    // For writing: a new contact's digest is stored there.
    if (capacity_ > 0) __builtin_prefetch(slots_ + (std::size_t(digest) & (capacity_ - 1)), 1);
}

bool DuplicateIndex::insert(std::uint64_t digest) {
    // 0 marks an empty slot; the digest 0 is remembered on its own.
    if (digest == 0) {
        bool added = !has_zero_;
        has_zero_ = true;
        count_ += added;
        return added;
    }
    if ((count_ + 1) * 4 > capacity_ * 3) grow();
    const std::size_t mask = capacity_ - 1;
    for (std::size_t i = std::size_t(digest) & mask;; i = (i + 1) & mask) {
        if (slots_[i] == digest) return false;
        if (slots_[i] == 0) {
            slots_[i] = digest;
            ++count_;
            return true;
        }
    }
}

void DuplicateIndex::grow() {
    const std::size_t old_capacity = capacity_;
    std::uint64_t *old = slots_;
    capacity_ = old_capacity == 0 ? 64 : old_capacity * 2;
    slots_ = map_table(capacity_);
    const std::size_t mask = capacity_ - 1;
    for (std::size_t j = 0; j < old_capacity; ++j) {
        const std::uint64_t digest = old[j];
        if (digest == 0) continue;
        std::size_t i = std::size_t(digest) & mask;
        while (slots_[i] != 0) i = (i + 1) & mask;
        slots_[i] = digest;
    }
    unmap_table(old, old_capacity);
}

namespace {

// Where " UTC." first stands in a line, or its size: found by its "U",
// which is rare in a label's line 3, rather than by every blank.
std::size_t utc_at(std::string_view line) {
    if (line.size() < 5) return line.size();
    const char *begin = line.data(), *end = begin + line.size();
    for (const char *u = begin + 1; u + 4 <= end; ++u) {
        u = static_cast<const char *>(std::memchr(u, 'U', std::size_t(end - u)));
        if (!u || u + 4 > end) break;
        if (u[-1] == ' ' && u[1] == 'T' && u[2] == 'C' && u[3] == '.') return std::size_t(u - 1 - begin);
    }
    return line.size();
}

}  // namespace

namespace {

// The digest of the record at `begin`. `dollar(from)` finds the next "$"
// from `from` (null when there is none); `end()` is where the record ends,
// asked only when a line runs to the end, so a composed record needs no
// length first.
template <class Dollar, class End>
std::uint64_t digest_record(const char *begin, Dollar dollar, End end) {
    // Where the first four fields end; line 4's own end matters only on a
    // manager's label.
    const char *sep[4];
    int seps = 0;
    for (const char *at = begin; seps < 4; ++seps) {
        const char *found = dollar(at);
        if (!found) break;
        sep[seps] = found;
        at = found + 1;
    }
    auto field = [&](int k) -> std::string_view {
        if (k > seps) return {};
        const char *start = sep[k - 1] + 1;
        return std::string_view(start, std::size_t((k < seps ? sep[k] : end()) - start));
    };
    std::string_view line3 = field(3);
    line3 = line3.substr(0, utc_at(line3));
    // Lines 1 and 2 and line 3 up to its UTC, hashed as the one run of
    // bytes "1$2$3" they stand in: no line holds a "$", so the run tells
    // the three apart.
    std::uint64_t h = 0xcbf29ce484222325ULL;
    if (seps >= 3) {
        const char *from = sep[0] + 1;
        hash_bytes(h, std::string_view(from, std::size_t(line3.data() + line3.size() - from)));
    } else {
        hash_bytes(h, std::string(field(1)) + '$' + std::string(field(2)) + '$');
    }
    // A manager's label: the station the card is for.
    if (seps == 4) {
        const char *start = sep[3] + 1, *stop = dollar(start);
        const std::string_view line4(start, std::size_t((stop ? stop : end()) - start));
        if (line4.size() > 15 && line4.substr(6, 9) == " QSL for ") {
            std::string_view station = line4.substr(15);
            hash_bytes(h, station.substr(0, station.find(' ')));
        }
    }
    return mix(h);
}

// The digest of the label just composed in record_buffer, less a line end.
std::uint64_t composed_digest() {
    const char *record = record_buffer;
    return digest_record(
        record, [](const char *from) { return std::strchr(from, '$'); },
        [record] {
            std::size_t n = std::strlen(record);
            if (n > 0 && record[n - 1] == '\n') --n;
            return record + n;
        });
}

}  // namespace

std::uint64_t contact_digest(std::string_view record) {
    const char *end = record.data() + record.size();
    return digest_record(
        record.data(),
        [end](const char *from) {
            return static_cast<const char *>(std::memchr(from, '$', std::size_t(end - from)));
        },
        [end] { return end; });
}

bool index_label_file(DuplicateIndex &index, FileError *error) {
    if (access("VORN.LBL", F_OK) != 0) return true;
    if (access("VORN.LBL", R_OK) != 0) return false;
    FileError failed = label_file_open_read();
    if (failed == FileError::NONE) {
        while (read_label_record()) {
            std::string_view record(record_buffer);
            while (!record.empty() && (record.back() == '\n' || record.back() == '\r')) record.remove_suffix(1);
            index.insert(contact_digest(record));
        }
        failed = label_file_close();
    }
    if (error) *error = failed;
    return failed == FileError::NONE;
}

// ---- the import --------------------------------------------------------------

LogFormat detect_log_format(ByteSource &source, std::string_view file_name) {
    if (looks_like_cabrillo(source)) return LogFormat::CABRILLO;
    std::size_t dot = file_name.rfind('.');
    std::string_view extension = dot == std::string_view::npos ? std::string_view() : file_name.substr(dot + 1);
    if (ascii_equal_nocase(extension, "adi") || ascii_equal_nocase(extension, "adif") || looks_like_adif(source))
        return LogFormat::ADIF;
    return LogFormat::UNKNOWN;
}

namespace {

int date_number(const LoggedContact &c) { return c.year * 10000 + c.month * 100 + c.day; }

// A label composed and digested, waiting for its duplicate check. In a
// large import the index slot is rarely in the cache: it is fetched while
// the reader parses the next record, and the check comes after that.
struct PendingLabel {
    bool waiting = false;
    std::uint64_t digest = 0;
};

void take_item(LogItem &item, LogFormat format, const char *file_name, const ImportOptions &options,
               const DuplicateIndex &index, PendingLabel &pending, ImportCounts &counts, std::FILE *messages) {
    ++counts.read;
    if (!item.ok) {
        ++counts.rejected;
        std::fprintf(messages, "vorn: %s: %s %ld%s%s%s: %s\n", file_name,
                     format == LogFormat::ADIF ? "record" : "line", item.number,
                     item.contact.call.empty() ? "" : " (", item.contact.call.c_str(),
                     item.contact.call.empty() ? "" : ")", item.reason.c_str());
        return;
    }
    LoggedContact &contact = item.contact;
    if (item.never || (!options.all && !item.owes_card) ||
        (options.since != 0 && date_number(contact) < options.since)) {
        ++counts.skipped;
        return;
    }
    if (options.qsl != ImportOptions::FROM_LOG && !contact.listener)
        contact.thanks = options.qsl == ImportOptions::THANKS;
    compose_logged_contact(contact);
    pending.digest = composed_digest();
    pending.waiting = true;
    index.prefetch(pending.digest);
}

// The pending label (still in record_buffer: reading composes nothing)
// goes into the label file unless the index has its contact already.
FileError settle(PendingLabel &pending, DuplicateIndex &index, bool &label_file_open, ImportCounts &counts) {
    if (!pending.waiting) return FileError::NONE;
    pending.waiting = false;
    if (!index.insert(pending.digest)) {
        ++counts.duplicates;
        return FileError::NONE;
    }
    if (!label_file_open) {
        if (FileError error = label_file_open_append(); error != FileError::NONE) return error;
        label_file_open = true;
    }
    if (FileError error = label_file_append(); error != FileError::NONE) return error;
    ++counts.saved;
    return FileError::NONE;
}

// Every entry of a log; a label is settled once the next entry is read.
// The first label the label file refuses ends the import.
template <class Reader>
FileError take_all(Reader &reader, LogFormat format, const char *file_name, const ImportOptions &options,
                   DuplicateIndex &index, bool &label_file_open, ImportCounts &counts, std::FILE *messages) {
    LogItem item;
    PendingLabel pending;
    while (reader.next(item)) {
        if (FileError error = settle(pending, index, label_file_open, counts); error != FileError::NONE)
            return error;
        take_item(item, format, file_name, options, index, pending, counts, messages);
    }
    return settle(pending, index, label_file_open, counts);
}

}  // namespace

FileError import_log(ByteSource &source, LogFormat format, const char *file_name, const ImportOptions &options,
                     DuplicateIndex &index, bool &label_file_open, ImportCounts &counts, std::FILE *messages) {
    if (format == LogFormat::CABRILLO) {
        CabrilloReader reader(source);
        return take_all(reader, format, file_name, options, index, label_file_open, counts, messages);
    } else {
        AdifReader reader(source);
        if (FileError error = take_all(reader, format, file_name, options, index, label_file_open, counts, messages);
            error != FileError::NONE)
            return error;
        if (counts.read == 0 && !reader.header_seen()) {
            ++counts.rejected;
            std::fprintf(messages, "vorn: %s: no ADIF records found\n", file_name);
        }
    }
    return FileError::NONE;
}

}  // namespace vorn
