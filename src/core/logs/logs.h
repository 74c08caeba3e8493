// Contacts from the logs of today's logging programs (ADIF and Cabrillo):
// reading them, turning their values into the label the entry form would
// make, and the index that keeps a contact from being labelled twice.
// Nothing here draws on the screen: the command line drives it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "labels/labels.h"
#include "platform/fixed_text.h"

namespace vorn {

// ---- text helpers shared by the readers ---------------------------------------
// A blank, tab, carriage return or line feed, as one test of a bit set.
inline bool is_blank(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return u <= ' ' && (0x100002600ULL >> u & 1);
}
// `text` (not lying in `out` itself) into `out`: a clear and an append
// cost less than an assign, which allows for that.
inline void set_text(std::string &out, std::string_view text) {
    out.clear();
    out.append(text.data(), text.size());
}
inline std::string_view trimmed(std::string_view s) {
    // Most values have nothing to trim: two tests and done.
    if (s.empty() || (!is_blank(s.front()) && !is_blank(s.back()))) return s;
    while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
    return s;
}
// Whether every byte of a word is a digit: all ASCII, none above "9"
// (adding 0x46 leaves the top bit clear) and none below "0" (adding 0x50
// sets it). A byte with its top bit set fails the first test, so carries
// between bytes do not matter.
template <class Word>
bool digits_word(const char *at) {
    constexpr Word ones = Word(~Word(0)) / 0xFF, tops = ones * 0x80;
    Word w;
    std::memcpy(&w, at, sizeof w);
    return ((w | Word(w + ones * 0x46)) & tops) == 0 && (Word(w + ones * 0x50) & tops) == tops;
}
inline bool all_digits(std::string_view s) {
    // A word at a time, the last one overlapping the one before: a date is
    // one word of eight, a time two of four.
    const char *p = s.data();
    const std::size_t n = s.size();
    if (n >= 8) {
        for (std::size_t i = 0; i + 8 < n; i += 8)
            if (!digits_word<std::uint64_t>(p + i)) return false;
        return digits_word<std::uint64_t>(p + n - 8);
    }
    if (n >= 4) return digits_word<std::uint32_t>(p) && digits_word<std::uint32_t>(p + n - 4);
    if (n == 0) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}
// The value of a text of digits (checked with all_digits first).
inline int number_of(std::string_view s) {
    int n = 0;
    for (char c : s) n = n * 10 + (c - '0');
    return n;
}
inline bool starts_with_nocase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && ascii_equal_nocase(text.substr(0, prefix.size()), prefix);
}

// ---- characters --------------------------------------------------------------
// UTF-8 text as code page 437 bytes: letters CP437 has are mapped, anything
// else (and bytes that are not UTF-8) becomes "?"; control characters and
// "$" become "?" too, so the result is always safe inside a label record.
std::string utf8_to_cp437(std::string_view text);
// The same into `out`, for a caller that keeps its string. (Here and in
// the other conversions into a string, the text must not lie in it.)
void utf8_to_cp437(std::string_view text, std::string &out);

// ---- vocabulary -------------------------------------------------------------
// An ADIF band ("20m", "23CM", case-blind) as the MHz text of the band
// table's style ("14", "1.2G"); empty when it is not an amateur band.
std::string adif_band_text(std::string_view band);
// A frequency in MHz ("14.07412") as its own digits cut after three
// decimals and to at most 7 characters ("14.074"); empty when it is not a
// plain decimal number.
std::string frequency_text(std::string_view mhz);
void frequency_text(std::string_view mhz, std::string &text);
// ADIF MODE and SUBMODE as the mode name printed on a label (at most 9
// characters, upper case): SUBMODE for a family, SSB for USB and LSB.
std::string adif_mode_name(std::string_view mode, std::string_view submode);
void adif_mode_name(std::string_view mode, std::string_view submode, std::string &out);

// ---- checks shared by the readers ---------------------------------------------
// Whether the date exists in the Gregorian calendar (years 1930 to 2099).
bool date_exists(int year, int month, int day);
// The call sign of a log as a label carries it (CP437, upper case) in
// `call`; returns why it cannot be used, or "" when it can.
std::string take_call(std::string_view raw, std::string &call);
// A QSL route that names a manager ("W1XYZ", "via W1XYZ") as the
// manager's call; "" for routes such as BUREAU, DIRECT or LOTW.
std::string manager_call(std::string_view route);

// ---- one contact as a log gives it ------------------------------------------
enum class ReportKind { DEFAULT, RST, DECIBEL };

struct LoggedContact {
    std::string call;     // CP437, upper case, 1-15 characters
    int year = 0, month = 0, day = 0;
    int hour = 0, minute = 0;
    std::string mhz;      // MHz text, or "SAT" for a satellite contact
    std::string mode;     // mode name, at most 9 characters; the satellite's
                          // name for a satellite contact
    bool satellite = false;
    ReportKind report_kind = ReportKind::DEFAULT;
    std::string report;   // "599" or "-10", as logged (RST or DECIBEL)
    bool thanks = false;  // Thanks QSL, else Please QSL
    bool listener = false;
    std::string manager;  // the QSL manager's call, or empty
};

// A report as logged, sorted into its kind: 2 or 3 RST digits, a signed
// or unsigned figure of at most two digits (a report in dB), or neither.
ReportKind classify_report(std::string_view text);

// Fills the current contact (QsoEntry) as the entry form would from the
// same values, composes the label and adjusts what the form cannot
// express: a report as logged or in dB, and a manager. The record is left
// in record_buffer, ready for append_label_record.
void compose_logged_contact(const LoggedContact &contact);

