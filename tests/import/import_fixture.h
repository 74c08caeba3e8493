// Shared pieces of the import tests: log-line builders, the label records
// written, and what the screen showed while the program waited for a key.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "harness.h"

namespace vorn::test {

// A line of blanks with each text placed at its column; at least `width` long.
std::string line_with(std::initializer_list<std::pair<int, std::string>> fields, std::size_t width = 0);

// One DXBASE QSOLOG.SDF line (38 columns, DOS line end).
struct DxLine {
    std::string call;  // columns 0-9
    std::string band;  // 17-18
    char mode;         // 19
    char card;         // 20
    std::string date;  // 21-26 YYMMDD
    std::string time;  // 27-30
    std::string rst;   // 34-35
    char mark;         // 37
};
std::string dxbase_line(const DxLine &line);

// Contest lines of each layout, each with its DOS line end.
std::string cnt1_layout1(const std::string &date, const std::string &time, const std::string &band,
                         const std::string &call, const std::string &report);
std::string cnt1_layout2(const std::string &date, const std::string &time, const std::string &band,
                         char mode, const std::string &call);
std::string cnt8_layout1(const std::string &date, const std::string &band, char mode, const std::string &time,
                         int call_column, const std::string &call);
std::string cnt8_layout2(const std::string &date, const std::string &time, const std::string &band, char mode,
                         const std::string &call, const std::string &report);

// Puts a text into line_buffer as a read would leave it (blanks beyond it).
void load_line(const std::string &text);

class ImportTest : public KitTest {
protected:
    std::string root_dir;  // stands for the DOS root of \DXB20 and \DXB30

    void SetUp() override;

    // Runs the import menu with the given keys.
    int run_import(std::initializer_list<int> script);
    // The records of VORN.LBL, each split into its "$"-separated fields.
    std::vector<std::vector<std::string>> label_records() const;
    // True when, at some wait for a key, the screen held `text` at that place.
    bool was_shown(int row, int col, const std::string &text) const;
    // The Import Counts window showed both counts (six columns each, as
    // written: "    12") at the same wait.
    bool counts_shown(const std::string &qsos, const std::string &labels) const;
};

// Screen places of the import's windows.
constexpr int COUNTS_ROW = 16, COUNTS_COL = 4;
constexpr int MESSAGE_ROW = 15;
constexpr int NOT_FOUND_COL = 4, NOT_VALID_COL = 4, NO_FILES_COL = 8;
constexpr int CONFIRM_ROW = 16, CONFIRM_COL = 60;

}  // namespace vorn::test
