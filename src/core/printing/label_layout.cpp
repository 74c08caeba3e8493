/*
 * Turns a label record into what its printers share: the decoration around the call sign, chosen
 * by call length from one of two five-row tables; the printable text without sort key and trailing
 * bytes below "!"; its five "$"-separated lines; which zeros get marked; and whether LaserJet call
 * characters are spaced.
 */
#include "printing/label_layout.h"

#include "config/config.h"

namespace vorn {

namespace {

constexpr std::size_t SORT_KEY_WIDTH = 8;  // the key and its "$"

// By call-sign length: 0-5, 6-7, 8-9, 10-11, 12 and more.
const LabelDecoration dot_matrix_decorations[5] = {
    {"* *  ", "  * *"}, {"* * ", " * *"}, {"*  ", "  *"}, {"* ", " *"}, {"", " "}};
const LabelDecoration laser_decorations[5] = {
    {"*  *    ", "   *  *"}, {"*  *    ", "   *  *"}, {"*    ", "   *"}, {"*  ", " *"}, {"", ""}};

}  // namespace

const LabelDecoration &label_decoration(bool laser, std::size_t call_length) {
    const LabelDecoration(&table)[5] = laser ? laser_decorations : dot_matrix_decorations;
    // An 8-character call falls past 5 and 7, so it gets row 2.
    if (call_length <= 5) return table[0];
    if (call_length <= 7) return table[1];
    if (call_length <= 9) return table[2];
    if (call_length <= 11) return table[3];
    return table[4];
}

std::string_view label_text(std::string_view record) {
    // A record of eight bytes or fewer holds only its key, so it prints nothing.
    if (record.size() <= SORT_KEY_WIDTH) return {};
    record.remove_prefix(SORT_KEY_WIDTH);
    while (!record.empty() && static_cast<unsigned char>(record.back()) < 33) record.remove_suffix(1);
    return record;
}

LabelLines split_label_lines(std::string_view text) {
    LabelLines lines;
    for (int k = 0; k < 5; ++k) {
        std::size_t stop = text.find('$');
        lines.line[k] = text.substr(0, stop);
        if (k == 0) lines.call_closed = stop != std::string_view::npos;
        if (stop == std::string_view::npos) break;
        text.remove_prefix(stop + 1);
    }
    return lines;
}

ZeroMarking label_zero_marking(bool laser) {
    if (laser) return ZeroMarking::ALL_LINES;
    return slash_zero_on ? ZeroMarking::CALL_LINE : ZeroMarking::NONE;
}

bool laser_call_spaced(std::size_t call_length) {
    // With printer option '2' calls are always spaced; otherwise 14 or 15 characters stay
    // unspaced.
    return options.printer[0] == '2' || (call_length != 14 && call_length != 15);
}

}  // namespace vorn
