// The DXBASE importer through the import menu: finding QSOLOG.SDF, the marked
// lines, the conversions and what reaches the label file.
#include <filesystem>
#include <string>

#include "entry/entry.h"
#include "import/import.h"
#include "import/import_menu.h"
#include "import_fixture.h"
#include "kit/kit.h"
#include "labels/labels.h"
#include "shell/shell.h"

namespace vorn::test {
namespace {

// The key that picks the DXBASE importer from the import menu.
const int DXBASE_KEY = key_for_char('d');

class DxbaseImport : public ImportTest {
protected:
    int run_dxbase() { return run_import({DXBASE_KEY}); }
    // Removes every file of a case before the next one.
    void start_afresh() {
        for (const auto &entry : std::filesystem::directory_iterator(work_dir))
            std::filesystem::remove_all(entry.path());
        // root_dir lies inside work_dir, so the loop has just deleted it. It is made again so that
        // the import root exists even in a case that writes only to the current directory.
        std::filesystem::create_directory(root_dir);
    }
    void write_root_log(const std::string &dir, const std::string &name, const std::string &bytes) {
        std::filesystem::create_directories(root_dir + "/" + dir);
        // write_file takes its path from work_dir, where root_dir is "root", so the file lands at
        // root_dir/dir/name.
        write_file("root/" + dir + "/" + name, bytes);
    }
};

TEST_F(DxbaseImport, CountsEveryLineAndSavesOnlyTheMarkedOnes) {
    std::string log;
    // Only index 2 ('Y'), 5 ('y') and 10 ('Y') are marks, so W3AW, W6AW and W11AW are saved. The
    // lines marked 'N', blank or 'X' are counted but not saved.
    const char marks[12] = {'N', ' ', 'Y', 'N', 'N', 'y', ' ', 'N', 'N', 'N', 'Y', 'X'};
    for (int i = 0; i < 12; ++i)
        log += dxbase_line({"W" + std::to_string(i + 1) + "AW", "20", '1', 'N', "930512", "1234", "57", marks[i]});
    write_file("QSOLOG.SDF", log);

    ASSERT_EQ(run_dxbase(), RAN_TO_END);

    // Each count is right-aligned in six columns after its label, so 12 lines give "    12".
    EXPECT_TRUE(was_shown(COUNTS_ROW, COUNTS_COL, "QSO's in file:    12"));
    EXPECT_TRUE(was_shown(COUNTS_ROW + 1, COUNTS_COL, " Labels saved:     3"));
    EXPECT_TRUE(was_shown(COUNTS_ROW - 1, 5, "[ Import Counts ]"));
    auto records = label_records();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0][1], "W3AW");
    EXPECT_EQ(records[1][1], "W6AW");  // "y" marks like "Y"
    EXPECT_EQ(records[2][1], "W11AW");
    for (const auto &r : records) EXPECT_EQ(r.size(), 6u);
    EXPECT_EQ(window_count(), 0);
    EXPECT_EQ(full_menu_start_item, 4);
    EXPECT_EQ(short_menu_start_item, 3);
    EXPECT_EQ(import_menu_start_item, 1);
}

TEST_F(DxbaseImport, ConvertsEachMarkedLineIntoItsLabel) {
    struct Case {
        DxLine line;
        const char *label_line2;
        const char *label_line3;
        const char *label_line4_start;
    };
    // File order matters here. A line with mode code 4 takes the mode of the line before it, so
    // K4ABC takes SSB from K3ABC and K6ABC takes CW from K5ABC.
    const Case cases[] = {
        {{"K1ABC", "16", '1', 'N', "930512", "0102", "57", 'Y'},
         "Thanks for the FB 2-way 1.8 MHz CW contact of",
         "12-May-1993 at 0102 UTC.  Your signal was RS(T) 579", "Please QSL"},
        {{"K2ABC", "80", '2', 'Y', "050512", "2359", "45", 'Y'},
         "Thanks for the FB 2-way 3.5 MHz RTTY contact of",
         "12-May-2005 at 2359 UTC.  Your signal was RS(T) 459", "Thanks QSL"},
        {{"K3ABC", " 6", '3', 'N', "991231", "1200", "59", 'Y'},
         "Thanks for the FB 2-way 50 MHz SSB contact of",
         "31-Dec-1999 at 1200 UTC.  Your signal was RS(T) 59", "Please QSL"},
        // Mode code 4 is no DXBASE mode: the contact before (SSB) carries on.
        {{"K4ABC", "6 ", '4', 'N', "440101", "0000", "33", 'Y'},
         "Thanks for the FB 2-way 50 MHz SSB contact of",
         "01-Jan-2044 at 0000 UTC.  Your signal was RS(T) 33", "Please QSL"},
        {{"K5ABC", "20", '1', 'N', "450101", "0000", "33", 'Y'},
         "Thanks for the FB 2-way 14 MHz CW contact of",
         "01-Jan-1945 at 0000 UTC.  Your signal was RS(T) 339", "Please QSL"},
        {{"K6ABC", "20", '4', 'N', "930512", "0000", "59", 'Y'},
         "Thanks for the FB 2-way 14 MHz CW contact of",
         "12-May-1993 at 0000 UTC.  Your signal was RS(T) 599", "Please QSL"},
        // A band the table does not know leaves the frequency blank.
        {{"K7ABC", "99", '1', 'N', "930512", "0000", "59", 'Y'},
         "Thanks for the FB 2-way  MHz CW contact of",
         "12-May-1993 at 0000 UTC.  Your signal was RS(T) 599", "Please QSL"},
    };
    std::string log;
    for (const Case &c : cases) log += dxbase_line(c.line);
    write_file("QSOLOG.SDF", log);

    ASSERT_EQ(run_dxbase(), RAN_TO_END);

    auto records = label_records();
    ASSERT_EQ(records.size(), std::size(cases));
    for (std::size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(cases[i].line.call);
        ASSERT_EQ(records[i].size(), 6u);
        EXPECT_EQ(records[i][1], cases[i].line.call);
        // The band code picks the frequency: 16 gives 1.8, 80 gives 3.5, 20 gives 14, and both "
        // 6" and "6 " give 50. The unknown 99 leaves the frequency empty, hence the double blank.
        EXPECT_EQ(records[i][2], cases[i].label_line2);
        // Years 05 and 44 become 20xx, while 45, 93 and 99 become 19xx. CW and RTTY reports get a
        // 9 appended (57 gives 579), and SSB reports stay as logged.
        EXPECT_EQ(records[i][3], cases[i].label_line3);
        EXPECT_EQ(records[i][4].rfind(cases[i].label_line4_start, 0), 0u) << records[i][4];
    }
}

