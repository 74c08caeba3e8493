#include "sheets/sheet_render.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>

namespace vorn {

namespace {

constexpr char FONT_FAMILY[] = "DejaVu Sans Mono";
constexpr double PNG_DPI = 150;
constexpr double CALL_MAX_POINTS = 24;
constexpr double LINE_MAX_POINTS = 11;
// The call sign is drawn this much larger than the other lines when the
// label's height is what limits them.
constexpr double CALL_RATIO = 1.7;

cairo_status_t write_to_file(void *closure, const unsigned char *data, unsigned int length) {
    auto *out = static_cast<std::FILE *>(closure);
    return std::fwrite(data, 1, length, out) == length ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

// cairo and fontconfig keep the fonts they load until the process ends,
// fontconfig partly through offsets that a leak checker cannot follow. They
// are handed back at exit, when no drawing is under way (an exit from the
// middle of a run keeps them: freeing under live objects is not safe).
int live_renderers = 0;

void release_font_caches() {
    if (live_renderers != 0) return;
    cairo_debug_reset_static_data();
    FcFini();
}

// Width of `text` at a font size of one point.
double text_advance(cairo_t *cr, const std::string &text) {
    cairo_text_extents_t e;
    cairo_set_font_size(cr, 100);
    cairo_text_extents(cr, text.c_str(), &e);
    double ink_right = e.x_bearing + e.width;
    return std::max(e.x_advance, ink_right) / 100;
}

}  // namespace

TextBox label_text_box(const Sheet &sheet, int position) {
    double margin = std::clamp(std::min(sheet.label_width, sheet.label_height) * 0.08, 2.0, 9.0);
    return {sheet.label_x(position) + margin, sheet.label_y(position) + margin, sheet.label_width - 2 * margin,
            sheet.label_height - 2 * margin};
}

struct SheetRenderer::State {
    SheetLayout layout;
    SheetFormat format;
    std::FILE *out;
    cairo_surface_t *surface = nullptr;
    cairo_t *cr = nullptr;
    int next_position = 0;  // on the current page
    bool page_open = false;
    bool past_first_page = false;  // a PNG shows the first page only
    double ascent = 0, descent = 0, bold_ascent = 0, bold_descent = 0;  // per point

