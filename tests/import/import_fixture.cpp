/*
 * Builds log lines with fields at fixed columns, fills line_buffer as a read would, and gives the
 * import tests their fixture. ImportTest::SetUp creates a "root" directory inside work_dir and
 * passes it to set_import_root. It then installs the screen recorder, so that every wait for a key
 * leaves a shot. A test writes its log, calls run_import with a key script, and then checks the
 * results. label_records reads VORN.LBL back as fields, and was_shown and counts_shown search the
 * recorded shots for text at a screen place.
 */
#include "import_fixture.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "config/config.h"
#include "config/config_screens.h"
#include "import/import.h"
#include "import/import_menu.h"
#include "kit/kit.h"
#include "screen_recorder.h"

namespace vorn::test {

// Fields are written in order, so a later field overwrites any columns it shares with an earlier
// one, and the line grows when a field runs past its end. For example, {{0,"AB"},{5,"C"}} with
// width 0 gives "AB   C".
std::string line_with(std::initializer_list<std::pair<int, std::string>> fields, std::size_t width) {
    std::string line(width, ' ');
    for (const auto &[column, text] : fields) {
        std::size_t end = static_cast<std::size_t>(column) + text.size();
        if (line.size() < end) line.resize(end, ' ');
        line.replace(static_cast<std::size_t>(column), text.size(), text);
    }
    return line;
}

std::string dxbase_line(const DxLine &l) {
    return line_with({{0, l.call},
                      {17, l.band},
                      {19, std::string(1, l.mode)},
                      {20, std::string(1, l.card)},
                      {21, l.date},
                      {27, l.time},
                      {34, l.rst},
                      {37, std::string(1, l.mark)}}) +
           "\r\n";
}

std::string cnt1_layout1(const std::string &date, const std::string &time, const std::string &band,
                         const std::string &call, const std::string &report) {
    return line_with({{0, date}, {9, time}, {19, band}, {23, call}, {38, report}}) + "\r\n";
}

std::string cnt1_layout2(const std::string &date, const std::string &time, const std::string &band, char mode,
                         const std::string &call) {
    return line_with({{0, date}, {10, time}, {20, band}, {24, std::string(1, mode)}, {29, call}}) + "\r\n";
}

std::string cnt8_layout1(const std::string &date, const std::string &band, char mode, const std::string &time,
                         int call_column, const std::string &call) {
    return line_with({{0, "  1"}, {5, date}, {14, band}, {17, std::string(1, mode)}, {21, time}, {call_column, call}}) +
           "\r\n";
}

std::string cnt8_layout2(const std::string &date, const std::string &time, const std::string &band, char mode,
                         const std::string &call, const std::string &report) {
    return line_with({{0, date}, {9, time}, {19, band}, {23, std::string(1, mode)}, {28, call}, {43, report}}) +
           "\r\n";
}

void load_line(const std::string &text) {
    clear_line_buffer();
    // memcpy copies no terminator and at most LINE_BUFFER_SIZE bytes, so a longer text is cut and
    // the columns past a shorter text keep what clear_line_buffer left there.
    std::memcpy(line_buffer, text.data(), std::min<std::size_t>(text.size(), LINE_BUFFER_SIZE));
}

void ImportTest::SetUp() {
    KitTest::SetUp();
    // The options and label lines the program starts with.
    apply_options();
    load_user_lines();
    // The root directory sits inside work_dir, so whatever clears the work directory also clears
    // it.
    root_dir = work_dir + "/root";
    std::filesystem::create_directory(root_dir);
    set_import_root(root_dir.c_str());
    ScreenRecorder::install();
}

int ImportTest::run_import(std::initializer_list<int> script) {
    // The keys are queued before the run starts, so the import finds them at its waits for a key.
    keys(script);
    return run(import_log_file);
}

// Each line has a trailing CR dropped and is then split at every "$". A line with n dollars gives
// n+1 fields, so "a$b$" gives {"a","b",""} and an empty line gives one empty field.
std::vector<std::vector<std::string>> ImportTest::label_records() const {
    std::vector<std::vector<std::string>> records;
    std::istringstream in(read_file("VORN.LBL"));
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> fields;
        std::size_t start = 0;
        for (std::size_t dollar; (dollar = line.find('$', start)) != std::string::npos; start = dollar + 1)
            fields.push_back(line.substr(start, dollar - start));
        fields.push_back(line.substr(start));
        records.push_back(fields);
    }
    return records;
}

bool ImportTest::was_shown(int row, int col, const std::string &text) const {
    const auto &shots = ScreenRecorder::all();
    return std::any_of(shots.begin(), shots.end(), [&](const ScreenShot &shot) {
        // Only text.size() characters are compared, so the text may be followed by anything on the
        // same row.
        return shot.text_at(row, col, static_cast<int>(text.size())) == text;
    });
}

bool ImportTest::counts_shown(const std::string &qsos, const std::string &labels) const {
    std::string a = "QSO's in file:" + qsos, b = " Labels saved:" + labels;
    const auto &shots = ScreenRecorder::all();
    return std::any_of(shots.begin(), shots.end(), [&](const ScreenShot &shot) {
        // Both rows must match in the same shot; a match of each in different shots does not
        // count.
        return shot.text_at(COUNTS_ROW, COUNTS_COL, static_cast<int>(a.size())) == a &&
               shot.text_at(COUNTS_ROW + 1, COUNTS_COL, static_cast<int>(b.size())) == b;
    });
}

}  // namespace vorn::test