TEST_F(DxbaseImport, LeavesTheLastContactForTheEntryForm) {
    write_file("QSOLOG.SDF", dxbase_line({"G3XYZ", "20", '3', 'N', "930512", "1234", "57", 'Y'}) +
                                 dxbase_line({"DL1ABC", "40", '1', 'Y', "050307", "0815", "44", 'Y'}) +
                                 dxbase_line({"F5AAA", "15", '2', 'N', "930512", "1111", "55", 'N'}));
    // Set beforehand so that the false checked after the run can only come from the import.
    defaults_pending = true;

    ASSERT_EQ(run_dxbase(), RAN_TO_END);

    EXPECT_FALSE(defaults_pending);
    EXPECT_EQ(label_file_present, 1);
    // qso holds DL1ABC, the last marked line, not the unmarked F5AAA after it. The call is padded
    // with blanks to 15 characters.
    EXPECT_STREQ(qso.call_sign, "DL1ABC         ");
    EXPECT_STREQ(qso.mhz, "7");  // trimmed by the composer
    EXPECT_STREQ(qso.mode_letter, "C");
    EXPECT_STREQ(qso.mode_name, "CW");
    EXPECT_STREQ(qso.rst, "44");
    EXPECT_STREQ(qso.time_utc, "0815");
    // The date 050307 is read as YYMMDD, giving day 07, month 03 (also kept as the number 3) and
    // year 2005. Card 'Y' is stored as "T".
    EXPECT_STREQ(qso.day, "07");
    EXPECT_STREQ(qso.month, "03");
    EXPECT_EQ(qso.month_number, 3);
    EXPECT_STREQ(qso.year, "2005");
    EXPECT_STREQ(qso.qsl, "T");
    EXPECT_STREQ(qso.swl, "N");
    EXPECT_FALSE(labels_sorted);
}

TEST_F(DxbaseImport, ReadsDosLineEndsAndStopsAtCtrlZ) {
    std::string marked = dxbase_line({"W1AW", "20", '1', 'N', "930512", "1234", "57", 'Y'});
    // Drops the CR LF of the full line and ends it with a bare LF instead, so the log mixes both
    // kinds of line end.
    std::string lf_only = marked.substr(0, marked.size() - 2) + "\n";
    // Three lines come before the Ctrl-Z byte and two come after it; only the first three are
    // counted and saved.
    write_file("QSOLOG.SDF", marked + lf_only + marked + "\x1A" + marked + marked);

    ASSERT_EQ(run_dxbase(), RAN_TO_END);

    EXPECT_TRUE(counts_shown("     3", "     3"));
    auto records = label_records();
    ASSERT_EQ(records.size(), 3u);
    for (const auto &r : records) EXPECT_EQ(r[3], "12-May-1993 at 1234 UTC.  Your signal was RS(T) 579");
}

TEST_F(DxbaseImport, ShortLinesAreOnlyCounted) {
    std::string marked = dxbase_line({"W1AW", "20", '1', 'N', "930512", "1234", "57", 'Y'});
    // 37 columns: the mark column lies just past the line's end.
    write_file("QSOLOG.SDF", marked + marked.substr(0, 37) + "\r\n" + "\r\n" + marked.substr(0, 10) + "\r\n");

    ASSERT_EQ(run_dxbase(), RAN_TO_END);

    // The full line, the 37-column line, the empty line and the 10-column line all count, giving
    // 4. Only the full line reaches column 37, so only it is saved.
    EXPECT_TRUE(counts_shown("     4", "     1"));
    EXPECT_EQ(label_records().size(), 1u);
}

