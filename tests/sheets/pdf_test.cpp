// Label sheets read back with poppler: page counts, where each label's text
// lies, the fonts, and what the printer's decisions put on the labels; the
// command line and the ports of the full-screen program.
#include <cairo.h>

#include <signal.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "../config/program_copy.h"
#include "../printing/print_support.h"
#include "cli/cli.h"
#include "printing/print_screens.h"
#include "printing/printing.h"
#include "sheet_support.h"
#include "sheets/sheet_render.h"
#include "sheets/sheets.h"

namespace vorn::test {
namespace {

// Tests that check label sheets from the print path by reading the PDF or PNG output back, through
// poppler tools and cairo. Label files are built from numbered call signs. The tests check page
// counts, which label and page each call lands on, that no word leaves its label's text box, the
// embedded fonts, and how zeros are drawn for each printer setting. Other tests run the built
// program as a command line to check exit statuses and messages. The full-screen print and align
// routines are run in process against VORN_LPTn ports that name a PDF file or a "pdf|" command,
// and the tests check the screens, beeps and leftover files.
const std::string LONG_LINE2 = "Thanks for the FB 2-way 1.2 GHz SATELLITE contact of";
const std::string LONG_LINE3 = "05-Mar-1993 at 1234 UTC.  Your signal was RS(T) 599";
const std::string LONG_LINE5 = "Worked with 100 W into a dipole at 10 m, 73 es GL!!";

// Call signs that keep their file order through the sort (by the first 24
// characters), every other one fifteen characters long, and no zeros.
std::string nth_call(int i) {
    // Builds "K", two letters from i in base 26, then "1AB". For example, i = 0 gives "KAA1AB" and
    // i = 27 gives "KBB1AB". The letters rise with i, so the file order is also the sorted order
    // while i stays below 676.
    std::string call = "K" + std::string(1, char('A' + i / 26)) + char('A' + i % 26) + "1AB";
    // Odd i adds nine letters, so i = 1 gives "KAB1ABCDEFGHIJK" (15 characters). Even i keeps the
    // six-character form, so the sheets get both short and long calls.
    return i % 2 ? call + "CDEFGHIJK" : call;
}

// Each record is one line ending in CRLF. It has a fixed prefix, then '$'-separated fields: the
// call, the three long lines, and a fixed "Please QSL" line. A count of 0 gives an empty file.
std::string label_file(int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "2AB    $" + nth_call(i) + "$" + LONG_LINE2 + "$" + LONG_LINE3 + "$Please QSL - 73 de W1VRN$" +
                LONG_LINE5 + "\r\n";
    return text;
}

bool inside(const PdfWord &w, const TextBox &box) {
    // Tolerance in the sheet's own units, so a word's bounding box that meets the text box edge
    // still counts as inside.
    constexpr double slack = 0.05;
    return w.x0 >= box.x - slack && w.y0 >= box.y - slack && w.x1 <= box.x + box.width + slack &&
           w.y1 <= box.y + box.height + slack;
}

class SheetPdfTest : public PrintTest {
protected:
    // The label-sheet environment variable is cleared before and after each test, so a sheet set
    // by one test or by the shell never reaches the next.
    void SetUp() override {
        PrintTest::SetUp();
        if (!poppler_available()) GTEST_SKIP() << "poppler-utils are not installed";
        unsetenv("VORN_SHEET");
    }
    void TearDown() override {
        unsetenv("VORN_SHEET");
        PrintTest::TearDown();
    }

    // Runs the built program here; its standard error in `err`.
    int vorn(const std::string &args, std::string *err = nullptr) {
        int status = -1;
        // Runs the binary through the shell with stderr sent to cli.err in the current directory.
        // The caller gets the raw status from command_output, not stdout.
        command_output("'" VORN_BINARY "' " + args + " 2> cli.err", &status);
        if (err) *err = read_file("cli.err");
        return status;
    }