// ---- the two log formats -----------------------------------------------------
// A record or line that makes no label, with its number in the file.
struct Rejection {
    long number;
    std::string reason;
};

// One parsed entry of a log: a contact, or why there is none. `owes_card`
// tells whether the log shows a card still to be sent (ADIF QSL_SENT
// absent, N, R or Q); `never` marks a contact the log says must not get a
// card (QSL_SENT I).
struct LogItem {
    long number = 0;
    bool ok = false;
    std::string reason;  // when !ok
    LoggedContact contact;
    bool owes_card = true;
    bool never = false;
};

// A log file read a piece at a time, so a large file needs no more memory
// than a small one.
class ByteSource {
public:
    explicit ByteSource(int fd) : fd_(fd), buffer_(1 << 16) {}
    // Makes at least `n` bytes available from the current position when the
    // file still has them; returns how many are available.
    std::size_t want(std::size_t n) { return len_ - pos_ >= n ? len_ - pos_ : refill(n); }
    const char *data() const { return buffer_.data() + pos_; }
    std::size_t available() const { return len_ - pos_; }
    void advance(std::size_t n) { pos_ += n; }
    bool failed() const { return failed_; }

private:
    std::size_t refill(std::size_t n);
    int fd_;
    std::vector<char> buffer_;
    std::size_t pos_ = 0, len_ = 0;
    bool eof_ = false, failed_ = false;
};

// ADIF: records of <NAME:LENGTH[:TYPE]>value fields ended by <EOR>, after
// an optional header ended by <EOH>.
struct AdifRecord;
class AdifReader {
public:
    explicit AdifReader(ByteSource &source);
    ~AdifReader();
    // The next record; false at the end of the file.
    bool next(LogItem &item);
    // Whether an <EOH> was seen: a log of no records is then still a log.
    bool header_seen() const { return header_seen_; }

private:
    ByteSource &source_;
    std::unique_ptr<AdifRecord> record_;  // the record being read
    long number_ = 0;
    bool header_seen_ = false;
};

// Cabrillo 2.0 and 3.0: QSO: lines after a START-OF-LOG: header.
class CabrilloReader {
public:
    explicit CabrilloReader(ByteSource &source) : source_(source) {}
    // The next QSO: line; false at the end of the log.
    bool next(LogItem &item);

private:
    bool read_line(std::string &line);
    ByteSource &source_;
    long number_ = 0;  // line number
    std::string own_call_;
    bool serial_first_ = false;
    bool ended_ = false;
};

// True when the log begins, after blank lines, with START-OF-LOG:.
bool looks_like_cabrillo(ByteSource &source);
// True when the start of the log holds an ADIF <EOH> or <EOR>.
bool looks_like_adif(ByteSource &source);

// ---- the duplicate index ----------------------------------------------------
// The contacts already labelled, as 64-bit digests of what identifies a
// contact on its label (see contact_digest) in an open-addressed table
// kept at most three quarters full: 11 to 22 bytes a label, and while it
// doubles, old and new table together, at most 32.
class DuplicateIndex {
public:
    DuplicateIndex() = default;
    DuplicateIndex(const DuplicateIndex &) = delete;
    DuplicateIndex &operator=(const DuplicateIndex &) = delete;
    ~DuplicateIndex();
    // True when the digest was new (and is now in the index).
    bool insert(std::uint64_t digest);
    // Starts fetching the slot an insert of `digest` looks at first.
    void prefetch(std::uint64_t digest) const;
    std::size_t size() const { return count_; }
    std::size_t bytes() const { return capacity_ * sizeof(std::uint64_t); }

private:
    void grow();
    std::uint64_t *slots_ = nullptr;  // 0 marks a free slot
    std::size_t capacity_ = 0;        // a power of two
    std::size_t count_ = 0;
    bool has_zero_ = false;
};

// What makes two labels the same contact: the call sign on line 1, the
// band and mode of line 2, the date and time of line 3 (up to "UTC."),
// and for a manager's label the station's call after "QSL for". The
// report, Please/Thanks and the user's own lines do not count, so a second
// import with other options still finds the contact. `record` is a label
// record without its line end.
std::uint64_t contact_digest(std::string_view record);

// ---- an import ----------------------------------------------------------------
struct ImportOptions {
    enum Qsl { FROM_LOG, PLEASE, THANKS } qsl = FROM_LOG;
    bool all = false;       // every record, not only those still owing a card
    int since = 0;          // yyyymmdd; 0 for none
};

struct ImportCounts {
    long read = 0;        // records or QSO: lines
    long saved = 0;       // labels appended
    long duplicates = 0;  // already in VORN.LBL or earlier in the import
    long skipped = 0;     // card sent or not wanted, or older than --since
    long rejected = 0;    // unusable, reported
};

enum class LogFormat { UNKNOWN, ADIF, CABRILLO };
// What a log file is, from its contents (and for ADIF also its name).
LogFormat detect_log_format(ByteSource &source, std::string_view file_name);

// Reads every entry of one log and appends the labels to the open label
// file (label_file_open_append, opened on the first label when
// `label_file_open` is false). Each rejection is written to `messages`.
// A failure of the label file stops the import and is returned.
FileError import_log(ByteSource &source, LogFormat format, const char *file_name, const ImportOptions &options,
                DuplicateIndex &index, bool &label_file_open, ImportCounts &counts, std::FILE *messages);

// Adds every label of VORN.LBL to the index; false when VORN.LBL exists
// but cannot be read, or when it failed as a file (`error`, when given,
// then says how).
bool index_label_file(DuplicateIndex &index, FileError *error = nullptr);

}  // namespace vorn