    void select(bool bold) {
        cairo_select_font_face(cr, FONT_FAMILY, CAIRO_FONT_SLANT_NORMAL,
                               bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    }

    void measure_fonts() {
        cairo_font_extents_t e;
        select(true);
        cairo_set_font_size(cr, 100);
        cairo_font_extents(cr, &e);
        bold_ascent = e.ascent / 100;
        bold_descent = e.descent / 100;
        select(false);
        cairo_set_font_size(cr, 100);
        cairo_font_extents(cr, &e);
        ascent = e.ascent / 100;
        descent = e.descent / 100;
    }

    void begin_page() {
        page_open = true;
        const Sheet &s = layout.sheet;
        if (format == SheetFormat::PNG) {
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_paint(cr);
        }
        if (layout.outline) {
            cairo_save(cr);
            cairo_set_source_rgb(cr, 0.55, 0.55, 0.55);
            cairo_set_line_width(cr, 0.5);
            for (int p = 0; p < s.per_page(); ++p)
                cairo_rectangle(cr, s.label_x(p), s.label_y(p), s.label_width, s.label_height);
            cairo_stroke(cr);
            cairo_restore(cr);
        }
    }

    void end_page() {
        if (!page_open) return;
        page_open = false;
        if (format == SheetFormat::PNG) {
            past_first_page = true;
        } else {
            cairo_show_page(cr);
        }
    }

    void draw(const SheetLabel &label, int position) {
        int count = 5;
        while (count > 1 && label.lines[count - 1].empty()) --count;
        TextBox box = label_text_box(layout.sheet, position);
        if (box.width <= 0 || box.height <= 0) return;

        double line_height = ascent + descent, call_height = bold_ascent + bold_descent;
        // The other lines: as large as the height allows beside a call sign
        // CALL_RATIO times their size, but each narrow enough to fit.
        double size = std::min(LINE_MAX_POINTS, box.height / (CALL_RATIO * call_height + (count - 1) * line_height));
        select(false);
        for (int k = 1; k < count; ++k) {
            double advance = text_advance(cr, label.lines[k]);
            if (advance > 0) size = std::min(size, box.width / advance);
        }
        if (count == 1) size = 0;
        // The call sign takes the height the other lines leave.
        select(true);
        double call_size = std::min(CALL_MAX_POINTS, (box.height - (count - 1) * size * line_height) / call_height);
        double call_advance = text_advance(cr, label.lines[0]);
        if (call_advance > 0) call_size = std::min(call_size, box.width / call_advance);

        double used = call_size * call_height + (count - 1) * size * line_height;
        double y = box.y + std::max(0.0, (box.height - used) / 2);

        cairo_save(cr);
        cairo_rectangle(cr, box.x, box.y, box.width, box.height);
        cairo_clip(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_set_font_size(cr, call_size);
        cairo_move_to(cr, box.x, y + call_size * bold_ascent);
        cairo_show_text(cr, label.lines[0].c_str());
        y += call_size * call_height;
        select(false);
        cairo_set_font_size(cr, size);
        for (int k = 1; k < count; ++k) {
            if (!label.lines[k].empty()) {
                cairo_move_to(cr, box.x, y + size * ascent);
                cairo_show_text(cr, label.lines[k].c_str());
            }
            y += size * line_height;
        }
        cairo_restore(cr);
    }
};

SheetRenderer::SheetRenderer(const SheetLayout &layout, SheetFormat format, std::FILE *out)
    : state_(std::make_unique<State>()) {
    static const bool release_registered = std::atexit(release_font_caches) == 0;
    (void)release_registered;
    ++live_renderers;
    State &st = *state_;
    st.layout = layout;
    st.format = format;
    st.out = out;
    const Sheet &s = layout.sheet;
    if (format == SheetFormat::PDF) {
        st.surface = cairo_pdf_surface_create_for_stream(write_to_file, out, s.page_width, s.page_height);
        cairo_pdf_surface_set_metadata(st.surface, CAIRO_PDF_METADATA_TITLE, "QSL labels");
        cairo_pdf_surface_set_metadata(st.surface, CAIRO_PDF_METADATA_CREATOR, "vorn");
    } else {
        double scale = PNG_DPI / 72;
        st.surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(s.page_width * scale + 0.5),
                                                static_cast<int>(s.page_height * scale + 0.5));
    }
    st.cr = cairo_create(st.surface);
    if (format == SheetFormat::PNG) cairo_scale(st.cr, PNG_DPI / 72, PNG_DPI / 72);
    // Widths that scale with the size, as in the PDF: a picture's pixel-
    // rounded widths would let a fitted line overflow at another size.
    cairo_font_options_t *font_options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(font_options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(font_options, CAIRO_HINT_STYLE_NONE);
    cairo_set_font_options(st.cr, font_options);
    cairo_font_options_destroy(font_options);
    st.measure_fonts();
    st.next_position = std::clamp(layout.start, 1, s.per_page()) - 1;
}

SheetRenderer::~SheetRenderer() {
    if (state_->cr) cairo_destroy(state_->cr);
    if (state_->surface) cairo_surface_destroy(state_->surface);
    --live_renderers;
}

void SheetRenderer::add(const SheetLabel &label) {
    State &st = *state_;
    if (st.next_position == st.layout.sheet.per_page()) {
        st.end_page();
        st.next_position = 0;
    }
    if (!st.page_open) {
        if (st.past_first_page) return;
        st.begin_page();
        ++pages_;
    }
    st.draw(label, st.next_position++);
}

bool SheetRenderer::finish(std::string &error) {
    State &st = *state_;
    // A run without labels still gives one (empty) sheet.
    if (pages_ == 0) {
        st.begin_page();
        ++pages_;
    }
    st.end_page();
    cairo_status_t status = cairo_status(st.cr);
    cairo_destroy(st.cr);
    st.cr = nullptr;
    if (status == CAIRO_STATUS_SUCCESS && st.format == SheetFormat::PNG) {
        cairo_surface_flush(st.surface);
        status = cairo_surface_write_to_png_stream(st.surface, write_to_file, st.out);
    }
    cairo_surface_finish(st.surface);
    if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(st.surface);
    cairo_surface_destroy(st.surface);
    st.surface = nullptr;
    if (status == CAIRO_STATUS_SUCCESS && std::fflush(st.out) != 0) status = CAIRO_STATUS_WRITE_ERROR;
    if (status != CAIRO_STATUS_SUCCESS) {
        error = cairo_status_to_string(status);
        return false;
    }
    return true;
}

}  // namespace vorn
