// One contact from a log on its way to a label: characters, bands, modes,
// reports, and the composition through the entry form's own composer.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/cp437.h"
#include "labels/labels.h"
#include "logs/logs.h"

namespace vorn {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Per byte: whether it goes on a label as it is (printable ASCII without
// the "$"; nearly all log text is, and needs no conversion), and its upper
// case. Tables, as every character of a call and a mode passes both.
struct CharTables {
    bool plain[256] = {};
    char upper[256] = {};
    constexpr CharTables() {
        for (int c = 0; c < 256; ++c) {
            plain[c] = c >= 0x20 && c < 0x7F && c != '$';
            upper[c] = char(ascii_upper(c));
        }
    }
};
constexpr CharTables char_tables;

char upper(char c) { return char_tables.upper[static_cast<unsigned char>(c)]; }
bool plain_char(char c) { return char_tables.plain[static_cast<unsigned char>(c)]; }
bool plain_ascii(std::string_view text) {
    bool plain = true;
    for (char c : text) plain &= plain_char(c);
    return plain;
}

// Short plain text raised to upper case into `raised` (room for 16) in the
// one pass; false when the text is longer or not plain.
bool raise_plain(std::string_view text, char *raised) {
    if (text.size() > 16) return false;
    bool plain = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        plain &= plain_char(text[i]);
        raised[i] = upper(text[i]);
    }
    return plain;
}

// The code point of one UTF-8 sequence at `text`, and its length in `used`;
// -1 for a byte that does not start a well-formed sequence.
long decode_utf8(std::string_view text, std::size_t &used) {
    unsigned char c = static_cast<unsigned char>(text[0]);
    used = 1;
    if (c < 0x80) return c;
    int extra = c >= 0xF0 && c < 0xF5 ? 3 : c >= 0xE0 ? 2 : c >= 0xC2 && c < 0xE0 ? 1 : -1;
    if (extra < 0 || text.size() < std::size_t(extra) + 1) return -1;
    long code = c & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) {
        unsigned char next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80) return -1;
        code = (code << 6) | (next & 0x3F);
    }
    // Overlong forms and surrogates are not characters.
    static const long lowest[] = {0, 0x80, 0x800, 0x10000};
    if (code < lowest[extra] || (code >= 0xD800 && code < 0xE000) || code > 0x10FFFF) return -1;
    used = std::size_t(extra) + 1;
    return code;
}

// ADIF bands from 2190m to 1mm as the band table writes them: MHz for the
// lower bands, the G words for the microwaves.
struct AdifBand {
    const char *band;
    const char *text;
};
const AdifBand adif_bands[] = {
    {"2190m", "0.136"}, {"630m", "0.472"}, {"560m", "0.501"}, {"160m", "1.8"},  {"80m", "3.5"},
    {"60m", "5.3"},     {"40m", "7"},      {"30m", "10"},     {"20m", "14"},    {"17m", "18"},
    {"15m", "21"},      {"12m", "24"},     {"10m", "28"},     {"8m", "40"},     {"6m", "50"},
    {"5m", "54"},       {"4m", "70"},      {"2m", "144"},     {"1.25m", "222"}, {"70cm", "432"},
    {"33cm", "903"},    {"23cm", "1.2G"},  {"13cm", "2.3G"},  {"9cm", "3.4G"},  {"6cm", "5.7G"},
    {"3cm", "10G"},     {"1.25cm", "24G"}, {"6mm", "48G"},    {"4mm", "76G"},   {"2.5mm", "122G"},
    {"2mm", "134G"},    {"1mm", "241G"},
};

// Names that logs spell otherwise than the mode table does.
struct ModeAlias {
    std::string_view log_name;
    const char *name;
};
constexpr ModeAlias mode_aliases[] = {{"USB", "SSB"}, {"LSB", "SSB"}, {"PKT", "PACKET"}, {"ASCI", "ASCII"},
                                      {"AMTORFEC", "AMTOR"}};
