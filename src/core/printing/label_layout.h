// The decisions every way of printing a label shares: how a record becomes
// its lines, how the call-sign line is decorated, which zeros are marked.
// The byte formatters and the sheet renderer both take them from here.
#pragma once

#include <cstddef>
#include <string_view>

namespace vorn {

struct LabelDecoration {
    const char *leading;
    const char *trailing;
};

// The decoration around a call sign of `call_length` characters, for the
// LaserJet family or for dot-matrix.
const LabelDecoration &label_decoration(bool laser, std::size_t call_length);

// What a record prints: the record without its sort key and "$", and
// without its line end and trailing blanks (anything below "!").
std::string_view label_text(std::string_view record);

// The five lines of a label's text, as pieces of it. A record with fewer
// "$" leaves the last lines empty; anything after a fifth "$" is not part of
// the label. `call_closed` is false when no "$" ends line 1.
struct LabelLines {
    std::string_view line[5];
    bool call_closed = false;
};
LabelLines split_label_lines(std::string_view text);

// Which zeros a family marks: dot-matrix only those of the call-sign line,
// and only with the Slash Zero option on; the LaserJet every one.
enum class ZeroMarking { NONE, CALL_LINE, ALL_LINES };
ZeroMarking label_zero_marking(bool laser);

// On a LaserJet the call sign's characters are spaced out, except on Series
// III and 4 for 14 or 15 characters, which only fit unspaced.
bool laser_call_spaced(std::size_t call_length);

}  // namespace vorn
