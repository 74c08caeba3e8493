/*
 * Turns a sheet choice into label geometry measured in points. A fixed table holds the built-in
 * sheets. find_sheet matches a name case-blind against that table, or passes the text after
 * "custom:" to parse_custom. parse_custom splits that text on commas into page, grid, label size
 * and optional margin and gap settings, converts every length to points, centres the grid by
 * default and refuses grids that overrun the page. configured_sheet resolves VORN_SHEET through
 * find_sheet and falls back to default_sheet, while describe_sheet formats one listing line; the
 * output Sheet is written only on success.
 */
#include "sheets/sheets.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "platform/fixed_text.h"

namespace vorn {

namespace {

// Points per inch, the unit of every Sheet length; MM is about 2.835 points per millimetre.
constexpr double INCH = 72.0;
constexpr double MM = 72.0 / 25.4;
// Letter is 612 x 792 points; A4 works out to about 595.3 x 841.9 points.
constexpr double LETTER_W = 8.5 * INCH, LETTER_H = 11 * INCH;
constexpr double A4_W = 210 * MM, A4_H = 297 * MM;

// The parameters follow Sheet's field order, so each table row below is read positionally; two
// swapped numbers would still compile and quietly misplace the labels.
Sheet make(const char *name, const char *paper, double page_w, double page_h, int columns, int rows,
           double label_w, double label_h, double left, double top, double pitch_x, double pitch_y) {
    return Sheet{name, paper, page_w, page_h, columns, rows, label_w, label_h, left, top, pitch_x, pitch_y};
}

// The manufacturers' published geometry.
const std::vector<Sheet> sheets = {
    make("5160", "Letter", LETTER_W, LETTER_H, 3, 10, 2.625 * INCH, 1 * INCH, 0.1875 * INCH, 0.5 * INCH,
         2.75 * INCH, 1 * INCH),
    make("5161", "Letter", LETTER_W, LETTER_H, 2, 10, 4 * INCH, 1 * INCH, 0.15625 * INCH, 0.5 * INCH,
         4.1875 * INCH, 1 * INCH),
    make("5163", "Letter", LETTER_W, LETTER_H, 2, 5, 4 * INCH, 2 * INCH, 0.15625 * INCH, 0.5 * INCH,
         4.1875 * INCH, 2 * INCH),
    make("L7160", "A4", A4_W, A4_H, 3, 7, 63.5 * MM, 38.1 * MM, 7.21 * MM, 15.15 * MM, 66.04 * MM, 38.1 * MM),
    make("L7161", "A4", A4_W, A4_H, 3, 6, 63.5 * MM, 46.6 * MM, 7.21 * MM, 8.7 * MM, 66.04 * MM, 46.6 * MM),
    make("L7163", "A4", A4_W, A4_H, 2, 7, 99.1 * MM, 38.1 * MM, 4.65 * MM, 15.15 * MM, 101.6 * MM, 38.1 * MM),
    make("3422", "A4", A4_W, A4_H, 3, 8, 70 * MM, 35 * MM, 0, 8.5 * MM, 70 * MM, 35 * MM),
};


std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// ---- custom sheets -------------------------------------------------------------
//   custom:PAGE,COLUMNSxROWS,WIDTHxHEIGHTUNIT[,margin=LEFT[,TOP]][,gap=ACROSS[,DOWN]]

const char CUSTOM_FORM[] = "custom:PAGE,COLUMNSxROWS,WIDTHxHEIGHTUNIT[,margin=LEFT,TOP][,gap=ACROSS,DOWN]";

// Points per unit, or nullopt when `text` is not a unit.
std::optional<double> unit_size(std::string_view text) {
    // Unit names match case-blind, so "MM" and "In" count as well.
    if (ascii_equal_nocase(text, "mm")) return MM;
    // A centimetre is 10 mm, about 28.35 points.
    if (ascii_equal_nocase(text, "cm")) return 10 * MM;
    if (ascii_equal_nocase(text, "in")) return INCH;
    if (ascii_equal_nocase(text, "pt")) return 1.0;
    return std::nullopt;
}

// A number followed by an optional unit; `unit` is 0 when there is none.
bool read_measure(std::string_view text, double &value, double &unit) {
    const char *end = text.data() + text.size();
    // from_chars takes the longest numeric prefix and skips no whitespace or '+', so "70mm" gives
    // 70 and leaves "mm" as the rest; the isfinite test refuses the "inf" and "nan" forms it also
    // accepts.
    auto [stop, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || !std::isfinite(value)) return false;
    std::string_view rest(stop, static_cast<std::size_t>(end - stop));
    if (rest.empty()) {
        // A unit of 0 means the number had none, so the caller can choose a default.
        unit = 0;
        return true;
    }
    auto size = unit_size(rest);
    // Any other suffix fails the whole measure, including a spaced one such as "70 mm".
    if (!size) return false;
    unit = *size;
    return true;
}

// "AxB" with an optional unit after B that applies to both.
bool read_pair(std::string_view text, double &a, double &b, double &unit) {
    // The first x or X splits the pair: "70x37mm" gives a = 70, b = 37 and the millimetre unit.
    std::size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos) return false;
    double unit_a = 0;
    // A unit on the first number is refused, so "70mmx37mm" fails; the single unit comes after the
    // second number.
    if (!read_measure(text.substr(0, x), a, unit_a) || unit_a != 0) return false;
    return read_measure(text.substr(x + 1), b, unit);
}

// The whole text must be the integer, so "3 " or an empty string fails; a leading '-' does parse
// and is caught by the grid range check.
bool read_count(std::string_view text, int &n) {
    auto [stop, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    return ec == std::errc() && stop == text.data() + text.size();
}

// Converts points back into the user's unit for error messages, treating any unit other than inch,
// point or millimetre as centimetres; with %.4g, 612 points in inches prints "8.5 in".
std::string points_text(double points, double unit) {
    char buf[32];
    const char *name = unit == INCH ? "in" : unit == 1.0 ? "pt" : unit == MM ? "mm" : "cm";
    std::snprintf(buf, sizeof buf, "%.4g %s", points / unit, name);
    return buf;
}

bool parse_custom(std::string_view text, Sheet &sheet, std::string &error) {
    auto fail = [&error](const std::string &why) {
        error = "custom sheet: " + why;
        return false;
    };
    // Empty pieces are kept, so "a4,,70x37mm" has an empty grid, and a trailing comma gives an
    // empty setting that the settings loop refuses.
    std::vector<std::string_view> parts;
    for (;;) {
        std::size_t comma = text.find(',');
        parts.push_back(text.substr(0, comma));
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    if (parts.size() < 3 || parts[0].empty())
        return fail(std::string("needs a page, a grid and a label size, as in ") + CUSTOM_FORM);

    Sheet s;
    s.name = "custom";
    double page_unit = 0;
    if (ascii_equal_nocase(parts[0], "a4")) {
        s.paper = "A4";
        s.page_width = A4_W;
        s.page_height = A4_H;
    } else if (ascii_equal_nocase(parts[0], "letter")) {
        s.paper = "Letter";
        s.page_width = LETTER_W;
        s.page_height = LETTER_H;
    } else if (read_pair(parts[0], s.page_width, s.page_height, page_unit) && page_unit != 0) {
        s.paper = std::string(parts[0]);
        s.page_width *= page_unit;
        s.page_height *= page_unit;
    } else {
        return fail("page " + quoted(parts[0]) + " is not a4, letter or WIDTHxHEIGHT with a unit (mm, cm, in, pt)");
    }
    // Zero or negative sizes such as "0x150mm" stop here.
    if (!(s.page_width > 0 && s.page_height > 0)) return fail("page " + quoted(parts[0]) + " has no area");

    std::size_t x = parts[1].find_first_of("xX");
    if (x == std::string_view::npos || !read_count(parts[1].substr(0, x), s.columns) ||
        !read_count(parts[1].substr(x + 1), s.rows))
        return fail("grid " + quoted(parts[1]) + " is not COLUMNSxROWS, such as 3x8");
    // The 50 limit also caps per_page() at 2500.
    if (s.columns < 1 || s.rows < 1 || s.columns > 50 || s.rows > 50)
        return fail("grid " + quoted(parts[1]) + " needs 1 to 50 columns and rows");

    // This unit also becomes the default for margin and gap values given without a unit, and the
    // unit shown in the fit messages.
    double unit = 0;
    if (!read_pair(parts[2], s.label_width, s.label_height, unit))
        return fail("label size " + quoted(parts[2]) + " is not WIDTHxHEIGHT with a unit, such as 70x37mm");
    if (unit == 0) return fail("label size " + quoted(parts[2]) + " has no unit (mm, cm, in or pt)");
    if (!(s.label_width > 0 && s.label_height > 0)) return fail("label size " + quoted(parts[2]) + " has no area");
    s.label_width *= unit;
    s.label_height *= unit;

    // Settings: a key with one or two values; a bare value after a key's
    // first one is its second.
    std::optional<double> margin[2], gap[2];
    // current points at the margin or gap pair being filled, and filled counts the values stored
    // in it.
    std::optional<double> *current = nullptr;
    int filled = 0;
    std::string_view key;
    // Trace of "margin=5,8,gap=2": margin[0] = 5, the bare 8 becomes margin[1] because filled is
    // 1, and gap[0] = 2; a further bare value would fail because filled is then 2.
    for (std::size_t i = 3; i < parts.size(); ++i) {
        std::string_view part = parts[i];
        std::size_t eq = part.find('=');
        std::string_view value = part;
        if (eq != std::string_view::npos) {
            key = part.substr(0, eq);
            value = part.substr(eq + 1);
            if (ascii_equal_nocase(key, "margin")) {
                current = margin;
            } else if (ascii_equal_nocase(key, "gap")) {
                current = gap;
            } else {
                return fail("unknown setting " + quoted(key) + " (margin or gap)");
            }
            // A key seen twice is caught by its first slot already holding a value.
            if (current[0]) return fail(std::string(key) + " is given twice");
            filled = 0;
        } else if (!current || filled != 1) {
            return fail("unexpected " + quoted(part) + " (settings are margin=LEFT,TOP and gap=ACROSS,DOWN)");
        }
        double number = 0, number_unit = 0;
        if (!read_measure(value, number, number_unit) || number < 0)
            return fail(std::string(key) + " value " + quoted(value) + " is not a number of 0 or more");
        // With a 70x37mm label, "gap=2" is 2 mm (about 5.67 points), while "gap=0.1in" is 7.2
        // points.
        current[filled++] = number * (number_unit != 0 ? number_unit : unit);
    }
    // A single value serves both directions.
    if (gap[0] && !gap[1]) gap[1] = gap[0];
    if (margin[0] && !margin[1]) margin[1] = margin[0];
    s.pitch_x = s.label_width + gap[0].value_or(0);
    s.pitch_y = s.label_height + gap[1].value_or(0);
    // The extent ends at the last label's far edge, so no trailing gap is counted: 3 columns of 70
    // mm with no gap span 210 mm.
    double grid_w = (s.columns - 1) * s.pitch_x + s.label_width;
    double grid_h = (s.rows - 1) * s.pitch_y + s.label_height;
    // Centred on the page unless the margins say otherwise.
    s.left = margin[0].value_or((s.page_width - grid_w) / 2);
    s.top = margin[1].value_or((s.page_height - grid_h) / 2);
    // The 0.01-point tolerance absorbs rounding when a grid fills the page exactly, as a
    // millimetre grid on A4 can.
    constexpr double slack = 0.01;
    // The message measures from a left edge clamped at zero and shows it in the label size's unit.
    if (s.left < -slack || s.left + grid_w > s.page_width + slack)
        return fail("the labels do not fit across the page (" + points_text(std::max(s.left, 0.0) + grid_w, unit) + " of " +
                    points_text(s.page_width, unit) + ")");
    if (s.top < -slack || s.top + grid_h > s.page_height + slack)
        return fail("the labels do not fit down the page (" + points_text(std::max(s.top, 0.0) + grid_h, unit) + " of " +
                    points_text(s.page_height, unit) + ")");
    sheet = s;
    return true;
}

}  // namespace

// The table lives for the whole program, so the reference stays valid.
const std::vector<Sheet> &built_in_sheets() { return sheets; }

// Relies on table order: entry 1 is the 2 x 10 Letter sheet and entry 0 the 3 x 10 one.
const Sheet &default_sheet(bool laser) { return laser ? sheets[1] : sheets[0]; }

bool find_sheet(std::string_view text, Sheet &sheet, std::string &error) {
    constexpr std::string_view custom = "custom:";
    if (text.size() >= custom.size() && ascii_equal_nocase(text.substr(0, custom.size()), custom))
        return parse_custom(text.substr(custom.size()), sheet, error);
    std::string_view name = text;
    // A leading five-letter brand word and any spaces or hyphens after it are dropped before
    // matching, so that word followed by " 5160" or "-5160" finds 5160. The size test keeps the
    // bare word itself from shrinking to an empty name.
    if (name.size() > 5 && ascii_equal_nocase(name.substr(0, 5), "avery")) {
        name.remove_prefix(5);
        while (!name.empty() && (name[0] == ' ' || name[0] == '-')) name.remove_prefix(1);
    }
    for (const Sheet &s : sheets) {
        if (ascii_equal_nocase(name, s.name)) {
            sheet = s;
            return true;
        }
    }
    // The message quotes the text as given, prefix included.
    error = "unknown sheet " + quoted(text) + " ('vorn sheets' lists them; or custom:...)";
    return false;
}

bool configured_sheet(bool laser, Sheet &sheet, std::string &error) {
    // The variable is read afresh on every call.
    const char *value = std::getenv("VORN_SHEET");
    if (!value || !*value) {
        sheet = default_sheet(laser);
        return true;
    }
    if (find_sheet(value, sheet, error)) return true;
    // The variable's name goes in front so the user knows where the bad value came from.
    error = "VORN_SHEET: " + error;
    return false;
}

std::string describe_sheet(const Sheet &s) {
    // Any paper other than Letter, custom page text included, is listed in millimetres.
    bool metric = s.paper != "Letter";
    double unit = metric ? MM : INCH;
    char buf[160];
    // The fixed column widths line the listing up, and %.4g keeps sizes such as 2.625 in and 63.5
    // mm exact.
    std::snprintf(buf, sizeof buf, "%-7s %-6s %2d x %-2d %5.4g x %-5.4g %s", s.name.c_str(), s.paper.c_str(),
                  s.columns, s.rows, s.label_width / unit, s.label_height / unit, metric ? "mm" : "in");
    return buf;
}

}  // namespace vorn
