// Label records as a sheet draws them, with the decisions of the configured
// printer's own run: the lines a label holds, the call-sign decoration and
// the marked zeros.
#pragma once

#include <string_view>

#include "sheets/sheet_render.h"

namespace vorn {

// A record of the label file (sort key, "$", the label lines).
SheetLabel sheet_label_from_record(std::string_view record, bool laser);
// The test label of the alignment run: the call-sign line's fifteen places,
// then the rulers and digits as wide as the longest label line.
SheetLabel sheet_alignment_label(bool laser);

}  // namespace vorn
