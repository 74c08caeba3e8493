// The ADIF reader: a log read a piece at a time, its fields found by their
// byte lengths, each record checked and turned into one contact.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cerrno>
#include <cstring>

#include "logs/logs.h"

namespace vorn {

std::size_t ByteSource::refill(std::size_t n) {
    if (eof_) return len_ - pos_;
    if (pos_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + pos_, len_ - pos_);
        len_ -= pos_;
        pos_ = 0;
    }
    if (buffer_.size() < n) buffer_.resize(n);
    while (len_ < n) {
        ssize_t got = ::read(fd_, buffer_.data() + len_, buffer_.size() - len_);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            failed_ = got < 0;
            eof_ = true;
            break;
        }
        len_ += std::size_t(got);
    }
    return len_ - pos_;
}

namespace {

enum Field { CALL, QSO_DATE, TIME_ON, FREQ, BAND, MODE, SUBMODE, PROP_MODE, SAT_NAME, RST_SENT, QSL_RCVD,
             QSL_SENT, SWL, QSL_VIA, FIELD_COUNT };
constexpr std::string_view field_names[FIELD_COUNT] = {"CALL", "QSO_DATE", "TIME_ON",  "FREQ",     "BAND",
                                              "MODE", "SUBMODE",  "PROP_MODE", "SAT_NAME", "RST_SENT",
                                              "QSL_RCVD", "QSL_SENT", "SWL", "QSL_VIA"};

// Values longer than this are kept cut (and marked): no field this reader
// uses is nearly as long, and a damaged length must not eat memory.
constexpr std::size_t KEEP_MAX = 256;
// The longest tag looked for: "<" NAME ":" LENGTH ":" TYPE ">".
constexpr std::size_t TAG_MAX = 128;

struct NameChars {
    bool table[256] = {};
    constexpr NameChars() {
        for (int c = 0; c < 256; ++c)
            table[c] = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    }
};
constexpr NameChars name_chars;

bool is_name_char(char c) { return name_chars.table[static_cast<unsigned char>(c)]; }
bool is_digit(char c) { return static_cast<unsigned char>(c - '0') < 10; }


// A name of up to 16 characters as two words, case folded: OR-ing 0x20
// lowers the letters and leaves digits alone, and a name with "_" folds
// the same on both sides. `text` must have 16 readable bytes.
struct FoldedName {
    std::uint64_t word[2];
    std::size_t size;
};

// The bytes of a name of n characters in each of its two words.
struct NameMasks {
    std::uint64_t word[17][2] = {};
    constexpr NameMasks() {
        for (int n = 0; n <= 16; ++n)
            for (int i = 0; i < n; ++i) word[n][i / 8] |= std::uint64_t(0xFF) << (8 * (i % 8));
    }
};
constexpr NameMasks name_masks;

FoldedName fold(const char *text, std::size_t size) {
    constexpr std::uint64_t lower = 0x2020202020202020ULL;
    FoldedName folded{{0, 0}, size};
    std::memcpy(folded.word, text, 16);
    folded.word[0] = (folded.word[0] | lower) & name_masks.word[size][0];
    folded.word[1] = (folded.word[1] | lower) & name_masks.word[size][1];
    return folded;
}

// The tags a reader acts on: the fields it uses, then the two ends.
constexpr int EOR_TAG = FIELD_COUNT, EOH_TAG = FIELD_COUNT + 1, TAG_COUNT = FIELD_COUNT + 2;

std::size_t slot_of(const FoldedName &name) {
    return std::size_t(((name.word[0] + name.word[1] * 31 + name.size) * 0x9E3779B97F4A7C15ULL) >> 58);
}

// The known names in an open-addressed table of 64 slots (-1 free), so a
// tag costs one probe or two, known or not.
struct TagTable {
    std::array<FoldedName, TAG_COUNT> names{};
    std::array<signed char, 64> slot{};
};
const TagTable tag_table = [] {
    TagTable table;
    table.slot.fill(-1);
    for (int t = 0; t < TAG_COUNT; ++t) {
        std::string_view name = t == EOR_TAG ? "EOR" : t == EOH_TAG ? "EOH" : field_names[t];
        char padded[16] = {};
        name.copy(padded, sizeof padded);
        table.names[t] = fold(padded, name.size());
        std::size_t i = slot_of(table.names[t]);
        while (table.slot[i] >= 0) i = (i + 1) & 63;
        table.slot[i] = static_cast<signed char>(t);
    }
    return table;
}();

// The tag a name stands for, or -1; names are case-blind. `name` lies in
// a buffer with at least 16 bytes from its start, or is copied.
int tag_of(std::string_view name, bool room) {
    if (name.size() > 16) return -1;
    char padded[16] = {};
    if (!room) name.copy(padded, sizeof padded);
    const FoldedName folded = fold(room ? name.data() : padded, name.size());
    for (std::size_t i = slot_of(folded);; i = (i + 1) & 63) {
        const int t = tag_table.slot[i];
        if (t < 0) return -1;
        const FoldedName &known = tag_table.names[std::size_t(t)];
        if (known.word[0] == folded.word[0] && known.word[1] == folded.word[1] && known.size == folded.size) return t;
    }
}

}  // namespace