    int words_equal_to(const std::string &text) const {
        int n = 0;
        // Always reads align.pdf in the work directory, so only the alignment test can use this
        // helper.
        for (const PdfWord &w : pdf_words(work_dir + "/align.pdf")) n += w.text == text;
        return n;
    }

    // Draws the open label file's records in this process, as a port run does.
    void draw(const std::string &pdf, const Sheet &sheet, int start = 1) {
        SheetLayout layout;
        layout.sheet = sheet;
        layout.start = start;
        // The label file has to be open for reading before print_label_sheets and closed after it;
        // draw does both around the call.
        open_label_file_read();
        print_label_sheets({SheetTarget::Kind::FILE, pdf}, layout, SheetFormat::PDF, nullptr);
        close_label_file();
        ASSERT_FALSE(print_aborted);
    }
};

// Example for 5160, 30 labels starting at 2: they take places 1 to 30, and place 30 falls on the
// second page. For L7163, 14 labels starting at 14 fill places 13 to 26 across two pages of 14. An
// empty label file still gives one page.
TEST_F(SheetPdfTest, PageCountIsTheLabelsAndTheStartOffsetOverTheSheet) {
    struct Case {
        const char *sheet;
        int labels, start, pages;
    } cases[] = {
        {"5160", 30, 1, 1}, {"5160", 31, 1, 2}, {"5160", 30, 2, 2},  {"5160", 1, 30, 1},
        {"5161", 21, 1, 2}, {"L7163", 14, 14, 2}, {"3422", 49, 1, 3}, {"L7161", 0, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.sheet) + " " + std::to_string(c.labels) + " from " + std::to_string(c.start));
        write_file("VORN.LBL", label_file(c.labels));
        std::string err;
        // The --start option moves the first label that many places in. Any nonzero status fails
        // the case and shows the program's stderr.
        ASSERT_EQ(vorn("print --pdf out.pdf --sheet " + std::string(c.sheet) + " --start " + std::to_string(c.start),
                       &err),
                  0)
            << err;
        EXPECT_EQ(pdf_pages(work_dir + "/out.pdf"), c.pages);
    }
}

TEST_F(SheetPdfTest, EachCallSignLiesInsideItsOwnLabelOnEveryBuiltInSheet) {
    for (const Sheet &sheet : built_in_sheets()) {
        SCOPED_TRACE(sheet.name);
        // Starting at 3 with four labels more than a page holds makes the run go onto a second
        // page, whatever the sheet's size.
        const int start = 3, count = sheet.per_page() + 4;
        write_file("VORN.LBL", label_file(count));
        std::string err;
        ASSERT_EQ(vorn("print --pdf out.pdf --outline --start 3 --sheet " + sheet.name, &err), 0) << err;
        std::vector<PdfWord> words = pdf_words(work_dir + "/out.pdf");
        ASSERT_FALSE(words.empty());
        for (int i = 0; i < count; ++i) {
            // Label i goes to place start-1+i, counted across pages. For example, with start 3,
            // label 0 is at place 2 on page 0. The page is place / per_page and the box on that
            // page is place % per_page.
            int place = start - 1 + i, found = 0;
            for (const PdfWord &w : words) {
                if (w.text != nth_call(i)) continue;
                ++found;
                EXPECT_EQ(w.page, place / sheet.per_page()) << w.text;
                EXPECT_TRUE(inside(w, label_text_box(sheet, place % sheet.per_page())))
                    << w.text << " at " << w.x0 << "," << w.y0 << " - " << w.x1 << "," << w.y1;
            }
            // Each call must appear exactly once. The odd calls share a prefix with the even ones
            // but are longer, so the comparison must be by whole words.
            EXPECT_EQ(found, 1) << nth_call(i);
        }
        // Nothing overflows: every word lies inside some label.
        for (const PdfWord &w : words) {
            bool in_a_label = false;
            // The outline words and all text are held against every label box on a page, not only
            // the first few.
            for (int p = 0; p < sheet.per_page() && !in_a_label; ++p) in_a_label = inside(w, label_text_box(sheet, p));
            EXPECT_TRUE(in_a_label) << w.text << " at " << w.x0 << "," << w.y0;
        }
    }
}

TEST_F(SheetPdfTest, TheLongestRecordsStillFitTheSmallestLabels) {
    // The first record has a single 240-character field. The second has a short call, a
    // 100-character line and empty fields. The third has a 15-character call and the long lines,
    // with the last one twice.
    std::string huge(240, 'M');
    write_file("VORN.LBL", "2AB    $" + huge + "\r\n" + "2AB    $W$" + huge.substr(0, 100) + "$$$$\r\n" +
                               "2AB    $G4ABCDEFGHIJKLM$" + LONG_LINE2 + "$" + LONG_LINE3 + "$" + LONG_LINE5 + "$" +
                               LONG_LINE5 + "\r\n");
    for (const char *name : {"5160", "3422", "custom:a4,4x20,50x14mm"}) {
        SCOPED_TRACE(name);
        Sheet sheet;
        std::string error;
        ASSERT_TRUE(find_sheet(name, sheet, error)) << error;
        draw(work_dir + "/long.pdf", sheet);
        std::vector<PdfWord> words = pdf_words(work_dir + "/long.pdf");
        ASSERT_GE(words.size(), 10u);
        for (const PdfWord &w : words) {
            // The 240-character word is pinned to label 0 and skips the search. Every other word
            // must fall in one of the first three boxes, one for each record.
            int place = w.text == huge ? 0 : -1;
            for (int p = 0; p < 3 && place < 0; ++p)
                if (inside(w, label_text_box(sheet, p))) place = p;
            // ASSERT rather than EXPECT, because place would be -1 and label_text_box would then
            // get a bad index.
            ASSERT_GE(place, 0) << w.text << " at " << w.x0 << "," << w.y0 << " - " << w.x1 << "," << w.y1;
            EXPECT_TRUE(inside(w, label_text_box(sheet, place))) << w.text;
        }
    }
}

// The sample label file (the README's picture is drawn from it).
TEST_F(SheetPdfTest, SampleFileGivesEveryLabelWithItsFontsEmbedded) {
    std::filesystem::copy_file(VORN_SOURCE_DIR "/tests/sheets/data/VORN.LBL", work_dir + "/VORN.LBL");
    ASSERT_EQ(vorn("print --pdf out.pdf --sheet L7163"), 0);
    std::string text = command_output("pdftotext -layout '" + work_dir + "/out.pdf' -");
    for (const char *call : {"W6ABC", "JA1XYZ", "DL0WAE", "VK2/G3ABC/P", "ONL-12345", "K0XYZ", "4X4ABC",
                             "G4ABCDEFGHIJKL0", "UA9AB", "PY2ZZ", "ZL1BQ", "F5XYZ"})
        EXPECT_NE(text.find(call), std::string::npos) << call;
    EXPECT_EQ(pdf_pages(work_dir + "/out.pdf"), 1);
    std::string fonts = command_output("pdffonts '" + work_dir + "/out.pdf'");
    std::vector<std::string> rows;
    // Splits the pdffonts output into lines, and any text after the last newline is dropped. Rows
    // 0 and 1 are the heading and its rule, so the fonts start at row 2.
    for (std::size_t at = 0, end; (end = fonts.find('\n', at)) != std::string::npos; at = end + 1)
        rows.push_back(fonts.substr(at, end - at));
    ASSERT_GE(rows.size(), 3u) << fonts;  // the heading, its rule and a font at least
    for (std::size_t i = 2; i < rows.size(); ++i) {
        EXPECT_NE(rows[i].find("DejaVuSansMono"), std::string::npos) << rows[i];
        // Columns: name, type, encoding, emb, sub, uni, object ID.
        EXPECT_NE(rows[i].find(" yes yes "), std::string::npos) << rows[i];
    }
}

TEST_F(SheetPdfTest, SlashedZeroOptionAndPleaseOrThanksComeThrough) {
    // Both records have zeros in the call and in the bottom line. One ends with "Please QSL" and
    // the other with "Thanks QSL", and both wordings must come through unchanged.
    write_file("VORN.LBL",
               "1AXYZ K$K0XYZ$Thanks for the FB 2-way 10 GHz CW contact of$line 3$Please QSL - 73$at 100 W\r\n"
               "2G 3ABC$G3ABC$Thanks for the FB 2-way 7 MHz CW contact of$line 3$Thanks QSL - 73$at 100 W\r\n");
    struct Case {
        char printer;
        bool slash;
        const char *call, *bottom;
    } cases[] = {
        {'E', false, "K0XYZ", "at 100 W"},
        {'E', true, "K\u00d8XYZ", "at 100 W"},
        {'3', false, "K\u00d8XYZ", "at 1\u00d8\u00d8 W"},
    };
    Sheet sheet;
    std::string error;
    ASSERT_TRUE(find_sheet("L7163", sheet, error));
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(1, c.printer) + (c.slash ? " slashed" : " plain"));
        // set_printer changes process state, and draw runs in process, so each case sees its own
        // printer setting.
        set_printer(c.printer, c.slash, 0);
        draw(work_dir + "/zero.pdf", sheet);
        std::string text = command_output("pdftotext -layout '" + work_dir + "/zero.pdf' -");
        EXPECT_NE(text.find(c.call), std::string::npos) << text;
        EXPECT_NE(text.find(c.bottom), std::string::npos) << text;
        EXPECT_NE(text.find("Please QSL - 73"), std::string::npos);
        EXPECT_NE(text.find("Thanks QSL - 73"), std::string::npos);
    }
}

