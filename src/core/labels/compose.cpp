// The current contact, the vocabulary tables and the composition of one
// label record with its call-sign sort key.
#include <cstring>
#include <string.h>

#include "config/config.h"
#include "labels/labels.h"
#include "platform/fixed_text.h"

namespace vorn {

LabelState label_state;

const ModeEntry mode_table[MODE_COUNT] = {
    {'A', "AMTOR"},  {'I', "ASCII"},    {'B', "BAUDOT"},   {'L', "CLOVER"}, {'C', "CW"},    {'F', "FM"},
    {'O', "OSCAR"},  {'P', "PACKET"},   {'T', "PACTOR"},   {'R', "RTTY"},   {'E', "SATELLITE"},
    {'S', "SSB"},    {'V', "SSTV"},     {'1', "AO-10"},    {'2', "RS-10/11"}, {'3', "UO-11"},
    {'4', "FO-12"},  {'5', "RS-12/13"}, {'6', "AO-13"},    {'7', "UO-14"},  {'8', "UO-15"},
    {'9', "AO-16"},  {'=', "DO-17"},    {'+', "WO-18"},    {'-', "LO-19"},  {'(', "FO-20"},
    {')', "AO-21"},  {'[', "UO-22"},    {']', "KO-23"},
};

const BandEntry band_table[BAND_COUNT] = {
    {"160", "1.8"}, {"80 ", "3.5"}, {"75 ", "3.8"}, {"40 ", "7"},    {"30 ", "10"},   {"20 ", "14"},
    {"17 ", "18"},  {"15 ", "21"},  {"12 ", "24"},  {"10 ", "28"},   {"6  ", "50"},   {"2  ", "144"},
    {"222", "222"}, {"432", "432"}, {"903", "903"}, {"1.2", "1.2G"}, {"2.3", "2.3G"}, {"3.4", "3.4G"},
    {"5.7", "5.7G"}, {"10G", "10G"}, {"24G", "24G"}, {"48G", "48G"}, {"SAT", "SAT"}, {"NOV", "28"},
    {"PKT", "144"}, {"50 ", "50"},  {"144", "144"}, {"220", "222"},
};

const char *const accepted_band_words[BAND_WORD_COUNT] = {"1.2G", "2.3G", "3.4G", "5.7G",
                                                          "10G",  "24G",  "48G",  "SAT"};

const MhzRange mhz_ranges[MHZ_RANGE_COUNT] = {
    {1.8f, 2.0f},     {3.5f, 4.0f},      {7.0f, 7.3f},     {10.1f, 10.15f},  {14.0f, 14.35f},
    {18.068f, 18.168f}, {21.0f, 21.45f}, {24.89f, 24.99f}, {28.0f, 29.7f},   {50.0f, 54.0f},
    {144.0f, 148.0f}, {222.0f, 225.0f},  {420.0f, 450.0f}, {902.0f, 928.0f},
};

namespace {

bool is_letter(char c) { return c >= 'A' && c <= 'Z'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A user line as it goes on the label: cut at its first line feed and
// without trailing blanks, but never shorter than its first character.
void prepare_user_line(const char *line, int width, char *out) {
    std::memcpy(out, line, width);
    out[width] = '\0';
    replace_char(out, '\n', '\0');
    for (int i = width; i > 0; --i) {
        if (out[i] == '\0' || out[i] == '\n') continue;
        if (out[i] != ' ') break;
        out[i] = '\0';
    }
}

// A user line prepared once and kept while the configured line stays the
// same: an import composes a label per contact with the same two lines.
struct UserLine {
    char raw[USER_BOTTOM_WIDTH];
    char text[USER_BOTTOM_WIDTH + 1];
    std::size_t length = 0;
    bool ready = false;

    const UserLine &get(const char *line, int width) {
        if (!ready || std::memcmp(raw, line, width) != 0) {
            std::memcpy(raw, line, width);
            prepare_user_line(line, width, text);
            length = std::strlen(text);
            ready = true;
        }
        return *this;
    }
};
UserLine prepared_line4, prepared_bottom;

// The record under construction in record_buffer.
struct RecordText {
    char *end;
    void put(const char *text, std::size_t length) {
        std::memcpy(end, text, length);
        end += length;
    }
    void put(const char *text) { put(text, std::strlen(text)); }
    // A fixed-width field: at most `width` characters, fewer at a terminator.
    void field(const char *text, std::size_t width) { put(text, strnlen(text, width)); }
};

}  // namespace

void make_sort_key() {
    char c[16];  // c[1]..c[15] as the call sign's positions, c[0] unused
    c[0] = ' ';
    for (int i = 0; i < 15; ++i) c[i + 1] = qso.call_sign[i] == '\0' ? ' ' : qso.call_sign[i];

    // The key's positions 1..7 as label_header[0..6], named as counted.
    auto k = [](int position) -> char & { return label_header[position - 1]; };
    std::memset(label_header, ' ', 24);
    label_header[24] = '\0';
    std::memcpy(label_header + 8, c + 1, 15);
    label_header[7] = '$';

    if (is_digit(c[1]) && is_digit(c[3])) {
        k(1) = '3';
    } else if ((c[1] == 'A' && c[2] >= 'A' && c[2] <= 'L') || c[1] == 'K' || c[1] == 'N' || c[1] == 'W') {
        k(1) = '1';
        if (is_letter(c[2])) {
            std::memcpy(&k(2), c + 3, 4);
            if (c[5] == ' ') k(5) = ' ';
            k(6) = c[1];
            k(7) = c[2];
        } else {
            std::memcpy(&k(2), c + 2, 4);
            k(7) = c[1];
        }
        if (k(2) == '0') k(2) = 'A';
    } else {
        k(1) = '2';
        k(2) = c[1];
        if (is_digit(c[2]) && is_digit(c[3])) {
            k(3) = 'Z';
            k(4) = 'Z';
        } else {
            if (k(2) == 'R') k(2) = 'U';
            if (is_letter(c[2])) {
                k(3) = k(2) == 'U' ? ' ' : c[2];
                std::memcpy(&k(4), c + 3, 4);
                if (k(2) == 'J' && k(3) >= 'A' && k(3) <= 'S') k(3) = k(5) = k(6) = k(7) = ' ';
            } else {
                std::memcpy(&k(4), c + 2, 4);
            }
            if (k(4) == '0') k(4) = 'A';
        }
    }
    trim_right(label_header);
}

void expand_two_digit_year(const char two[2], char out[5]) {
    const char *century = "19";
    if (is_digit(two[0]) && is_digit(two[1]) && (two[0] - '0') * 10 + (two[1] - '0') < 45) century = "20";
    out[0] = century[0];
    out[1] = century[1];
    out[2] = two[0];
    out[3] = two[1];
    out[4] = '\0';
}

void compose_label() {
    std::memset(record_buffer, ' ', RECORD_BUFFER_SIZE);
    record_buffer[RECORD_BUFFER_SIZE] = '\0';
    make_sort_key();

    qso.mhz[sizeof qso.mhz - 1] = '\0';
    trim_left(qso.mhz);
    trim_right(qso.mhz);
    if (qso.mode_letter[0] == 'S' && std::strcmp(qso.mhz, "3.5") == 0) std::strcpy(qso.mhz, "3.8");

    const bool no_tone = qso.mode_letter[0] == 'F' || qso.mode_letter[0] == 'S';
    std::strcpy(tone_digit, no_tone ? "" : "9");
    const char *qsl_word = qso.qsl[0] == 'P' ? "Please" : "Thanks";
    if (qso.day[0] == ' ') qso.day[0] = '0';
    const char *month_text = month_name(qso.month_number);

    const UserLine &line4 = prepared_line4.get(user_line4, USER_LINE4_WIDTH);
    const UserLine &bottom = prepared_bottom.get(user_bottom_line, USER_BOTTOM_WIDTH);

    char unit_word[4] = "MHz";
    std::memcpy(band_text, qso.mhz, std::strlen(qso.mhz) + 1);
    if (char *g = std::strchr(band_text, 'G')) {
        *g = '\0';
        unit_word[0] = 'G';
    }
    // "Sat" in any case, by the ASCII rules whatever the locale.
    if (ascii_upper(band_text[0]) == 'S' && ascii_upper(band_text[1]) == 'A' && ascii_upper(band_text[2]) == 'T') {
        std::strcpy(band_text, "Satellite");
    } else {
        std::strcat(band_text, " ");
        std::strcat(band_text, unit_word);
    }

    // The record is put together field by field: an import composes one per
    // contact, and formatted printing was most of its cost. The fields are
    // fixed-width, so each is taken up to its width or its terminator,
    // whichever comes first. The longest record (header 24, band text 15,
    // mode 9, month 4, both user lines full) is 243 characters with its line
    // feed, well inside record_buffer.
    RecordText out{record_buffer};
    auto put_date = [&out, month_text] {
        out.field(qso.day, 2);
        out.put("-");
        out.put(month_text);
        out.put("-");
        out.field(qso.year, 4);
    };
    out.put(label_header);
    if (qso.swl[0] == 'N') {
        out.put("$Thanks for the FB 2-way ");
        out.put(band_text);
        out.put(" ");
        out.field(qso.mode_name, 9);
        out.put(" contact of$");
        put_date();
        out.put(" at ");
        out.field(qso.time_utc, 4);
        out.put(" UTC.  Your signal was RS(T) ");
        out.field(qso.rst, 2);
        out.put(tone_digit);
    } else {
        out.put("$Thanks for the ");
        out.put(band_text);
        out.put(" ");
        out.field(qso.mode_name, 9);
        out.put(" report of ");
        put_date();
        out.put("$at ");
        out.field(qso.time_utc, 4);
        out.put(" UTC.  I was very happy to hear from you!");
    }
    out.put("$");
    out.put(qsl_word);
    out.put(" QSL");
    out.put(line4.text, line4.length);
    out.put("$");
    out.put(bottom.text, bottom.length);
    out.put("\n");
    *out.end = '\0';
}

}  // namespace vorn