// The fields of one record the reader uses, each kept in place (cut at
// KEEP_MAX bytes): a record costs no allocation.
struct AdifRecord {
    char text[FIELD_COUNT][KEEP_MAX];
    // Kept small, so that clearing a record is a few stores.
    std::uint16_t size[FIELD_COUNT] = {};
    std::uint32_t cut = 0;  // a bit a field
    bool any = false;

    // A log's records name their fields in the same order, spelled the same
    // way: the name of the n-th tag of the last record is the first guess
    // for the n-th tag of this one, and a right guess needs no scan of the
    // name and no lookup. Kept from record to record.
    struct Guess {
        std::uint64_t word[2];  // the name's bytes as they stand, masked
        std::uint64_t mask[2];  // the name's bytes in the two words
        std::size_t size;
        char end;      // the ":" or ">" after the name
        int tag = -2;  // none learnt
    };
    static constexpr std::size_t GUESSES = 32;
    Guess guess[GUESSES] = {};

    std::string_view value(int f) const { return std::string_view(text[f], size[f]); }
    // An empty value counts as none everywhere: no mark of presence to keep.
    bool has(int f) const { return size[f] != 0; }
    bool was_cut(int f) const { return cut >> f & 1; }
    void clear() {
        std::memset(size, 0, sizeof size);
        cut = 0;
        any = false;
    }
    // The tag at `p` (a "<" with 17 bytes readable) when it is the name the
    // guess expects, ended as it was then; its end in `end`, else -2.
    int guessed_tag(const char *p, std::size_t tag_number, std::size_t &end) const {
        if (tag_number >= GUESSES) return -2;
        const Guess &g = guess[tag_number];
        std::uint64_t word[2];
        std::memcpy(word, p + 1, 16);
        if ((word[0] & g.mask[0]) != g.word[0] || (word[1] & g.mask[1]) != g.word[1]) return -2;
        if (p[1 + g.size] != g.end) return -2;
        end = 1 + g.size;
        return g.tag;
    }
    void learn(const char *p, std::size_t tag_number, std::size_t size, int tag) {
        if (tag_number >= GUESSES || size > 16) return;
        Guess &g = guess[tag_number];
        std::memcpy(g.word, p + 1, 16);
        g.mask[0] = name_masks.word[size][0];
        g.mask[1] = name_masks.word[size][1];
        g.word[0] &= g.mask[0];
        g.word[1] &= g.mask[1];
        g.size = size;
        g.end = p[1 + size];
        g.tag = tag;
    }
};