// The first characters of the aliases: most modes start otherwise and
// need no look at the list.
struct AliasFirsts {
    bool first[256] = {};
    constexpr AliasFirsts() {
        for (const ModeAlias &alias : mode_aliases) first[static_cast<unsigned char>(alias.log_name[0])] = true;
    }
};
constexpr AliasFirsts alias_firsts;

// The code for a mode name on a label: the mode table's own code when it
// has the name, SATELLITE's for another satellite, else a code outside the
// table (a tone figure like CW's; the report is put right afterwards).
char mode_code_for(const LoggedContact &contact) {
    static_assert(MODE_COUNT <= 32);
    // The names by first character, a bit a name: only the few with the
    // mode's first character are compared.
    struct Names {
        std::array<std::string_view, MODE_COUNT> name;
        std::array<std::uint32_t, 256> by_first{};
    };
    static const Names names = [] {
        Names n;
        for (int i = 0; i < MODE_COUNT; ++i) {
            n.name[std::size_t(i)] = mode_table[i].name;
            n.by_first[static_cast<unsigned char>(mode_table[i].name[0])] |= std::uint32_t(1) << i;
        }
        return n;
    }();
    if (!contact.mode.empty())
        for (std::uint32_t set = names.by_first[static_cast<unsigned char>(contact.mode[0])]; set; set &= set - 1) {
            const int i = std::countr_zero(set);
            if (names.name[std::size_t(i)] == contact.mode) return mode_table[i].code;
        }
    return contact.satellite ? 'E' : 'X';
}

// Copies `text` into a blank-padded field of `width` characters. The
// blanks go first over the whole (fixed) width, in a few stores.
void fill_field(char *field, std::string_view text, std::size_t width) {
    std::memset(field, ' ', width);
    std::memcpy(field, text.data(), std::min(text.size(), width));
    field[width] = '\0';
}

// Whether a label already says `report` as logged: the form writes the two
// report digits and then its tone figure (one or none).
bool form_wrote(const std::string &report) {
    const std::size_t tone = tone_digit[0] != '\0';
    return report.size() == 2 + tone && report[0] == qso.rst[0] && report[1] == qso.rst[1] &&
           (tone == 0 || report[2] == tone_digit[0]);
}

// `value` (0 to 99: every part of a checked date and time is) as two
// digits, from a table of the hundred pairs.
void two_digits(char *field, int value) {
    static constexpr auto pairs = [] {
        std::array<char, 200> text{};
        for (int i = 0; i < 100; ++i) {
            text[std::size_t(2 * i)] = char('0' + i / 10);
            text[std::size_t(2 * i + 1)] = char('0' + i % 10);
        }
        return text;
    }();
    std::memcpy(field, pairs.data() + 2 * value, 2);
    field[2] = '\0';
}

// The widest line the print layouts already carry (a listener's line 2):
// a manager's line 4 is cut there.
constexpr std::size_t WIDEST_LINE = 59;

// Rewrites the report at the end of a two-way label's line 3.
void put_report(std::string &record, const std::string &report) {
    static const char lead[] = "Your signal was ";
    std::size_t at = record.find(lead);
    if (at == std::string::npos) return;
    at += sizeof lead - 1;
    std::size_t end = record.find('$', at);
    record.replace(at, end - at, report);
}

// A manager's label: line 4 names the station the card is for.
void put_manager_line(std::string &record, const std::string &station) {
    std::size_t start = 0;
    for (int field = 0; field < 4 && start != std::string::npos; ++field) {
        start = record.find('$', start);
        if (start != std::string::npos) ++start;
    }
    if (start == std::string::npos) return;
    std::size_t qsl = record.find(" QSL", start);
    std::size_t end = record.find('$', start);
    if (qsl == std::string::npos || qsl > end) return;
    const std::string named = " for " + station;
    record.insert(qsl + 4, named);
    end = record.find('$', start);
    if (end - start <= WIDEST_LINE) return;
    // Too long with the user's own text: cut that at a word.
    std::size_t keep = start + WIDEST_LINE;
    std::size_t own_text = qsl + 4 + named.size();
    std::size_t blank = record.rfind(' ', keep);
    if (blank != std::string::npos && blank >= own_text) keep = blank;
    while (keep > own_text && record[keep - 1] == ' ') --keep;
    record.erase(keep, end - keep);
}

}  // namespace