TEST_F(DxbaseImport, KeepsControlCharactersAndDollarsOutOfTheRecord) {
    // A NUL byte is one more control character: the columns after it still
    // belong to the line, the mark in column 37 included.
    std::string line =
        dxbase_line({std::string("W1$A\tB\x01\0C", 9), "20", '1', 'N', "930\x7F" "12", "12\r4", "5$", 'Y'});
    write_file("QSOLOG.SDF", line);

    ASSERT_EQ(run_dxbase(), RAN_TO_END);

    auto records = label_records();
    ASSERT_EQ(records.size(), 1u);
    ASSERT_EQ(records[0].size(), 6u);
    EXPECT_EQ(records[0][1], "W1 A B  C");
    // The DEL in the month leaves no month name between the dashes. The CR in the time becomes a
    // blank, and so does the "$" in the report, which sits before the appended 9.
    EXPECT_EQ(records[0][3], "12--1993 at 12 4 UTC.  Your signal was RS(T) 5 9");
    std::string file = read_file("VORN.LBL");
    // Every byte except the file's closing CR LF must be at least 0x20.
    for (std::size_t i = 0; i + 2 < file.size(); ++i)
        EXPECT_GE(static_cast<unsigned char>(file[i]), 0x20) << "at " << i;
}

TEST_F(DxbaseImport, AnEmptyLogClosesOnlyItsOwnWindows) {
    write_file("QSOLOG.SDF", "");
    open_window(0, 0, 10, 30, 1, 0x1F, 0x1F);  // stands for the main menu

    ASSERT_EQ(run_dxbase(), RAN_TO_END);

    EXPECT_EQ(window_count(), 1);
    EXPECT_TRUE(counts_shown("     0", "     0"));
    EXPECT_TRUE(label_records().empty());
    EXPECT_FALSE(defaults_pending);
}

TEST_F(DxbaseImport, FindsTheLogInTheCurrentDirectoryThenDxb20ThenDxb30) {
    struct Place {
        const char *dir;  // "" for the current directory
        const char *name;
        const char *call;
    };
    struct Case {
        const char *what;
        std::vector<Place> files;
        const char *expected_call;
    };
    // Where the log exists in more than one place, the earlier of the current directory, DXB20 and
    // DXB30 wins. The case of the file and directory names need not match.
    const Case cases[] = {
        {"current directory first", {{"", "QSOLOG.SDF", "CUR"}, {"DXB20", "QSOLOG.SDF", "D20"}}, "CUR"},
        {"DXB20 before DXB30", {{"DXB20", "QSOLOG.SDF", "D20"}, {"DXB30", "QSOLOG.SDF", "D30"}}, "D20"},
        {"DXB30 last", {{"DXB30", "QSOLOG.SDF", "D30"}}, "D30"},
        {"any case, current directory", {{"", "qsolog.sdf", "LOWER"}}, "LOWER"},
        {"any case, DXB30", {{"DXB30", "QsoLog.Sdf", "MIXED"}}, "MIXED"},
        {"any case, the directory too", {{"dxb20", "qsolog.sdf", "LOWDIR"}, {"Dxb30", "QSOLOG.SDF", "D30"}}, "LOWDIR"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        start_afresh();
        for (const Place &p : c.files) {
            std::string bytes = dxbase_line({p.call, "20", '1', 'N', "930512", "1234", "57", 'Y'});
            if (*p.dir)
                write_root_log(p.dir, p.name, bytes);
            else
                write_file(p.name, bytes);
        }
        ASSERT_EQ(run_dxbase(), RAN_TO_END);
        auto records = label_records();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0][1], c.expected_call);
    }
}

TEST_F(DxbaseImport, ReportsAMissingLogAndWritesNothing) {
    // Neither an empty DXB20 nor a log under another extension may be taken for QSOLOG.SDF.
    std::filesystem::create_directories(root_dir + "/DXB20");
    write_file("QSOLOG.TXT", dxbase_line({"W1AW", "20", '1', 'N', "930512", "1234", "57", 'Y'}));

    ASSERT_EQ(run_dxbase(), RAN_TO_END);

    EXPECT_TRUE(was_shown(MESSAGE_ROW, NOT_FOUND_COL, "QSOLOG.SDF was not  "));
    EXPECT_TRUE(was_shown(MESSAGE_ROW + 1, NOT_FOUND_COL, "found.  See VORN.DOC"));
    EXPECT_TRUE(was_shown(MESSAGE_ROW + 2, NOT_FOUND_COL, "for help!           "));
    EXPECT_FALSE(file_exists("VORN.LBL"));
    EXPECT_EQ(window_count(), 0);
    // With no log found, defaults_pending stays true, while an empty log leaves it false.
    EXPECT_TRUE(defaults_pending);
    EXPECT_FALSE(backend.tones.empty());  // the error beep
}

}  // namespace
}  // namespace vorn::test