namespace {
using Record = AdifRecord;

// A one-letter value in upper case, else NUL.
char single_letter(std::string_view s) {
    return s.size() != 1 ? '\0' : char(ascii_upper(static_cast<unsigned char>(s[0])));
}

// The number of the two digits at `at` (checked as digits before).
int two_digit_number(std::string_view s, std::size_t at) { return (s[at] - '0') * 10 + (s[at + 1] - '0'); }

// Checks a whole record and fills the item; the first fault is its reason.
// A contact gets every field set on its way; a rejected record sets only the
// call, when it got that far. (The item is not first reset through a
// temporary contact: that costs a block clear every record.)
void make_item(const Record &r, LogItem &item) {
    LoggedContact &c = item.contact;
    c.call.clear();
    item.ok = false;
    auto value = [&](Field f) { return trimmed(r.value(f)); };

    const std::string_view call = value(CALL);
    if (!r.has(CALL) || call.empty()) {
        item.reason = "no CALL";
        return;
    }
    if (r.was_cut(CALL)) {
        item.reason = "CALL is longer than 15 characters";
        return;
    }
    if (std::string why = take_call(call, c.call); !why.empty()) {
        item.reason = why;
        return;
    }
    std::string_view date = value(QSO_DATE);
    if (!r.has(QSO_DATE) || date.empty()) {
        item.reason = "no QSO_DATE";
        return;
    }
    if (date.size() != 8 || !all_digits(date)) {
        item.reason = "QSO_DATE '" + utf8_to_cp437(date.substr(0, 20)) + "' is not YYYYMMDD";
        return;
    }
    c.year = two_digit_number(date, 0) * 100 + two_digit_number(date, 2);
    c.month = two_digit_number(date, 4);
    c.day = two_digit_number(date, 6);
    if (!date_exists(c.year, c.month, c.day)) {
        item.reason = "QSO_DATE " + std::string(date) + " does not exist";
        return;
    }
    std::string_view time = value(TIME_ON);
    if (!r.has(TIME_ON) || time.empty()) {
        item.reason = "no TIME_ON";
        return;
    }
    if ((time.size() != 4 && time.size() != 6) || !all_digits(time) || two_digit_number(time, 0) > 23 ||
        two_digit_number(time, 2) > 59 || (time.size() == 6 && two_digit_number(time, 4) > 59)) {
        item.reason = "TIME_ON '" + utf8_to_cp437(time.substr(0, 20)) + "' is not HHMM or HHMMSS";
        return;
    }
    c.hour = two_digit_number(time, 0);
    c.minute = two_digit_number(time, 2);

    c.satellite = ascii_equal_nocase(value(PROP_MODE), "SAT");
    if (c.satellite) {
        c.mhz = "SAT";
        adif_mode_name(value(SAT_NAME), "", c.mode);
        if (c.mode.empty()) c.mode = "SATELLITE";
    } else {
        frequency_text(value(FREQ), c.mhz);
        if (c.mhz.empty()) c.mhz = adif_band_text(value(BAND));
        if (c.mhz.empty()) {
            item.reason = "no usable FREQ or BAND";
            return;
        }
        adif_mode_name(value(MODE), value(SUBMODE), c.mode);
        if (c.mode.empty()) {
            item.reason = "no MODE";
            return;
        }
    }

    // A report counts only as digits and a sign, which need no conversion.
    const std::string_view report = value(RST_SENT);
    c.report_kind = classify_report(report);
    if (c.report_kind == ReportKind::DEFAULT)
        c.report.clear();
    else
        set_text(c.report, report);
    c.listener = single_letter(value(SWL)) == 'Y';
    // A listener's card is always answered with thanks, as the form insists.
    c.thanks = c.listener || single_letter(value(QSL_RCVD)) == 'Y';
    c.manager.clear();
    if (r.has(QSL_VIA)) {
        c.manager = manager_call(value(QSL_VIA));
        if (c.manager == c.call) c.manager.clear();
    }

    std::string_view sent = value(QSL_SENT);
    char state = sent.empty() ? 'N' : sent.size() == 1 ? single_letter(sent) : '?';
    item.never = state == 'I';
    item.owes_card = state == 'N' || state == 'R' || state == 'Q';
    item.ok = true;
}

// Moves to the next "<"; false at the end of the file.
bool to_next_tag(ByteSource &source) {
    // A field usually follows straight on, or after a blank.
    if (source.want(2) >= 2) {
        if (source.data()[0] == '<') return true;
        if (source.data()[1] == '<') {
            source.advance(1);
            return true;
        }
    }
    for (;;) {
        std::size_t n = source.want(1);
        if (n == 0) return false;
        if (const void *lt = std::memchr(source.data(), '<', n)) {
            source.advance(std::size_t(static_cast<const char *>(lt) - source.data()));
            return true;
        }
        source.advance(n);
    }
}

// Moves past the next <EOR>; false when the file ends first.
bool past_record_end(ByteSource &source) {
    while (to_next_tag(source)) {
        std::size_t n = source.want(5);
        if (n >= 5 && ascii_equal_nocase(std::string_view(source.data(), 5), "<EOR>")) {
            source.advance(5);
            return true;
        }
        source.advance(1);
    }
    return false;
}

}  // namespace