TEST_F(SheetPdfTest, PngPreviewIsThePicturOfTheFirstSheet) {
    write_file("VORN.LBL", label_file(40));
    ASSERT_EQ(vorn("print --png sheet.png --sheet L7160"), 0);
    std::string png = read_file("sheet.png");
    ASSERT_GT(png.size(), 24u);
    // The eight-byte PNG signature comes first. Width and height are big-endian 32-bit values at
    // offsets 16 and 20 of the IHDR chunk that follows it.
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
    // Width and height at 150 dots per inch: A4 is 1240 x 1754.
    auto be32 = [&png](std::size_t at) {
        return (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
               (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
    };
    EXPECT_EQ(be32(16), 1240u);
    EXPECT_EQ(be32(20), 1754u);
}

// The picture is laid out as the PDF is: a fitted line ends inside its
// label's margin, not cut off at the margin's edge.
TEST_F(SheetPdfTest, PngPreviewFitsTheLinesAsThePdfDoes) {
    write_file("VORN.LBL", label_file(3));
    ASSERT_EQ(vorn("print --png sheet.png --sheet 5160"), 0);
    cairo_surface_t *png = cairo_image_surface_create_from_png((work_dir + "/sheet.png").c_str());
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    const unsigned char *data = cairo_image_surface_get_data(png);
    int stride = cairo_image_surface_get_stride(png);
    Sheet sheet;
    std::string error;
    ASSERT_TRUE(find_sheet("5160", sheet, error));
    // Pixels per sheet unit, taken from the picture's width, so the box coordinates map onto the
    // pixel grid.
    const double scale = cairo_image_surface_get_width(png) / sheet.page_width;
    auto dark = [&](int x, int y) { return data[y * stride + x * 4 + 1] < 96; };  // the green of xRGB
    for (int place = 0; place < 3; ++place) {
        TextBox box = label_text_box(sheet, place);
        // The last whole pixel column inside the text box's right edge. Ink in this column on many
        // rows means the lines were clipped there instead of fitted.
        int right = static_cast<int>(std::floor((box.x + box.width) * scale)) - 1;
        int inked = 0, at_edge = 0;
        for (int y = static_cast<int>(box.y * scale); y < static_cast<int>((box.y + box.height) * scale); ++y) {
            // Counts dark pixels over the whole box to prove the label was drawn at all. at_edge
            // counts one pixel per row, in the edge column only.
            for (int x = static_cast<int>(box.x * scale); x <= right; ++x) inked += dark(x, y);
            at_edge += dark(right, y);
        }
        EXPECT_GT(inked, 500) << place;
        // A fitted line may just touch the edge with a glyph's last stroke;
        // a line cut off there leaves a stroke of every text line.
        EXPECT_LE(at_edge, 2) << "label " << place << " is cut off at its right margin";
    }
    // Destroyed only on success, since a failed ASSERT above returns before this line.
    cairo_surface_destroy(png);
}

TEST_F(SheetPdfTest, CommandLineRefusesBadUseWithStatusTwoAndSaysWhy) {
    write_file("VORN.LBL", label_file(2));
    struct Case {
        const char *args, *says;
    } cases[] = {
        {"print --pdf a.pdf --png b.png", "--pdf and --png cannot go together"},
        {"print --pdf a.pdf --start 0", "--start must be 1 to 30 on sheet 5160"},
        {"print --pdf a.pdf --sheet L7163 --start 15", "--start must be 1 to 14 on sheet L7163"},
        {"print --pdf a.pdf --start two", "--start takes a number, not 'two'"},
        {"print --pdf a.pdf --sheet 5162", "unknown sheet \"5162\""},
        {"print --pdf a.pdf --sheet custom:a4,3x8,70x37", "custom sheet: label size \"70x37\" has no unit"},
        {"print --pdf", "--pdf needs a value"},
        {"print --port 4", "--port must be 1, 2 or 3"},
        {"print --port 1 --pdf a.pdf", "--port cannot go with --pdf or --png"},
        {"print --port 1 --outline", "--sheet, --start and --outline need a PDF"},
        {"print --colour", "unknown option '--colour'"},
        {"sheets extra", "unexpected argument 'extra'"},
    };
    // LPT1 points at a file in the work directory, so any bytes sent to the port by a refused
    // command would show up as bytes.out.
    setenv("VORN_LPT1", (work_dir + "/bytes.out").c_str(), 1);
    for (const Case &c : cases) {
        std::string err;
        EXPECT_EQ(vorn(c.args, &err), 2) << c.args;
        EXPECT_NE(err.find(c.says), std::string::npos) << c.args << " -> " << err;
    }
    // A refused command must create neither the PDF nor the port output.
    EXPECT_FALSE(file_exists("a.pdf"));
    EXPECT_FALSE(file_exists("bytes.out"));
    std::filesystem::remove(work_dir + "/VORN.LBL");
    std::string err;
    // With the label file gone, a command that is otherwise valid still ends with status 2 and
    // names VORN.LBL.
    EXPECT_EQ(vorn("print --pdf a.pdf", &err), 2);
    EXPECT_NE(err.find("print: cannot read VORN.LBL"), std::string::npos) << err;
    setenv("VORN_SHEET", "L7160x", 1);
    // A bad VORN_SHEET is reported under the variable's name, even for the sheets listing.
    EXPECT_EQ(vorn("sheets", &err), 2);
    EXPECT_NE(err.find("VORN_SHEET: unknown sheet \"L7160x\""), std::string::npos) << err;
}

// The file given on the command line is what failed, not the printer port.
TEST_F(SheetPdfTest, AFileThatCannotBeWrittenIsNamedItself) {
    write_file("VORN.LBL", label_file(2));
    setenv("VORN_LPT1", (work_dir + "/bytes.out").c_str(), 1);
    for (const char *args : {"print --pdf missing/a.pdf", "print --png missing/a.png"}) {
        std::string err;
        EXPECT_EQ(vorn(args, &err), 1) << args;
        // rfind at position 0 checks that the message starts with the program and subcommand
        // prefix.
        EXPECT_EQ(err.rfind("vorn: print: ", 0), 0u) << err;
        EXPECT_NE(err.find("missing/a.p"), std::string::npos) << err;
        EXPECT_EQ(err.find("LPT1"), std::string::npos) << err;
        EXPECT_EQ(err.find("bytes.out"), std::string::npos) << err;
    }
    // The program must not create the missing directory to make the write succeed.
    EXPECT_FALSE(file_exists("missing"));
}

TEST_F(SheetPdfTest, SheetsListsEveryBuiltInSheetAndMarksTheOneInUse) {
    // The lowercase name must still match L7163, so sheet names are looked up without regard to
    // case.
    setenv("VORN_SHEET", "l7163", 1);
    std::string list = command_output("'" VORN_BINARY "' sheets");
    for (const Sheet &s : built_in_sheets()) {
        std::string mark = s.name == "L7163" ? "* " : "  ";
        // Each sheet has its own line: "* " before the one in use, two spaces before the others,
        // and a space after the name.
        EXPECT_NE(list.find("\n" + mark + s.name + " "), std::string::npos) << s.name << "\n" << list;
    }
}

TEST_F(SheetPdfTest, PrintPortSendsTheBytesTheMenuSends) {
    write_file("VORN.LBL", label_file(3));  // already in sorted order
    setenv("VORN_LPT2", (work_dir + "/lpt2.out").c_str(), 1);
    std::string err;
    ASSERT_EQ(vorn("print --port 2", &err), 0) << err;
    // Loads the settings the binary used, then runs the full-screen print in this process. Its
    // captured bytes must equal what the command line wrote to LPT2.
    cli_load_settings(VORN_BINARY);
    printer_port = 0;
    ASSERT_EQ(run(print_all_labels), RAN_TO_END);
    std::string menu = printed();
    ASSERT_FALSE(menu.empty());
    EXPECT_EQ(read_file("lpt2.out"), menu);
    unsetenv("VORN_LPT2");
}

TEST_F(SheetPdfTest, PrintToAPortThatFailsSaysSoAndEndsWithStatusOne) {
    write_file("VORN.LBL", label_file(3));
    // A "pdf|" port pipes the PDF into a shell command. The command's stderr and its failing
    // status must come back as a printer error.
    setenv("VORN_LPT3", "pdf|echo no such printer >&2; exit 4", 1);
    std::string err;
    EXPECT_EQ(vorn("print --port 3", &err), 1);
    EXPECT_NE(err.find("printer error on LPT3"), std::string::npos) << err;
    EXPECT_NE(err.find("no such printer"), std::string::npos) << err;
    // With a plain "|" command, the message quotes the port's value in parentheses.
    setenv("VORN_LPT3", "|exit 1", 1);
    EXPECT_EQ(vorn("print --port 3", &err), 1);
    EXPECT_NE(err.find("printer error on LPT3 (|exit 1)"), std::string::npos) << err;
    unsetenv("VORN_LPT3");
}

// ---- the ports of the full-screen program ------------------------------------------

TEST_F(SheetPdfTest, PdfPortGetsEachRunAsANewFileWithTheNormalScreens) {
    setenv("VORN_LPT1", (work_dir + "/labels.pdf").c_str(), 1);
    // An older file at the port's path must be replaced, not added to.
    write_file("labels.pdf", "an older run");
    write_file("VORN.LBL", label_file(31));
    ASSERT_EQ(run(print_all_labels), RAN_TO_END);
    EXPECT_EQ(pdf_pages(work_dir + "/labels.pdf"), 2);  // 5160, the dot-matrix default
    // The progress field shows all 31 labels when the acknowledgement appears.
    EXPECT_EQ(progress_at_acknowledgement(), "       31       ");
    EXPECT_EQ(notice_beeps(), 1);
    EXPECT_EQ(window_count(), 0);
    EXPECT_FALSE(label_file_open());
    // The PDF is written to a temporary name that begins with the target's name and a dot. That
    // file must be gone after the run.
    EXPECT_EQ(directory_listing(work_dir).find("labels.pdf."), std::string::npos) << "no temporary file left";

    setenv("VORN_SHEET", "L7163", 1);
    ASSERT_EQ(run(print_all_labels), RAN_TO_END);
    // The same 31 labels on L7163, 14 to a page, take 3 pages.
    EXPECT_EQ(pdf_pages(work_dir + "/labels.pdf"), 3);
}

TEST_F(SheetPdfTest, PdfCommandPortPipesTheRunAndAFailureIsAPrinterError) {
    write_file("VORN.LBL", label_file(2));
    // The command writes stdin to piped.pdf. One page and no error beep show the pipe got the
    // whole PDF.
    setenv("VORN_LPT1", ("pdf|cat > '" + work_dir + "/piped.pdf'").c_str(), 1);
    ASSERT_EQ(run(print_all_labels), RAN_TO_END);
    EXPECT_EQ(pdf_pages(work_dir + "/piped.pdf"), 1);
    EXPECT_EQ(error_beeps(), 0);

    // Any key runs the command again; Esc gives up like Esc on a failed byte.
    setenv("VORN_LPT1", "pdf|echo run >> runs.txt; exit 3", 1);
    keys({'x', keys::ESC});
    ASSERT_EQ(run(print_all_labels), RAN_TO_END);
    // Two lines mean one first try and one retry after 'x'. Esc then ends the run without a third.
    EXPECT_EQ(read_file("runs.txt"), "run\nrun\n");
    const ScreenShot *error = ScreenRecorder::first_with("Printer error - fix");
    ASSERT_NE(error, nullptr);
    EXPECT_NE(error->row(24).find("VORN_LPT1=pdf|echo run >> runs.txt; exit 3: exit status 3"), std::string::npos)
        << error->row(24);
    // One error beep for each failed run of the command.
    EXPECT_EQ(error_beeps(), 2);
    EXPECT_EQ(notice_beeps(), 1);  // the first run's only
    EXPECT_EQ(window_count(), 0);
    EXPECT_FALSE(label_file_open());
}

TEST_F(SheetPdfTest, EscEndsAPdfCommandThatIsStillRunning) {
    write_file("VORN.LBL", label_file(2));
    set_printer_timeout_ms(100);
    // The shell writes its own PID and then execs sleep, so the recorded PID belongs to the sleep.
    // With a 100 ms printer timeout, the wait is reported while sleep is still running.
    setenv("VORN_LPT1", "pdf|echo $$ > pid; exec sleep 30", 1);
    keys({'x', keys::ESC});  // wait once more, then give up
    auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(run(print_all_labels), RAN_TO_END);
    // The run must not wait for the 30-second sleep to finish.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(error_beeps(), 2);
    EXPECT_FALSE(seen("Press any key"));
    pid_t pid = std::stoi(read_file("pid"));
    // kill with signal 0 only checks that the process exists. It fails once the command has been
    // ended.
    EXPECT_NE(kill(pid, 0), 0) << "the command was ended";
}

TEST_F(SheetPdfTest, APdfFileThatCannotBeWrittenIsAPrinterErrorAndLeavesNoTemporaryFile) {
    write_file("VORN.LBL", label_file(2));
    std::filesystem::create_directory(work_dir + "/out");
    write_file("out/labels.pdf", "an older run");
    // No directory for the temporary file beside the target.
    setenv("VORN_LPT1", (work_dir + "/missing/labels.pdf").c_str(), 1);
    keys({keys::ESC});
    ASSERT_EQ(run(print_all_labels), RAN_TO_END);
    // The failure is a printer error screen and no "Press any key" acknowledgement. Esc at the
    // error leaves no window open.
    EXPECT_TRUE(seen("Printer error - fix"));
    EXPECT_FALSE(seen("Press any key"));
    EXPECT_EQ(window_count(), 0);
    EXPECT_FALSE(file_exists("missing"));

    // The file itself cannot be replaced: a directory stands in its place.
    std::filesystem::create_directory(work_dir + "/out/labels2.pdf");
    setenv("VORN_LPT1", (work_dir + "/out/labels2.pdf").c_str(), 1);
    keys({keys::ESC});
    ASSERT_EQ(run(print_all_labels), RAN_TO_END);
    // The count is cumulative across runs: one from the missing directory and one from the path
    // taken by a directory.
    EXPECT_EQ(error_beeps(), 2);
    // A failed write elsewhere must leave the earlier file in the same directory untouched.
    EXPECT_EQ(read_file("out/labels.pdf"), "an older run");
    // A sheet that VORN_SHEET cannot name is the same kind of failure.
    setenv("VORN_LPT1", (work_dir + "/out/labels3.pdf").c_str(), 1);
    // A size with no unit is refused, as on the command line, before any file is made.
    setenv("VORN_SHEET", "custom:a4,3x8,70x37", 1);
    keys({keys::ESC});
    ASSERT_EQ(run(print_all_labels), RAN_TO_END);
    EXPECT_EQ(error_beeps(), 3);
    EXPECT_FALSE(seen("Press any key"));
    // Only labels.pdf and the labels2.pdf directory may remain. Any third entry would be a
    // leftover temporary file or an unwanted labels3.pdf.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(work_dir + "/out"),
                            std::filesystem::directory_iterator()),
              2)
        << "no temporary file left: " << directory_listing(work_dir + "/out");
}

