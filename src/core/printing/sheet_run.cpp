// Print and alignment runs on label sheets: the same labels as the printer
// run, drawn on a sheet and delivered as one document at the end. A failure
// to deliver is a printer error, answered like a byte the printer refused.
#include <string>

#include "config/config.h"
#include "labels/labels.h"
#include "printing/printing.h"
#include "sheets/sheet_labels.h"

namespace vorn {

namespace {

// Repeats `step` until it succeeds or the printer-error answer gives up.
template <class Step>
bool until_done(Step step) {
    std::string reason;
    while (!step(reason)) {
        if (!printer_error_handler(reason.c_str())) {
            print_aborted = true;
            return false;
        }
        reason.clear();
    }
    return true;
}

// Draws what `fill` adds and delivers it.
template <class Fill>
void sheet_job(const SheetTarget &target, const SheetLayout &layout, SheetFormat format, Fill fill) {
    print_aborted = false;
    SheetSpool spool;
    if (!until_done([&spool](std::string &reason) { return spool.open(reason); })) return;
    SheetRenderer renderer(layout, format, spool.file());
    fill(renderer);
    // The spool is private: a document that could not be finished there
    // cannot be finished by trying again.
    std::string reason;
    if (!renderer.finish(reason)) {
        printer_error_handler(reason.c_str());
        print_aborted = true;
        return;
    }
    until_done([&spool, &target](std::string &reason) { return spool.deliver(target, reason); });
}

// The sheet of a port's run: VORN_SHEET, or the printer's default.
bool port_sheet_layout(SheetLayout &layout) {
    print_aborted = false;
    return until_done([&layout](std::string &reason) {
        return configured_sheet(printer_is_laser(), layout.sheet, reason);
    });
}

}  // namespace

void print_label_sheets(const SheetTarget &target, const SheetLayout &layout, SheetFormat format,
                        PrintProgress progress) {
    bool laser = printer_is_laser();
    sheet_job(target, layout, format, [laser, progress](SheetRenderer &renderer) {
        while (read_label_record()) {
            renderer.add(sheet_label_from_record(record_buffer, laser));
            ++labels_printed;
            if (progress) progress();
        }
    });
}

void print_port_label_sheets(const SheetTarget &target, PrintProgress progress) {
    SheetLayout layout;
    if (port_sheet_layout(layout)) print_label_sheets(target, layout, SheetFormat::PDF, progress);
}

void print_port_alignment_sheet(const SheetTarget &target, PrintProgress progress) {
    SheetLayout one_sheet;
    if (!port_sheet_layout(one_sheet)) return;
    one_sheet.outline = true;
    SheetLabel test = sheet_alignment_label(printer_is_laser());
    sheet_job(target, one_sheet, SheetFormat::PDF, [&test, &one_sheet, progress](SheetRenderer &renderer) {
        for (int i = 0; i < one_sheet.sheet.per_page(); ++i) {
            renderer.add(test);
            ++labels_printed;
            if (progress) progress();
        }
    });
}

}  // namespace vorn
