// Times label sheets drawn as a PDF (label file read, the printer's label
// decisions, cairo, the safe replacement of the PDF file) on the sheets 5160
// and L7163, and compares the peak memory of 1,000 labels with 10,000:
// pages are written out one by one, so the two must be close.
//
//   bench_sheet_pdf [labels=10000] [small=1000] [directory=$TMPDIR or /tmp]
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "bench_support.h"
#include "config/config.h"
#include "labels/label_file_ops.h"
#include "labels/labels.h"
#include "printing/printing.h"
#include "sheets/sheets.h"

using namespace vorn;

namespace {

// One run in a child process, so that its peak memory is its own.
bench::ChildRun draw_in_child(const std::string &dir, const char *sheet_name, long labels) {
    const std::string out = dir + "/labels.pdf";
    return bench::run_in_child("sheet run", out, [&] {
        options.printer[0] = 'E';
        slash_zero_on = 1;
        SheetLayout layout;
        std::string error;
        if (!find_sheet(sheet_name, layout.sheet, error)) return false;
        open_label_file_read();
        labels_printed = 0;
        print_label_sheets({SheetTarget::Kind::FILE, out}, layout, SheetFormat::PDF, nullptr);
        close_label_file();
        return labels_printed == labels && !print_aborted;
    });
}

}  // namespace

int main(int argc, char **argv) {
    const long labels = argc > 1 ? std::atol(argv[1]) : 10000;
    const long small = argc > 2 ? std::atol(argv[2]) : 1000;
    const std::string dir = bench::enter_scratch_directory(argc > 3 ? argv[3] : nullptr, "vorn-sheet-bench");
    setenv("TMPDIR", dir.c_str(), 1);  // the spool too

    for (long count : {small, labels}) {
        bench::write_label_file("VORN.LBL", count);
        std::printf("%ld labels\n", count);
        for (const char *sheet : {"5160", "L7163"}) {
            Sheet s;
            std::string error;
            find_sheet(sheet, s, error);
            bench::ChildRun r = draw_in_child(dir, sheet, count);
            std::printf("  %-5s: %ld pages, %.3f s, %.0f labels/s, PDF %.1f MiB, peak RSS %.1f MiB\n", sheet,
                        (count + s.per_page() - 1) / s.per_page(), r.seconds, count / r.seconds,
                        r.output_bytes / 1048576.0, r.peak_kb / 1024.0);
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return 0;
}
