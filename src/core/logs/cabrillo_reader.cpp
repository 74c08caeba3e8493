// The Cabrillo reader: the header's own call, then one contact per QSO:
// line, split by its field count since the sent and the received exchange
// have the same number of fields.
#include <cstring>

#include "logs/logs.h"

namespace vorn {

namespace {

// Longer lines are cut: no real QSO: line comes near.
constexpr std::size_t LONGEST_LINE = 1024;

std::vector<std::string_view> split_fields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && is_blank(line[i])) ++i;
        std::size_t start = i;
        while (i < line.size() && !is_blank(line[i])) ++i;
        if (i > start) fields.push_back(line.substr(start, i - start));
    }
    return fields;
}

// A station's call and the same call with a portable or prefix part
// ("DL1ABC" and "DL1ABC/P") are one station.
bool same_station(std::string_view a, std::string_view b) {
    if (ascii_equal_nocase(a, b)) return true;
    auto has_part = [](std::string_view whole, std::string_view part) {
        std::size_t start = 0;
        while (start <= whole.size()) {
            std::size_t end = whole.find('/', start);
            if (end == std::string_view::npos) end = whole.size();
            if (ascii_equal_nocase(whole.substr(start, end - start), part)) return true;
            start = end + 1;
        }
        return false;
    };
    return has_part(a, b) || has_part(b, a);
}

// The band designators of Cabrillo above 30 MHz, as the band table writes
// the bands.
struct Designator {
    const char *cabrillo;
    const char *text;
};
const Designator designators[] = {
    {"50", "50"},    {"70", "70"},   {"144", "144"}, {"222", "222"}, {"432", "432"},   {"902", "903"},
    {"1.2G", "1.2G"}, {"2.3G", "2.3G"}, {"3.4G", "3.4G"}, {"5.7G", "5.7G"}, {"10G", "10G"}, {"24G", "24G"},
    {"47G", "48G"},  {"75G", "76G"}, {"122G", "122G"}, {"134G", "134G"}, {"241G", "241G"},
};

// A frequency in kHz ("14025") or a band designator as the MHz text.
std::string cabrillo_band_text(std::string_view frequency) {
    for (const Designator &d : designators)
        if (ascii_equal_nocase(frequency, d.cabrillo)) return d.text;
    std::size_t dot = frequency.find('.');
    std::string_view khz = frequency.substr(0, dot);
    std::string_view fraction = dot == std::string_view::npos ? std::string_view() : frequency.substr(dot + 1);
    if (!all_digits(khz) || (!fraction.empty() && !all_digits(fraction))) return "";
    std::string digits(khz);
    if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
    std::size_t point = digits.size() - 3;
    return frequency_text(digits.substr(0, point) + "." + digits.substr(point));
}

// An exchange field that is a signal report: RS for phone, RST with its
// usual tone figure 9 otherwise. Serial numbers look alike ("123"), so
// both sides of the exchange must hold one.
bool is_report(std::string_view field, bool phone) {
    if (classify_report(field) != ReportKind::RST) return false;
    return phone ? field.size() == 2 : field.size() == 3 && field[2] == '9';
}

struct CabrilloMode {
    const char *cabrillo;
    const char *name;
};
const CabrilloMode cabrillo_modes[] = {{"CW", "CW"}, {"PH", "SSB"}, {"FM", "FM"}, {"RY", "RTTY"}, {"DG", "DIGI"}};

}  // namespace

bool CabrilloReader::read_line(std::string &line) {
    line.clear();
    bool any = false;
    for (;;) {
        std::size_t n = source_.want(1);
        if (n == 0) return any;
        any = true;
        const char *p = source_.data();
        const void *lf = std::memchr(p, '\n', n);
        std::size_t take = lf ? std::size_t(static_cast<const char *>(lf) - p) : n;
        if (line.size() < LONGEST_LINE) line.append(p, std::min(take, LONGEST_LINE - line.size()));
        source_.advance(lf ? take + 1 : take);
        if (lf) return true;
    }
}

