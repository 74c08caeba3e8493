// Times "Print all labels" (label file read, formatter, printer output
// through a file port) on the headless screen, and compares the peak memory
// of a run of 100,000 labels with one of 1,000,000: a run streams record by
// record, so the two must match.
//
//   bench_print_labels [labels=100000] [big=1000000] [directory=$TMPDIR or /tmp]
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
#include "kit/headless/headless.h"
#include "kit/kit.h"
#include "printing/print_screens.h"
#include "printing/printing.h"

using namespace vorn;

namespace {

// One print run in a child process, so that its peak memory is its own.
bench::ChildRun print_in_child(const std::string &dir, char printer, long labels) {
    const std::string out = dir + "/lpt1.out";
    return bench::run_in_child("print run", out, [&] {
        setenv("VORN_LPT1", out.c_str(), 1);
        HeadlessBackend backend;
        kit_start(backend);
        options.printer[0] = printer;
        std::strcpy(options.auto_sort, "N");
        std::strcpy(options.color, "N");
        std::strcpy(line_end, "\n");
        sound_on = 0;
        slash_zero_on = 1;
        printer_port = 0;
        blank_label_count = 5;
        print_all_labels();
        kit_stop();
        return labels_printed == labels && !print_aborted;
    });
}

}  // namespace

int main(int argc, char **argv) {
    const long labels = argc > 1 ? std::atol(argv[1]) : 100000;
    const long big = argc > 2 ? std::atol(argv[2]) : 1000000;
    const std::string dir = bench::enter_scratch_directory(argc > 3 ? argv[3] : nullptr, "vorn-print-bench");

    for (long count : {labels, big}) {
        bench::write_label_file("VORN.LBL", count);
        struct stat st {};
        stat("VORN.LBL", &st);
        std::printf("%ld labels, label file %.1f MiB\n", count, st.st_size / 1048576.0);
        for (char printer : {'E', '3'}) {
            bench::ChildRun r = print_in_child(dir, printer, count);
            std::printf("  %s: %.3f s, %.0f labels/s, output %.1f MiB, peak RSS %.1f MiB\n",
                        printer == 'E' ? "dot-matrix (E)" : "LaserJet (3)  ", r.seconds, count / r.seconds,
                        r.output_bytes / 1048576.0, r.peak_kb / 1024.0);
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return 0;
}
