#include "sheets/sheet_labels.h"

#include "platform/cp437.h"
#include "printing/label_layout.h"
#include "printing/sequences.h"

namespace vorn {

namespace {

// The label's bytes (code page 437, as the printers take them) as UTF-8. A
// marked zero is the capital O with stroke, as on the LaserJet; control
// bytes show as "?".
void append_text(std::string &out, std::string_view text, bool mark_zeros) {
    for (char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        if (ch == '0' && mark_zeros) {
            out += "\xC3\x98";
        } else if (byte >= 0x20 && byte < 0x7F) {
            out += ch;
        } else if (byte >= 0x80) {
            append_utf8(out, cp437_to_unicode(byte));
        } else {
            out += '?';
        }
    }
}

}  // namespace

SheetLabel sheet_label_from_record(std::string_view record, bool laser) {
    LabelLines lines = split_label_lines(label_text(record));
    ZeroMarking marking = label_zero_marking(laser);
    const LabelDecoration &decoration = label_decoration(laser, lines.line[0].size());
    SheetLabel label;
    label.lines[0] = decoration.leading;
    append_text(label.lines[0], lines.line[0], marking != ZeroMarking::NONE);
    if (lines.call_closed) label.lines[0] += decoration.trailing;
    for (int k = 1; k < 5; ++k) append_text(label.lines[k], lines.line[k], marking == ZeroMarking::ALL_LINES);
    return label;
}

SheetLabel sheet_alignment_label(bool laser) {
    ZeroMarking marking = label_zero_marking(laser);
    SheetLabel label;
    append_text(label.lines[0], "123456789012345", marking != ZeroMarking::NONE);
    for (int k = 1; k < 5; ++k)
        append_text(label.lines[k], k % 2 ? ALIGNMENT_RULER : ALIGNMENT_DIGITS, marking == ZeroMarking::ALL_LINES);
    return label;
}

}  // namespace vorn