void utf8_to_cp437(std::string_view text, std::string &out) {
    if (plain_ascii(text)) {
        set_text(out, text);
        return;
    }
    out.clear();
    out.reserve(text.size());
    while (!text.empty()) {
        std::size_t used;
        long code = decode_utf8(text, used);
        text.remove_prefix(used);
        if (code >= 0x20 && code < 0x7F && code != '$') {
            out += char(code);
        } else if (code >= 0xA0) {
            int ch = unicode_to_cp437_high(char32_t(code));
            out += ch >= 0 ? char(ch) : '?';
        } else {
            out += '?';
        }
    }
}

std::string utf8_to_cp437(std::string_view text) {
    std::string out;
    utf8_to_cp437(text, out);
    return out;
}

bool date_exists(int year, int month, int day) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1930 || year > 2099 || month < 1 || month > 12 || day < 1) return false;
    bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    return day <= days[month - 1] + (month == 2 && leap ? 1 : 0);
}

std::string take_call(std::string_view raw, std::string &call) {
    while (!raw.empty() && (raw.front() == ' ' || raw.front() == '\t')) raw.remove_prefix(1);
    while (!raw.empty() && (raw.back() == ' ' || raw.back() == '\t')) raw.remove_suffix(1);
    // A call is nearly always short plain ASCII: raised on the way into
    // the string.
    char raised[16];
    if (raise_plain(raw, raised)) {
        set_text(call, std::string_view(raised, raw.size()));
    } else {
        utf8_to_cp437(raw, call);
        for (char &c : call) c = upper(c);
    }
    // A tab is not plain and converts to "?": only a blank is left to find.
    const bool blank = call.find(' ') != std::string::npos;
    if (call.empty()) return "no call sign";
    if (call.size() > 15) return "call sign " + call + " is longer than 15 characters";
    if (blank) return "call sign '" + call + "' holds a blank";
    return "";
}

std::string manager_call(std::string_view route) {
    std::string call;
    take_call(route, call);  // for its conversion only: a route may say "via"
    if (call.rfind("VIA ", 0) == 0) call.erase(0, call.find_first_not_of(' ', 4));
    bool letter = false, digit = false;
    for (char c : call) {
        if (is_digit(c)) {
            digit = true;
        } else if (c >= 'A' && c <= 'Z') {
            letter = true;
        } else if (c != '/') {
            return "";
        }
    }
    return letter && digit && call.size() >= 3 && call.size() <= 15 ? call : "";
}

std::string adif_band_text(std::string_view band) {
    while (!band.empty() && band.front() == ' ') band.remove_prefix(1);
    while (!band.empty() && band.back() == ' ') band.remove_suffix(1);
    for (const AdifBand &entry : adif_bands)
        if (ascii_equal_nocase(band, entry.band)) return entry.text;
    return "";
}

void frequency_text(std::string_view mhz, std::string &text) {
    while (!mhz.empty() && mhz.front() == ' ') mhz.remove_prefix(1);
    while (!mhz.empty() && mhz.back() == ' ') mhz.remove_suffix(1);
    // Digits and at most one point, found without a branch on where the
    // point stands: it stands elsewhere from one contact to the next. (The
    // last point found is the point: with two the text is refused anyway.)
    std::size_t point = mhz.size(), points = 0;
    bool plain = true;
    for (std::size_t i = 0; i < mhz.size(); ++i) {
        const bool dot = mhz[i] == '.';
        plain &= dot || is_digit(mhz[i]);
        point = dot ? i : point;
        points += dot;
    }
    if (!plain || points > 1 || points == mhz.size()) {
        text.clear();
        return;
    }
    // Three decimals at most, seven characters at most, no point last.
    std::size_t n = std::min(std::min(mhz.size(), point + 4), std::size_t(7));
    if (mhz[n - 1] == '.') --n;
    set_text(text, mhz.substr(0, n));
}