bool CabrilloReader::next(LogItem &item) {
    std::string line;
    while (!ended_ && read_line(line)) {
        ++number_;
        std::string_view text = trimmed(line);
        if (starts_with_nocase(text, "END-OF-LOG:")) {
            ended_ = true;
            break;
        }
        if (starts_with_nocase(text, "CONTEST:")) {
            // Sweepstakes starts its exchange with a serial number, which
            // can look like a report ("129").
            std::string_view contest = trimmed(text.substr(8));
            serial_first_ = starts_with_nocase(contest, "ARRL-SS-");
            continue;
        }
        if (starts_with_nocase(text, "CALLSIGN:")) {
            own_call_ = std::string(trimmed(text.substr(9)));
            continue;
        }
        if (!starts_with_nocase(text, "QSO:")) continue;  // the header, X-QSO: and the rest

        item = LogItem{};
        item.number = number_;
        std::vector<std::string_view> fields = split_fields(text.substr(4));
        // frequency, mode, date, time, then the sent call and exchange, the
        // received call and exchange, and perhaps a transmitter id.
        if (fields.size() < 6) {
            item.reason = "too few fields for a QSO: line";
            return true;
        }
        std::size_t rest = fields.size() - 4;
        std::size_t exchange = rest % 2 == 0 ? (rest - 2) / 2 : (rest - 3) / 2;
        std::string_view sent_call = fields[4];
        std::string_view received_call = fields[5 + exchange];
        LoggedContact &c = item.contact;
        if (std::string why = take_call(received_call, c.call); !why.empty()) {
            item.reason = why;
            return true;
        }
        if (!own_call_.empty() && !same_station(sent_call, own_call_)) {
            item.reason = "the sent call " + utf8_to_cp437(sent_call.substr(0, 15)) + " is not the log's CALLSIGN: " +
                          utf8_to_cp437(std::string_view(own_call_).substr(0, 15));
            return true;
        }
        c.mhz = cabrillo_band_text(fields[0]);
        if (c.mhz.empty()) {
            item.reason = "frequency '" + utf8_to_cp437(fields[0].substr(0, 20)) + "' is not kHz or a band";
            return true;
        }
        for (const CabrilloMode &mode : cabrillo_modes)
            if (ascii_equal_nocase(fields[1], mode.cabrillo)) c.mode = mode.name;
        if (c.mode.empty()) {
            item.reason = "mode '" + utf8_to_cp437(fields[1].substr(0, 20)) + "' is not CW, PH, FM, RY or DG";
            return true;
        }
        std::string_view date = fields[2], time = fields[3];
        if (date.size() != 10 || date[4] != '-' || date[7] != '-' || !all_digits(date.substr(0, 4)) ||
            !all_digits(date.substr(5, 2)) || !all_digits(date.substr(8, 2)) ||
            !date_exists(number_of(date.substr(0, 4)), number_of(date.substr(5, 2)), number_of(date.substr(8, 2)))) {
            item.reason = "date '" + utf8_to_cp437(date.substr(0, 20)) + "' is not a yyyy-mm-dd that exists";
            return true;
        }
        if (time.size() != 4 || !all_digits(time) || number_of(time.substr(0, 2)) > 23 ||
            number_of(time.substr(2, 2)) > 59) {
            item.reason = "time '" + utf8_to_cp437(time.substr(0, 20)) + "' is not hhmm";
            return true;
        }
        c.year = number_of(date.substr(0, 4));
        c.month = number_of(date.substr(5, 2));
        c.day = number_of(date.substr(8, 2));
        c.hour = number_of(time.substr(0, 2));
        c.minute = number_of(time.substr(2, 2));
        // The sent RST when the exchange starts with one, else the usual.
        c.report_kind = ReportKind::RST;
        const bool phone = c.mode == "SSB" || c.mode == "FM";
        if (exchange > 0 && !serial_first_ && is_report(fields[5], phone) && is_report(fields[6 + exchange], phone)) {
            c.report = std::string(fields[5]);
        } else {
            c.report = c.mode == "CW" ? "599" : "59";
        }
        item.ok = true;
        return true;
    }
    return false;
}

bool looks_like_cabrillo(ByteSource &source) {
    std::size_t n = source.want(4096);
    std::string_view head(source.data(), n);
    if (head.substr(0, 3) == "\xEF\xBB\xBF") head.remove_prefix(3);
    return starts_with_nocase(trimmed(head), "START-OF-LOG:");
}

}  // namespace vorn
