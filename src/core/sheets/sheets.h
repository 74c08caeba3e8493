// Label sheets: page size and the grid of labels on it, in points (1/72
// inch). The built-in sheets and the custom sheets a user describes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vorn {

struct Sheet {
    std::string name;   // what --sheet and VORN_SHEET take: "5160", "L7163", "custom"
    std::string paper;  // "Letter", "A4" or the custom page size
    double page_width = 0, page_height = 0;
    int columns = 0, rows = 0;
    double label_width = 0, label_height = 0;
    double left = 0, top = 0;        // the first label's top-left corner
    double pitch_x = 0, pitch_y = 0;  // from one label to the next

    int per_page() const { return columns * rows; }
    // Top-left corner of label `position` (0 .. per_page()-1), counted
    // across the first row, then the next.
    double label_x(int position) const { return left + (position % columns) * pitch_x; }
    double label_y(int position) const { return top + (position / columns) * pitch_y; }
};

const std::vector<Sheet> &built_in_sheets();

// The sheet the printer's own layout matches: the LaserJet's 2 x 10 Letter
// stock for the LaserJet family, the 3 x 10 address labels otherwise.
const Sheet &default_sheet(bool laser);

// A built-in sheet by name (case-blind, an "Avery" before it allowed) or a
// custom sheet ("custom:..."). False with a message naming the fault.
bool find_sheet(std::string_view text, Sheet &sheet, std::string &error);

// The sheet VORN_SHEET names, or the default when it is unset or empty.
bool configured_sheet(bool laser, Sheet &sheet, std::string &error);

// One line per sheet for `vorn sheets`.
std::string describe_sheet(const Sheet &sheet);

}  // namespace vorn
