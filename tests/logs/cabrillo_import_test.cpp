// Cabrillo logs into labels: the exchange shapes of real contests, the
// frequencies and modes, X-QSO lines, and bad lines.
#include "log_fixture.h"

namespace vorn::test {
namespace {

// Adds nothing of its own: the import, fixture, label_for and labels helpers all come from
// LogTest.
class CabrilloImportTest : public LogTest {};

struct Expected {
    const char *call;
    const char *line2, *line3;
};



TEST_F(CabrilloImportTest, ExchangeShapesOfRealContests) {
    const struct {
        const char *file;
        long saved;
        std::vector<Expected> labels;
    } logs[] = {
        // CQ WW, RST and zone, a transmitter id at the end; X-QSO: makes no label
        {"cqww_m2.log", 4,
         {{"K1ABC", "Thanks for the FB 2-way 14.025 MHz CW contact of",
           "25-Nov-2023 at 0000 UTC.  Your signal was RS(T) 599"},
          {"JA1XYZ", "Thanks for the FB 2-way 7.012 MHz CW contact of",
           "25-Nov-2023 at 0001 UTC.  Your signal was RS(T) 599"},
          {"PY2ABC", "Thanks for the FB 2-way 28.450 MHz SSB contact of",
           "25-Nov-2023 at 1200 UTC.  Your signal was RS(T) 59"},
          {"OH2BH", "Thanks for the FB 2-way 1.830 MHz CW contact of",
           "25-Nov-2023 at 0300 UTC.  Your signal was RS(T) 599"}}},
        // Sweepstakes: four exchange fields, no report in them, even when a
        // serial number looks like one
        {"ss.cbr", 3,
         {{"K9ZO", "Thanks for the FB 2-way 21.025 MHz CW contact of",
           "04-Nov-2023 at 2101 UTC.  Your signal was RS(T) 599"},
          {"N6TW", "Thanks for the FB 2-way 14.040 MHz CW contact of",
           "04-Nov-2023 at 2103 UTC.  Your signal was RS(T) 599"},
          {"W7XYZ", "Thanks for the FB 2-way 3.550 MHz CW contact of",
           "04-Nov-2023 at 2205 UTC.  Your signal was RS(T) 599"}}},
        // VHF: a grid as the whole exchange, band designators, a rover's call
        {"vhf_grid.log", 5,
         {{"W1ABC", "Thanks for the FB 2-way 50 MHz SSB contact of",
           "10-Jun-2023 at 1830 UTC.  Your signal was RS(T) 59"},
          {"VE2ABC", "Thanks for the FB 2-way 144 MHz CW contact of",
           "10-Jun-2023 at 1832 UTC.  Your signal was RS(T) 599"},
          {"N2ABC", "Thanks for the FB 2-way 432 MHz DIGI contact of",
           "10-Jun-2023 at 1840 UTC.  Your signal was RS(T) 59"},
          {"W2DEF", "Thanks for the FB 2-way 1.2 GHz FM contact of",
           "10-Jun-2023 at 1845 UTC.  Your signal was RS(T) 59"},
          {"K1TEST", "Thanks for the FB 2-way 10 GHz SSB contact of",
           "10-Jun-2023 at 1900 UTC.  Your signal was RS(T) 59"}}},
        // VHF: report and grid, and a transmitter id
        {"vhf_rst_grid_txid.log", 3,
         {{"OK1KZ", "Thanks for the FB 2-way 144 MHz SSB contact of",
           "02-Sep-2023 at 1400 UTC.  Your signal was RS(T) 59"},
          {"S59A", "Thanks for the FB 2-way 432 MHz CW contact of",
           "02-Sep-2023 at 1405 UTC.  Your signal was RS(T) 599"},
          {"HA5XY", "Thanks for the FB 2-way 144 MHz RTTY contact of",
           "02-Sep-2023 at 1410 UTC.  Your signal was RS(T) 599"}}},
    };
    // VORN.LBL is removed before each log, so the saved count and labels() reflect that one log
    // only, and earlier logs cannot turn its contacts into duplicates.
    for (const auto &log : logs) {
        std::remove("VORN.LBL");
        Result result = import(log.file, fixture(log.file));
        EXPECT_EQ(result.messages, "") << log.file;
        EXPECT_EQ(result.counts.saved, log.saved) << log.file;
        // Each saved contact adds exactly one label, so the number of labels equals the saved
        // count.
        EXPECT_EQ(long(labels().size()), log.saved) << log.file;
        for (const Expected &e : log.labels) {
            auto fields = label_for(e.call);
            ASSERT_EQ(fields.size(), 6u) << log.file << " " << e.call;
            EXPECT_EQ(fields[2], e.line2) << e.call;
            EXPECT_EQ(fields[3], e.line3) << e.call;
            // With the default options every label from these logs begins "Please QSL".
            EXPECT_EQ(fields[4].substr(0, 10), "Please QSL") << e.call;
        }
    }
    EXPECT_TRUE(label_for("W1XX").empty());  // the X-QSO: line of CQ WW
}

TEST_F(CabrilloImportTest, FoundByItsFirstLineWhateverItsName) {
    Result result = import("CONTEST.TXT", fixture("ss.cbr"), {ImportOptions::THANKS});
    EXPECT_EQ(result.counts.saved, 3);
    EXPECT_EQ(label_for("K9ZO")[4].substr(0, 10), "Thanks QSL");
}

TEST_F(CabrilloImportTest, BadLinesAreReportedByLineNumber) {
    const std::string log =
        "START-OF-LOG: 3.0\n"
        "CALLSIGN: DL9XYZ\n"
        "QSO: 14025 CW 2023-11-25 0000 DL9XYZ 599 14 K1ABC 599 05\n"
        "QSO: 14025 XX 2023-11-25 0001 DL9XYZ 599 14 K2ABC 599 05\n"
        "QSO: 14025 CW 2023-02-30 0002 DL9XYZ 599 14 K3ABC 599 05\n"
        "QSO: 14025 CW 2023-11-25 2460 DL9XYZ 599 14 K4ABC 599 05\n"
        "QSO: LIGHT CW 2023-11-25 0004 DL9XYZ 599 14 K5ABC 599 05\n"
        "QSO: 14025 CW 2023-11-25 0005 G4XYZ 599 14 K6ABC 599 05\n"
        "QSO: 14025 CW 2023-11-25\n"
        "QSO: 14025 CW 2023-11-25 0007 DL9XYZ/P 599 14 K7ABC 599 05\n"
        "END-OF-LOG:\n"
        "QSO: 14025 CW 2023-11-25 0008 DL9XYZ 599 14 K8ABC 599 05\n";
    Result result = import("bad.log", log);
    EXPECT_EQ(result.messages,
              "vorn: bad.log: line 4 (K2ABC): mode 'XX' is not CW, PH, FM, RY or DG\n"
              "vorn: bad.log: line 5 (K3ABC): date '2023-02-30' is not a yyyy-mm-dd that exists\n"
              "vorn: bad.log: line 6 (K4ABC): time '2460' is not hhmm\n"
              "vorn: bad.log: line 7 (K5ABC): frequency 'LIGHT' is not kHz or a band\n"
              "vorn: bad.log: line 8 (K6ABC): the sent call G4XYZ is not the log's CALLSIGN: DL9XYZ\n"
              "vorn: bad.log: line 9: too few fields for a QSO: line\n");
    EXPECT_EQ(result.counts.saved, 2);  // K1ABC, and K7ABC from the portable station
    EXPECT_EQ(result.counts.rejected, 6);
    EXPECT_FALSE(label_for("K7ABC").empty());
    // The QSO: line after END-OF-LOG: is neither saved nor reported, so reading stops at that
    // marker.
    EXPECT_TRUE(label_for("K8ABC").empty());  // after END-OF-LOG:
}

TEST_F(CabrilloImportTest, ASecondImportAddsNothing) {
    EXPECT_EQ(import("cqww_m2.log", fixture("cqww_m2.log")).counts.saved, 4);
    // Importing the same log again saves none of its four contacts and counts each of them as a
    // duplicate.
    Result again = import("cqww_m2.log", fixture("cqww_m2.log"));
    EXPECT_EQ(again.counts.saved, 0);
    EXPECT_EQ(again.counts.duplicates, 4);
}

}  // namespace
}  // namespace vorn::test