TEST_F(SheetPdfTest, AlignmentOnAPdfPortIsASheetOfTestLabels) {
    setenv("VORN_LPT1", (work_dir + "/align.pdf").c_str(), 1);
    setenv("VORN_SHEET", "L7161", 1);
    set_printer('2', false, 0);
    ASSERT_EQ(run(align_printer), RAN_TO_END);
    EXPECT_EQ(pdf_pages(work_dir + "/align.pdf"), 1);
    const std::string ruler = "---------1---------2---------3---------4---------5-";
    const std::string digits = "123456789\u00d8123456789\u00d8123456789\u00d8123456789\u00d8123456789\u00d81";
    // L7161 gives 18 test labels on one page. Each has one call-sign line, with the tenth
    // character a slashed zero, and one ruler line and one digits line.
    EXPECT_EQ(words_equal_to("123456789\u00d812345"), 18);
    EXPECT_EQ(words_equal_to(ruler), 36);
    EXPECT_EQ(words_equal_to(digits), 36);
    EXPECT_TRUE(seen("[Align Labels]"));
    const ScreenShot *done = ScreenRecorder::first_with("Press any key");
    ASSERT_NE(done, nullptr);
    // The progress field reports the 18 labels at the acknowledgement.
    EXPECT_EQ(done->text_at(16, 7, 16), "       18       ");

    set_printer('E', true, 0);
    ASSERT_EQ(run(align_printer), RAN_TO_END);
    // Printer 'E' also gets a notice recommending near letter quality before the test labels.
    EXPECT_TRUE(seen("Use near letter quality (NLQ) for better labels!"));
    // Dot-matrix marks the zeros of the call-sign line only.
    EXPECT_EQ(words_equal_to("123456789\u00d812345"), 18);
    // With printer 'E' and the slash option, the digits lines keep plain zeros, while the
    // call-sign lines still show 18 slashed ones.
    EXPECT_EQ(words_equal_to("123456789012345678901234567890123456789012345678901"), 36);
}

}  // namespace
}  // namespace vorn::test
