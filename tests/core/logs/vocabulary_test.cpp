// The conversions of log values: characters, bands, frequencies, modes
// and reports.
#include <gtest/gtest.h>

#include "logs/logs.h"

namespace vorn {
namespace {

// Each accented letter's two UTF-8 bytes become one CP437 byte, é giving 0x82; characters CP437
// lacks, and bytes that are not valid UTF-8, become "?".
TEST(LogVocabulary, Utf8BecomesCodePage437) {
    const struct {
        const char *utf8;
        const char *cp437;
    } cases[] = {
        {"W1AW", "W1AW"},
        {"Jos\xC3\xA9 M\xC3\xBCller", "Jos\x82 M\x81ller"},  // é, ü
        {"Espa\xC3\xB1" "a", "Espa\xA4" "a"},                  // ñ
        {"\xE2\x82\xAC" "5", "?5"},                            // the euro sign is not in CP437
        {"a$b", "a?b"},                                        // the record's separator
        {"a\tb\x7F" "c", "a?b?c"},                             // control characters
        {"\xFF\xC3", "??"},                                    // not UTF-8
        {"\xC0\xAF", "??"},                                    // an overlong "/"
    };
    for (const auto &c : cases) EXPECT_EQ(utf8_to_cp437(c.utf8), c.cp437) << c.utf8;
}

// Matched case-blind; bands below 1 MHz keep a leading 0 and those from 1 GHz up end in G; an
// unknown or empty band gives empty text.
TEST(LogVocabulary, AdifBandsInTheBandTableStyle) {
    const struct {
        const char *band, *text;
    } cases[] = {
        {"2190m", "0.136"}, {"630m", "0.472"}, {"160m", "1.8"}, {"60m", "5.3"}, {"20m", "14"},
        {"20M", "14"},      {"4m", "70"},      {"2m", "144"},   {"70cm", "432"}, {"23cm", "1.2G"},
        {"3cm", "10G"},     {"1mm", "241G"},   {"11m", ""},     {"", ""},
    };
    for (const auto &c : cases) EXPECT_EQ(adif_band_text(c.band), c.text) << c.band;
}

// The cases hold at most three decimals, cut (14.0749 gives 14.074); longer text is cut to seven
// characters, as 10368.12 gives 10368.1 and 241000.5 gives 241000 with no trailing point; a comma,
// letters or a lone point give empty text.
TEST(LogVocabulary, FrequencyIsCutNotRounded) {
    const struct {
        const char *freq, *text;
    } cases[] = {
        {"14.07412", "14.074"}, {"14.0749", "14.074"}, {"7.074", "7.074"}, {"3.5", "3.5"},
        {"144.174", "144.174"}, {"1296.2", "1296.2"},  {"10368.12", "10368.1"}, {"14", "14"},
        {" 21.2 ", "21.2"},     {"241000.5", "241000"}, {"14,074", ""}, {"abc", ""}, {".", ""}, {"", ""},
    };
    for (const auto &c : cases) EXPECT_EQ(frequency_text(c.freq), c.text) << c.freq;
}

TEST(LogVocabulary, DigitsAreZeroToNineOnly) {
    // The bytes just outside "0".."9", and those with the top bit added,
    // in a first word, a last word, and texts of every length class.
    const struct {
        const char *text;
        bool digits;
    } cases[] = {
        {"20000101", true},          {"0123456789", true},          {"9999999999999999", true},
        {"2000010/", false},         {"2000:101", false},           {"\xB0" "0000101", false},
        {"200001\xB9" "1", false},   {"00000000000000\x7F" "0", false}, {"0000000000000000\xB5", false},
        {"1234", true},              {"12a4", false},               {"", false},
        {"235959", true},            {"23595/", false},             {"/35959", false},
        {"12345", true},             {"1234\xB9", false},           {"123", true},
        {"1:3", false},
    };
    for (const auto &c : cases) EXPECT_EQ(all_digits(c.text), c.digits) << c.text;
}

// A given submode names the mode (MFSK with FT4 gives FT4) save SSB's USB and LSB; ASCII letters
// are raised and OLIVIA is cut at the slash, while the CP437 bytes from í and é stay as they are.
TEST(LogVocabulary, ModeNames) {
    const struct {
        const char *mode, *submode, *name;
    } cases[] = {
        {"FT8", "", "FT8"},     {"ft8", "", "FT8"},          {"MFSK", "FT4", "FT4"}, {"MFSK", "JS8", "JS8"},
        {"PSK", "PSK31", "PSK31"}, {"SSB", "USB", "SSB"},    {"SSB", "LSB", "SSB"},  {"USB", "", "SSB"},
        {"CW", "", "CW"},       {"PKT", "", "PACKET"},       {"RTTY", "ASCI", "ASCII"},
        {"OLIVIA", "OLIVIA 16/1000", "OLIVIA 16"},           {"", "", ""},
        // Not plain ASCII: converted, raised and cut the same way.
        {"ol\xC3\xADvia 16/1000", "", "OL\xA1VIA 16"},       {"\xC3\xA9" "cho", "", "\x82" "CHO"},
    };
    for (const auto &c : cases) EXPECT_EQ(adif_mode_name(c.mode, c.submode), c.name) << c.mode << "/" << c.submode;
}

// 590 is three digits yet not RST, and -100 carries a sign yet is not decibels; both fall to
// DEFAULT.
TEST(LogVocabulary, ReportKinds) {
    const struct {
        const char *report;
        ReportKind kind;
    } cases[] = {
        {"59", ReportKind::RST},      {"599", ReportKind::RST},     {"579", ReportKind::RST},
        {"-10", ReportKind::DECIBEL}, {"+03", ReportKind::DECIBEL}, {"05", ReportKind::DECIBEL},
        {"0", ReportKind::DECIBEL},   {"-100", ReportKind::DEFAULT}, {"5NN", ReportKind::DEFAULT},
        {"", ReportKind::DEFAULT},    {"-", ReportKind::DEFAULT},   {"590", ReportKind::DEFAULT},
    };
    for (const auto &c : cases) EXPECT_EQ(classify_report(c.report), c.kind) << c.report;
}

// A leading "via" is dropped in any case and spacing and the call is raised; bureau, LoTW or
// several words give no call.
TEST(LogVocabulary, ManagerRoutes) {
    const struct {
        const char *route, *call;
    } cases[] = {
        {"M0OXO", "M0OXO"}, {"via m0oxo", "M0OXO"}, {"VIA  EA5GL", "EA5GL"}, {"W1XYZ/3", "W1XYZ/3"},
        {"BUREAU", ""},     {"LoTW", ""},           {"direct or bureau", ""}, {"", ""},
    };
    for (const auto &c : cases) EXPECT_EQ(manager_call(c.route), c.call) << c.route;
}

TEST(LogVocabulary, DuplicateIndexKeepsToItsMemoryBound) {
    DuplicateIndex index;
    // Keys are i times a fixed odd constant, which is one-to-one modulo 2^64, so all 100000 are
    // distinct and each first insert returns true.
    for (std::uint64_t i = 0; i < 100000; ++i) EXPECT_TRUE(index.insert(i * 0x9E3779B97F4A7C15ULL));
    for (std::uint64_t i = 0; i < 100000; ++i) EXPECT_FALSE(index.insert(i * 0x9E3779B97F4A7C15ULL));
    EXPECT_EQ(index.size(), 100000u);
    // The memory bound: at most 32 bytes per stored key.
    EXPECT_LE(index.bytes(), 32u * index.size());
}

}  // namespace
}  // namespace vorn
