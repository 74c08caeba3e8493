// Labels drawn on a sheet, with cairo: a PDF of every page, or a PNG of the
// first page for a preview. Pages are written out one by one as they fill,
// so a run holds one page whatever the number of labels.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "sheets/sheets.h"

namespace vorn {

// One label as it is drawn: UTF-8 lines, line 0 the call-sign line, drawn
// large and bold; the others smaller. Empty lines at the end take no room.
struct SheetLabel {
    std::string lines[5];
};

enum class SheetFormat { PDF, PNG };

struct SheetLayout {
    Sheet sheet;
    int start = 1;         // the first label goes to this place on the first page
    bool outline = false;  // draw every label's border
};

class SheetRenderer {
public:
    // Draws into `out`, which must stay open until finish().
    SheetRenderer(const SheetLayout &layout, SheetFormat format, std::FILE *out);
    ~SheetRenderer();
    SheetRenderer(const SheetRenderer &) = delete;
    SheetRenderer &operator=(const SheetRenderer &) = delete;

    void add(const SheetLabel &label);
    // Ends the last page and the document; false with the reason when
    // anything could not be drawn or written.
    bool finish(std::string &error);

    int pages() const { return pages_; }

private:
    struct State;
    std::unique_ptr<State> state_;
    int pages_ = 0;
};

// The places in one label where its text may go: the label less a small
// inner margin, in points from the page's top-left corner.
struct TextBox {
    double x, y, width, height;
};
TextBox label_text_box(const Sheet &sheet, int position);

}  // namespace vorn