std::string frequency_text(std::string_view mhz) {
    std::string text;
    frequency_text(mhz, text);
    return text;
}

void adif_mode_name(std::string_view mode, std::string_view submode, std::string &out) {
    mode = trimmed(mode);
    submode = trimmed(submode);
    // A mode with a submode is a family (MFSK: FT4, JS8; PSK: PSK31); SSB's
    // submodes are only its sidebands.
    std::string_view chosen = !submode.empty() && !ascii_equal_nocase(mode, "SSB") ? submode : mode;
    // A mode is nearly always a short plain ASCII name, raised in place;
    // another is converted and raised in `out` itself.
    char raised[16];
    const bool plain = raise_plain(chosen, raised);
    if (!plain) {
        utf8_to_cp437(chosen, out);
        for (char &c : out) c = upper(c);
    }
    const std::string_view name = plain ? std::string_view(raised, chosen.size()) : std::string_view(out);
    if (!name.empty() && alias_firsts.first[static_cast<unsigned char>(name[0])])
        for (const ModeAlias &alias : mode_aliases)  // no alias names another
            if (name == alias.log_name) {
                set_text(out, alias.name);
                return;
            }
    if (plain)
        set_text(out, name.substr(0, 9));
    else if (out.size() > 9)
        out.resize(9);
}

std::string adif_mode_name(std::string_view mode, std::string_view submode) {
    std::string out;
    adif_mode_name(mode, submode, out);
    return out;
}

ReportKind classify_report(std::string_view text) {
    std::size_t n = text.size();
    if ((n == 2 || n == 3) && text[0] >= '1' && text[0] <= '5' && text[1] >= '1' && text[1] <= '9' &&
        (n == 2 || (text[2] >= '1' && text[2] <= '9')))
        return ReportKind::RST;
    std::size_t digits = n > 0 && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    if (n - digits < 1 || n - digits > 2) return ReportKind::DEFAULT;
    for (std::size_t i = digits; i < n; ++i)
        if (!is_digit(text[i])) return ReportKind::DEFAULT;
    return ReportKind::DECIBEL;
}

void compose_logged_contact(const LoggedContact &contact) {
    const bool by_manager = !contact.manager.empty();
    fill_field(qso.call_sign, by_manager ? contact.manager : contact.call, 15);
    fill_field(qso.mhz, contact.mhz, 7);
    qso.mode_letter[0] = mode_code_for(contact);
    qso.mode_letter[1] = '\0';
    const std::size_t mode_size = std::min(contact.mode.size(), sizeof qso.mode_name - 1);
    std::memcpy(qso.mode_name, contact.mode.data(), mode_size);
    qso.mode_name[mode_size] = '\0';
    if (contact.report_kind == ReportKind::RST) {
        fill_field(qso.rst, contact.report, 2);
    } else {
        std::strcpy(qso.rst, "59");
    }
    two_digits(qso.time_utc, contact.hour);
    two_digits(qso.time_utc + 2, contact.minute);
    two_digits(qso.day, contact.day);
    two_digits(qso.month, contact.month);
    qso.month_number = short(contact.month);
    two_digits(qso.year, contact.year / 100);
    two_digits(qso.year + 2, contact.year % 100);
    std::strcpy(qso.qsl, contact.thanks ? "T" : "P");
    std::strcpy(qso.swl, contact.listener ? "Y" : "N");
    compose_label();

    // What the form's two-digit report and tone figure cannot say.
    std::string report;
    if (!contact.listener && contact.report_kind == ReportKind::RST && !form_wrote(contact.report))
        report = "RS(T) " + contact.report;
    if (!contact.listener && contact.report_kind == ReportKind::DECIBEL) report = contact.report + " dB";
    if (report.empty() && !by_manager) return;

    std::string record = record_buffer;
    if (!report.empty()) put_report(record, report);
    if (by_manager) put_manager_line(record, contact.call);
    std::snprintf(record_buffer, RECORD_BUFFER_SIZE, "%s", record.c_str());
}

}  // namespace vorn