AdifReader::AdifReader(ByteSource &source) : source_(source), record_(std::make_unique<AdifRecord>()) {}
AdifReader::~AdifReader() = default;

bool AdifReader::next(LogItem &item) {
    AdifRecord &record = *record_;
    record.clear();
    std::size_t tag_number = 0;  // tags so far in this record
    auto reject = [&](std::string reason) {
        item.number = ++number_;
        item.ok = false;
        item.contact = LoggedContact{};
        if (record.has(CALL)) take_call(trimmed(record.value(CALL)).substr(0, 15), item.contact.call);
        item.reason = std::move(reason);
        return true;
    };

    // The buffered bytes are walked with a local cursor, handed back to the
    // source only to refill or to leave: the copies into the record cannot
    // then make the compiler reload the source's position at every field.
    const char *base = source_.data(), *p = base;
    std::size_t avail = source_.available();
    auto step = [&](std::size_t n) {
        p += n;
        avail -= n;
    };
    auto sync = [&] {
        source_.advance(std::size_t(p - base));
        base = p;
    };
    auto refill = [&] {
        sync();
        avail = source_.want(TAG_MAX);
        base = p = source_.data();
    };

    for (;;) {
        if (avail < TAG_MAX) refill();
        // A field usually follows straight on, or after a blank or a line end.
        if (avail >= 3 && p[0] != '<' && (p[1] == '<' || p[2] == '<')) {
            step(p[1] == '<' ? 1 : 2);
            if (avail < TAG_MAX) refill();
        } else if (avail == 0 || p[0] != '<') {
            sync();
            if (!to_next_tag(source_)) {
                base = p = source_.data();
                avail = source_.available();
                // Fields after the last <EOR> are a record cut short.
                if (record.any) return reject("the last record has no <EOR>");
                return false;
            }
            avail = 0;
            refill();
        }
        std::size_t i = 1;
        int tag = avail >= 17 ? record.guessed_tag(p, tag_number, i) : -2;
        if (tag == -2) {
            while (i < avail && is_name_char(p[i])) ++i;
            if (i == 1 || i >= avail || (p[i] != ':' && p[i] != '>')) {
                step(1);  // a "<" in text outside the fields
                continue;
            }
            tag = tag_of(std::string_view(p + 1, i - 1), avail >= 17);
            if (avail >= 17) record.learn(p, tag_number, i - 1, tag);
        }
        ++tag_number;
        const std::string_view name(p + 1, i - 1);
        if (p[i] == '>') {
            bool eor = tag == EOR_TAG, eoh = tag == EOH_TAG;
            step(i + 1);
            if (eoh) {
                record.clear();  // what came before was the header
                tag_number = 0;
                header_seen_ = true;
            }
            if (!eor || !record.any) continue;
            sync();
            item.number = ++number_;
            make_item(record, item);
            return true;
        }
        // The usual tag, <NAME:LENGTH> or <NAME:LENGTH:TYPE>, read in one pass;
        // first the length of one or two digits and no type most fields have.
        std::size_t at = i + 1, length = 0;
        if (at + 2 < avail && is_digit(p[at]) && (p[at + 1] == '>' || (is_digit(p[at + 1]) && p[at + 2] == '>'))) {
            length = std::size_t(p[at] - '0');
            if (p[++at] != '>') length = length * 10 + std::size_t(p[at++] - '0');
        } else {
            const std::size_t digits_end = std::min(avail, i + 10);
            while (at < digits_end && is_digit(p[at])) length = length * 10 + std::size_t(p[at++] - '0');
            bool numeric = at > i + 1 && at - i <= 9;
            if (numeric && at < avail && p[at] == ':')
                while (++at < avail && p[at] != '>' && p[at] != '<') {
                }
            if (!numeric || at >= avail || p[at] != '>') {
                // A "<" in text, or a length that is not a number.
                std::size_t close = i + 1;
                while (close < avail && p[close] != '>' && p[close] != '<') ++close;
                if (close >= avail || p[close] != '>') {
                    step(1);
                    continue;
                }
                std::string_view length_and_type(p + i + 1, close - i - 1);
                record.any = true;
                std::string why = "<" + std::string(p + 1, i - 1) + "> has a non-numeric length '" +
                                  utf8_to_cp437(length_and_type.substr(0, length_and_type.find(':')).substr(0, 20)) + "'";
                step(close + 1);
                sync();
                past_record_end(source_);
                return reject(why);
            }
        }
        record.any = true;
        const int field = tag < FIELD_COUNT ? tag : -1;
        if (field >= 0) {
            const std::uint32_t bit = std::uint32_t(1) << field;
            record.cut = length > KEEP_MAX ? record.cut | bit : record.cut & ~bit;
            record.size[field] = 0;
        }
        const std::size_t value_at = at + 1;
        if (avail - value_at >= length) {
            // The value is in the buffer already: the common case.
            if (field >= 0) {
                record.size[field] = std::uint16_t(std::min(length, KEEP_MAX));
                // A short value as one fixed-size copy: the slot has room.
                if (length <= 16 && avail - value_at >= 16)
                    std::memcpy(record.text[field], p + value_at, 16);
                else
                    std::memcpy(record.text[field], p + value_at, record.size[field]);
            }
            step(value_at + length);
            continue;
        }
        // A value longer than what is buffered: read on for it.
        std::string field_name(name);
        step(value_at);
        sync();
        std::size_t left = length;
        while (left > 0) {
            std::size_t n = source_.want(std::min<std::size_t>(left, 1 << 16));
            if (n == 0) return reject("the length of <" + field_name + "> runs past the end of the file");
            n = std::min(n, left);
            if (field >= 0 && record.size[field] < KEEP_MAX) {
                std::size_t take = std::min(n, KEEP_MAX - record.size[field]);
                std::memcpy(record.text[field] + record.size[field], source_.data(), take);
                record.size[field] = std::uint16_t(record.size[field] + take);
            }
            source_.advance(n);
            left -= n;
        }
        base = p = source_.data();
        avail = source_.available();
    }
}

bool looks_like_adif(ByteSource &source) {
    std::size_t n = source.want(1 << 16);
    std::string_view head(source.data(), n);
    for (std::size_t at = head.find('<'); at != std::string_view::npos; at = head.find('<', at + 1)) {
        std::string_view tag = head.substr(at, 5);
        if (ascii_equal_nocase(tag, "<EOH>") || ascii_equal_nocase(tag, "<EOR>")) return true;
    }
    return false;
}

}  // namespace vorn
