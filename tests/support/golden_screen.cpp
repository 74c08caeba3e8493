/*
 * Golden-screen comparison turns a ScreenShot into two text blocks: the characters with trailing
 * blanks dropped, and one legend letter per cell. screen_is compares each block with the test's
 * expected block through compare_block, which splits both into rows after dropping one leading and
 * one trailing line break. On a mismatch the report shows both sides with '!' on differing rows
 * and a caret under the first differing character of the first differing row. It then lists, once
 * each in hex, the attributes the legend has no letter for.
 */
#include "golden_screen.h"

#include <algorithm>
#include <cstdio>
#include <iomanip>
#include <sstream>

namespace vorn::test {
namespace {

// Only one leading and one trailing '\n' is dropped; an empty block yields one empty row, and
// "a\n\nb" yields three rows.
std::vector<std::string> split_rows(std::string_view block) {
    if (!block.empty() && block.front() == '\n') block.remove_prefix(1);
    if (!block.empty() && block.back() == '\n') block.remove_suffix(1);
    std::vector<std::string> rows;
    std::string_view::size_type begin = 0;
    for (;;) {
        const auto end = block.find('\n', begin);
        rows.emplace_back(block.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin));
        if (end == std::string_view::npos) break;
        begin = end + 1;
    }
    return rows;
}

// UTF-8 continuation bytes have the form 10xxxxxx.
bool continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// Columns count characters, not bytes: the text is UTF-8.
std::size_t first_differing_column(const std::string &a, const std::string &b) {
    // i is the byte index of the first mismatch, or the length of the shorter string when one is a
    // prefix of the other.
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    // Uses the string that still has a byte at i, so the step back below looks at a real
    // character.
    const std::string &s = i < a.size() ? a : b;
    while (i > 0 && i < s.size() && continuation(s[i])) --i;
    // Counts the lead bytes before i. Example: "é x" against "é y" differ at byte 3, and the bytes
    // before it hold two lead bytes, so the column is 2.
    return static_cast<std::size_t>(std::count_if(s.begin(), s.begin() + static_cast<long>(i),
                                                  [](char byte) { return !continuation(byte); }));
}

// Empty when the blocks agree; else the report for one block.
std::string compare_block(const char *what, std::string_view expected_block, const std::string &actual_block) {
    const std::vector<std::string> expected = split_rows(expected_block);
    const std::vector<std::string> actual = split_rows(actual_block);
    if (expected == actual) return "";
    const std::size_t rows = std::max(expected.size(), actual.size());
    std::ostringstream out;
    out << "The screen's " << what << " differs ('!' marks a differing row):\n";
    for (const char *side : {"expected", "actual"}) {
        const std::vector<std::string> &lines = side[0] == 'e' ? expected : actual;
        out << side << ":\n";
        bool caret_shown = false;
        for (std::size_t r = 0; r < rows; ++r) {
            // A row missing on one side is compared as empty text, but it is still marked as
            // differing below even if the other side is empty too.
            const std::string &e = r < expected.size() ? expected[r] : std::string();
            const std::string &a = r < actual.size() ? actual[r] : std::string();
            const bool differs = r >= expected.size() || r >= actual.size() || e != a;
            out << (differs ? '!' : ' ') << std::setw(2) << r << " |" << (r < lines.size() ? lines[r] : std::string()) << "\n";
            // The caret goes only in the actual block, under its first differing row; "    |" has
            // the same width as the "!NN |" row prefix.
            if (differs && !caret_shown && side[0] == 'a') {
                out << "    |" << std::string(first_differing_column(e, a), ' ') << "^\n";
                caret_shown = true;
            }
        }
    }
    return out.str();
}

}  // namespace

std::string screen_dump(const ScreenShot &shot) {
    std::string out;
    for (int r = 0; r < SCREEN_ROWS; ++r) {
        std::string line = shot.row(r);
        // On an all-blank row find_last_not_of gives npos, and npos+1 wraps to 0, so the whole row
        // is erased.
        line.erase(line.find_last_not_of(' ') + 1);
        out += line;
        if (r + 1 < SCREEN_ROWS) out += '\n';
    }
    return out;
}

std::string attr_dump(const ScreenShot &shot, const AttrLegend &legend) {
    std::string out;
    for (int r = 0; r < SCREEN_ROWS; ++r) {
        for (int c = 0; c < SCREEN_COLS; ++c) {
            const Attr attr = shot.attr_at(r, c);
            char letter = '?';
            for (const AttrLetter &entry : legend)
                if (entry.attr == attr) letter = entry.letter;
            out += letter;
        }
        if (r + 1 < SCREEN_ROWS) out += '\n';
    }
    return out;
}

::testing::AssertionResult screen_is(const ScreenShot &shot, std::string_view text, std::string_view attrs,
                                     const AttrLegend &legend) {
    // Both comparisons always run, so one failure can report both text and attributes.
    const std::string report =
        compare_block("text", text, screen_dump(shot)) + compare_block("attribute map", attrs, attr_dump(shot, legend));
    if (report.empty()) return ::testing::AssertionSuccess();
    std::ostringstream missing;
    for (int r = 0; r < SCREEN_ROWS; ++r)
        for (int c = 0; c < SCREEN_COLS; ++c) {
            const Attr attr = shot.attr_at(r, c);
            const bool known = std::any_of(legend.begin(), legend.end(), [&](const AttrLetter &e) { return e.attr == attr; });
            char hex[8];
            std::snprintf(hex, sizeof hex, " 0x%02X", attr);
            // An attribute is added only if its " 0xNN" form is not already in the list, so each
            // appears once, in row-major order of first use.
            if (!known && missing.str().find(hex) == std::string::npos) missing << hex;
        }
    return ::testing::AssertionFailure() << report
                                         << (missing.str().empty() ? "" : "Attributes without a letter ('?'):")
                                         << missing.str();
}

}  // namespace vorn::test
