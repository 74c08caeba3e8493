// ADIF logs as logging programs export them, into labels: which records
// make labels, what the labels say, bad input, and duplicates.
#include <cstring>
#include <random>

#include "log_fixture.h"

namespace vorn::test {
namespace {

class AdifImportTest : public LogTest {
protected:
    // The user's lines as the settings block holds them by default.
    std::string line4_text() const {
        std::string text(user_line4, USER_LINE4_WIDTH);
        while (text.size() > 1 && text.back() == ' ') text.pop_back();
        return text;
    }
};

TEST_F(AdifImportTest, DesktopLoggerExportMakesTheLabelsOfTheContactsOwingACard) {
    Result result = import("desklog_export.adi", fixture("desklog_export.adi"));
    EXPECT_EQ(result.messages, "");
    EXPECT_EQ(result.counts.read, 9);
    EXPECT_EQ(result.counts.saved, 7);
    EXPECT_EQ(result.counts.skipped, 2);  // QSL_SENT Y and I
    EXPECT_EQ(result.counts.rejected, 0);
    EXPECT_EQ(result.counts.duplicates, 0);

    const std::string please = "Please QSL" + line4_text(), thanks = "Thanks QSL" + line4_text();
    struct Expected {
        const char *call;
        const char *key, *line2, *line3;
        std::string line4;
    } expected[] = {
        // FT8 with a report in dB, after a name whose length counts UTF-8 bytes
        {"DL1ABC", "2DL1ABC", "Thanks for the FB 2-way 14.074 MHz FT8 contact of",
         "15-Mar-2024 at 1345 UTC.  Your signal was -10 dB", please},
        // MFSK's FT4, after a comment holding "<eor>" inside its length
        {"JA1XYZ", "2J 1   ", "Thanks for the FB 2-way 21.140 MHz FT4 contact of",
         "16-Mar-2024 at 0801 UTC.  Your signal was +03 dB", please},
        {"W1AW", "11AW  W", "Thanks for the FB 2-way 7.078 MHz JS8 contact of",
         "17-Mar-2024 at 2359 UTC.  Your signal was -05 dB", thanks},
        {"EA4ABC", "2EA4ABC", "Thanks for the FB 2-way Satellite AO-7 contact of",
         "18-Mar-2024 at 1015 UTC.  Your signal was RS(T) 59", please},
        {"F5ABC", "2F 5ABC", "Thanks for the FB 2-way 14 MHz RTTY contact of",
         "23-Mar-2024 at 1400 UTC.  Your signal was RS(T) 599", please},
    };
    for (const Expected &e : expected) {
        auto fields = label_for(e.call);
        ASSERT_EQ(fields.size(), 6u) << e.call;
        EXPECT_EQ(fields[0], e.key) << e.call;
        EXPECT_EQ(fields[2], e.line2) << e.call;
        EXPECT_EQ(fields[3], e.line3) << e.call;
        EXPECT_EQ(fields[4], e.line4) << e.call;
    }

    // The listener's report is thanked and carries no signal report.
    auto swl = label_for("ONL-1234");
    ASSERT_EQ(swl.size(), 6u);
    EXPECT_EQ(swl[2], "Thanks for the 3.6 MHz SSB report of 20-Mar-2024");
    EXPECT_EQ(swl[3], "at 1900 UTC.  I was very happy to hear from you!");
    EXPECT_EQ(swl[4], thanks);

    // The manager's label is filed and printed under the manager, and names
    // the station within the widest line the layouts print.
    auto managed = label_for("M0OXO");
    ASSERT_EQ(managed.size(), 6u);
    EXPECT_EQ(managed[0], "2M AOXO");
    EXPECT_EQ(managed[2], "Thanks for the FB 2-way 14.025 MHz CW contact of");
    EXPECT_EQ(managed[3], "19-Mar-2024 at 0630 UTC.  Your signal was RS(T) 599");
    EXPECT_EQ(managed[4].rfind("Please QSL for ZL9HR ", 0), 0u) << managed[4];
    EXPECT_LE(managed[4].size(), 59u);
    EXPECT_NE(managed[4].back(), ' ');
    EXPECT_TRUE(label_for("ZL9HR").empty());

    EXPECT_TRUE(label_for("G3ABC").empty());
    EXPECT_TRUE(label_for("K1ABC").empty());
}

TEST_F(AdifImportTest, AllTakesTheCardsSentButNeverQslSentI) {
    Result result = import("desklog_export.adi", fixture("desklog_export.adi"), {ImportOptions::FROM_LOG, true});
    EXPECT_EQ(result.counts.saved, 8);
    EXPECT_EQ(result.counts.skipped, 1);
    auto sent = label_for("G3ABC");
    ASSERT_EQ(sent.size(), 6u);
    EXPECT_EQ(sent[2], "Thanks for the FB 2-way 28.074 MHz FT8 contact of");
    EXPECT_EQ(sent[3], "21-Mar-2024 at 1200 UTC.  Your signal was -01 dB");
    EXPECT_TRUE(label_for("K1ABC").empty());
}

TEST_F(AdifImportTest, PleaseOrThanksForcedButAListenerIsAlwaysThanked) {
    import("desklog_export.adi", fixture("desklog_export.adi"), {ImportOptions::PLEASE});
    EXPECT_EQ(label_for("W1AW")[4].substr(0, 10), "Please QSL");  // QSL_RCVD Y in the log
    EXPECT_EQ(label_for("ONL-1234")[4].substr(0, 10), "Thanks QSL");

    std::remove("VORN.LBL");
    import("desklog_export.adi", fixture("desklog_export.adi"), {ImportOptions::THANKS});
    EXPECT_EQ(label_for("DL1ABC")[4].substr(0, 10), "Thanks QSL");
}

TEST_F(AdifImportTest, SinceDropsTheOlderContacts) {
    Result result = import("desklog_export.adi", fixture("desklog_export.adi"),
                           {ImportOptions::FROM_LOG, false, 20240318});
    EXPECT_EQ(result.counts.saved, 4);  // the 18th on: EA4ABC, ZL9HR, ONL-1234, F5ABC
    EXPECT_TRUE(label_for("W1AW").empty());
    EXPECT_FALSE(label_for("EA4ABC").empty());
}

TEST_F(AdifImportTest, ExportWithoutHeaderOrLineEnds) {
    Result result = import("weblog.adi", fixture("weblog_noheader.adi"));
    EXPECT_EQ(result.messages, "");
    EXPECT_EQ(result.counts.saved, 2);
    EXPECT_EQ(label_for("OH2XYZ")[2], "Thanks for the FB 2-way 18 MHz PSK31 contact of");
    EXPECT_EQ(label_for("OH2XYZ")[3], "02-Nov-2023 at 1731 UTC.  Your signal was RS(T) 599");
    EXPECT_EQ(label_for("VK3ABC")[2], "Thanks for the FB 2-way 1.2 GHz FM contact of");
    EXPECT_EQ(label_for("VK3ABC")[3], "03-Nov-2023 at 0545 UTC.  Your signal was RS(T) 55");
}

TEST_F(AdifImportTest, CharactersBecomeCodePage437AndNothingBreaksTheRecord) {
    // A call with a "$" and a control character; a mode with a letter
    // CP437 has and one it has not.
    std::string log = "<CALL:7>w1$a\x01" "bc<QSO_DATE:8>20240101<TIME_ON:4>1200<FREQ:6>14.070"
                      "<MODE:6>\xC3\xA9\xE2\x82\xAC\x58<EOR>";
    Result result = import("odd.adi", log);
    EXPECT_EQ(result.counts.saved, 1);
    auto fields = label_for("W1?A?BC");
    ASSERT_EQ(fields.size(), 6u);
    EXPECT_EQ(fields[2], "Thanks for the FB 2-way 14.070 MHz \x82?X contact of");
}

// Each kind of bad input: the record is reported with its number and
// reason, the good records are still saved, VORN.LBL holds whole records.
TEST_F(AdifImportTest, BadInputIsReportedAndTheGoodRecordsAreSaved) {
    const std::string good = "<CALL:5>G3ABC<QSO_DATE:8>20240101<TIME_ON:4>1200<BAND:3>20m<MODE:2>CW<EOR>\n";
    const struct {
        const char *what;
        std::string log;
        long saved;
        std::vector<std::string> messages;
    } cases[] = {
        {"no CALL", "<QSO_DATE:8>20240101<TIME_ON:4>1200<BAND:3>20m<MODE:2>CW<EOR>\n" + good, 1,
         {"bad.adi: record 1: no CALL"}},
        {"no QSO_DATE", "<CALL:5>W1ABC<TIME_ON:4>1200<BAND:3>20m<MODE:2>CW<EOR>\n" + good, 1,
         {"bad.adi: record 1 (W1ABC): no QSO_DATE"}},
        {"a date that does not exist", good + "<CALL:5>W1ABC<QSO_DATE:8>20230229<TIME_ON:4>1200<BAND:3>20m<MODE:2>CW<EOR>",
         1, {"bad.adi: record 2 (W1ABC): QSO_DATE 20230229 does not exist"}},
        {"a call too long", "<CALL:16>DL1ABCDEFGHIJKLM<QSO_DATE:8>20240101<TIME_ON:4>1200<BAND:3>20m<MODE:2>CW<EOR>" + good,
         1, {"bad.adi: record 1 (DL1ABCDEFGHIJKLM): call sign DL1ABCDEFGHIJKLM is longer than 15 characters"}},
        {"length past the end", good + "<CALL:5>W1ABC<QSO_DATE:8>20240101<COMMENT:500>short", 1,
         {"bad.adi: record 2 (W1ABC): the length of <COMMENT> runs past the end of the file"}},
        {"non-numeric length", "<CALL:x5>W1ABC<QSO_DATE:8>20240101<TIME_ON:4>1200<EOR>\n" + good, 1,
         {"bad.adi: record 1: <CALL> has a non-numeric length 'x5'"}},
        {"no <EOR> at the end", good + "<CALL:5>W1ABC<QSO_DATE:8>20240101<TIME_ON:4>1200<BAND:3>20m<MODE:2>CW\n", 1,
         {"bad.adi: record 2 (W1ABC): the last record has no <EOR>"}},
        {"an empty file", "", 0, {"bad.adi: no ADIF records found"}},
        {"a header and no records", "exported\n<ADIF_VER:5>3.1.4<EOH>\n", 0, {}},
    };
    for (const auto &c : cases) {
        std::remove("VORN.LBL");
        Result result = import("bad.adi", c.log);
        std::string expected;
        for (const std::string &m : c.messages) expected += "vorn: " + m + "\n";
        EXPECT_EQ(result.messages, expected) << c.what;
        EXPECT_EQ(result.counts.saved, c.saved) << c.what;
        EXPECT_EQ(long(labels().size()), c.saved) << c.what;
        EXPECT_EQ(result.counts.rejected, long(c.messages.size())) << c.what;
        EXPECT_EQ(file_exists("VORN.LBL"), c.saved > 0) << c.what;
    }
}

// The reader expects each record to name its fields in the order of the
// one before; a record that does not must read as if nothing was expected.
TEST_F(AdifImportTest, FieldsInAnotherOrderOrSpellingThanTheRecordBefore) {
    const std::string rest = "<BAND:3>20m<MODE:2>CW<EOR>\n";
    // A name too long to be remembered, then the usual fields.
    auto usual = [&](const char *call, const char *date) {
        return std::string("<CALL:5>") + call + "<APP_LOGGER_EXCHANGE_ONE:2>5N<QSO_DATE:8>" + date +
               "<TIME_ON:4>1200" + rest;
    };
    std::string log = "<ADIF_VER:5>3.1.4<CREATED_TIMESTAMP:15>20240401 120000<EOH>\n" + usual("K1ABC", "20240301") +
                      usual("K2ABC", "20240302") +
                      // "<:5>" where no name was remembered is text, not a call.
                      "<CALL:5>K3ABC<:5>W9XYZ<QSO_DATE:8>20240303<TIME_ON:4>1200" + rest +
                      // Names that begin as the expected ones do, or differ in case.
                      "<CALL_X:5>W8XYZ<call:5>K4ABC<QSO_DATES:8>19990101<qso_date:8>20240304<Time_On:4>1200" + rest +
                      // The expected names in another order.
                      "<TIME_ON:4>1200<QSO_DATE:8>20240305<CALL:5>K5ABC" + rest + usual("K6ABC", "20240306");
    Result result = import("order.adi", log);
    EXPECT_EQ(result.messages, "");
    EXPECT_EQ(result.counts.saved, 6);
    const char *calls[] = {"K1ABC", "K2ABC", "K3ABC", "K4ABC", "K5ABC", "K6ABC"};
    for (int i = 0; i < 6; ++i) {
        auto fields = label_for(calls[i]);
        ASSERT_EQ(fields.size(), 6u) << calls[i];
        EXPECT_EQ(fields[3].substr(0, 11), "0" + std::to_string(i + 1) + "-Mar-2024") << calls[i];
    }
    EXPECT_TRUE(label_for("W9XYZ").empty());
    EXPECT_TRUE(label_for("W8XYZ").empty());
}

// Every way a length is written reads the same value: the reader takes a
// short length by a quicker path than a long or typed one.
TEST_F(AdifImportTest, LengthsInEverySpelling) {
    const struct {
        const char *call_tag, *date_tag;
    } cases[] = {
        {"<CALL:5>", "<QSO_DATE:8>"},       {"<CALL:05>", "<QSO_DATE:08>"},   {"<CALL:005>", "<QSO_DATE:0008>"},
        {"<CALL:5:S>", "<QSO_DATE:8:D>"},   {"<CALL:05:S>", "<QSO_DATE:8:d>"}, {"<CALL:5:>", "<QSO_DATE:00000008>"},
    };
    std::string log;
    for (std::size_t i = 0; i < std::size(cases); ++i)
        log += std::string(cases[i].call_tag) + "K" + std::to_string(i) + "ABC" + cases[i].date_tag + "2024010" +
               std::to_string(i + 1) + "<COMMENT:0><NOTES:12>a <EOR> c:4><TIME_ON:4>1200<FREQ:10>14.0741234<MODE:2>CW<EOR>\r\n";
    Result result = import("lengths.adi", log);
    EXPECT_EQ(result.messages, "");
    EXPECT_EQ(result.counts.saved, long(std::size(cases)));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        auto fields = label_for("K" + std::to_string(i) + "ABC");
        ASSERT_EQ(fields.size(), 6u) << cases[i].call_tag;
        EXPECT_EQ(fields[2], "Thanks for the FB 2-way 14.074 MHz CW contact of") << cases[i].call_tag;
        EXPECT_EQ(fields[3].substr(0, 11), "0" + std::to_string(i + 1) + "-Jan-2024") << cases[i].date_tag;
    }
}

TEST_F(AdifImportTest, ValuesLongerThanTheReadBuffer) {
    // A comment far longer than one read, before the fields that matter,
    // and a call sign long enough to be cut while it is read.
    const std::string comment(300000, 'x'), call(1000, 'W');
    std::string log = "<COMMENT:300000>" + comment +
                      "<CALL:5>G3ABC<QSO_DATE:8>20240101<TIME_ON:4>1200<BAND:3>20m<MODE:2>CW<EOR>\n" +
                      "<CALL:1000>" + call + "<QSO_DATE:8>20240101<TIME_ON:4>1200<BAND:3>20m<MODE:2>CW<EOR>\n";
    Result result = import("long.adi", log);
    EXPECT_EQ(result.messages, "vorn: long.adi: record 2: CALL is longer than 15 characters\n");
    EXPECT_EQ(result.counts.saved, 1);
    EXPECT_FALSE(label_for("G3ABC").empty());
}

TEST_F(AdifImportTest, BinaryGarbageEndsWithoutAHalfRecord) {
    std::mt19937 random(14);
    std::string garbage;
    for (int i = 0; i < 200000; ++i) {
        garbage += char(random() & 0xFF);
        // Tag-like pieces now and then, a length running far past the end among them.
        if (i % 997 == 0) garbage += "<call:5>";
        if (i % 4999 == 0) garbage += "<eor>";
        if (i == 150000) garbage += "<qso_date:999999999>";
    }
    Result result = import("garbage.adi", garbage);
    EXPECT_EQ(result.counts.saved, 0);
    EXPECT_GT(result.counts.rejected, 0);
    // One line per rejected record, each with its number.
    long lines = 0;
    for (std::size_t at = 0; (at = result.messages.find("vorn: garbage.adi: record ", at)) != std::string::npos; ++at)
        ++lines;
    EXPECT_EQ(lines, result.counts.rejected);
    labels();
}

TEST_F(AdifImportTest, ASecondImportAddsNothing) {
    Result first = import("desklog_export.adi", fixture("desklog_export.adi"));
    std::string after_first = read_file("VORN.LBL");
    // Other options on the second run do not make the contacts new.
    Result second = import("desklog_export.adi", fixture("desklog_export.adi"), {ImportOptions::THANKS});
    EXPECT_EQ(first.counts.saved, 7);
    EXPECT_EQ(second.counts.saved, 0);
    EXPECT_EQ(second.counts.duplicates, 7);
    EXPECT_EQ(read_file("VORN.LBL"), after_first);
}

TEST_F(AdifImportTest, DuplicatesWithinOneImport) {
    auto record = [](const char *call, const char *time, const char *via) {
        std::string r = std::string("<CALL:") + std::to_string(std::strlen(call)) + ">" + call +
                        "<QSO_DATE:8>20240101<TIME_ON:4>" + time + "<BAND:3>20m<MODE:3>FT8<RST_SENT:3>-07";
        if (*via) r += std::string("<QSL_VIA:") + std::to_string(std::strlen(via)) + ">" + via;
        return r + "<EOR>\n";
    };
    std::string log = record("DL1ABC", "1200", "") + record("dl1abc", "1200", "") +  // the same contact
                      record("DL1ABC", "1201", "") +                                  // a minute later
                      record("ZL9HR", "1300", "M0OXO") + record("ZL9HR", "1300", "M0OXO") +
                      record("ZL9DX", "1300", "M0OXO");  // another station of the same manager
    Result result = import("dupes.adi", log);
    EXPECT_EQ(result.counts.saved, 4);
    EXPECT_EQ(result.counts.duplicates, 2);
}

}  // namespace
}  // namespace vorn::test
