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

#include "config/config.h"
#include "labels/labels.h"
#include "printing/printing.h"
#include "sheets/sheets.h"

using namespace vorn;
using Clock = std::chrono::steady_clock;

namespace {

void write_label_file(const std::string &name, long count) {
    FILE *f = std::fopen(name.c_str(), "wb");
    if (!f) {
        std::perror(name.c_str());
        std::exit(1);
    }
    static const char *const calls[] = {"K1AB", "W6ABC", "DL0ABC", "VK2ABCDE", "JA1ABCDEFG", "OH2ABCDEFGHIJ",
                                        "9A0ABCDEFGHIJKL"};
    for (long i = 0; i < count; ++i) {
        std::fprintf(f,
                     "2AB%04ld$%s$Thanks for the FB 2-way 14.300 MHz SSB contact of$"
                     "%02ld-Mar-1993 at 1234 UTC.  Your signal was RS(T) 59$"
                     "Please QSL - 73 de DL1XYZ, TS-440S and 3-el. Yagi$"
                     ">>> Label printed by VORN, 10 years of QSL labels <<<\r\n",
                     i % 10000, calls[i % 7], 1 + i % 28);
    }
    std::fclose(f);
}

struct Result {
    double seconds;
    long peak_kb;
    long long output_bytes;
};

// One run in a child process, so that its peak memory is its own.
Result draw_in_child(const std::string &dir, const char *sheet_name, long labels) {
    const std::string out = dir + "/labels.pdf";
    std::remove(out.c_str());
    int times[2];
    if (pipe(times) != 0) std::exit(1);
    pid_t pid = fork();
    if (pid == 0) {
        close(times[0]);
        options.printer[0] = 'E';
        slash_zero_on = 1;
        SheetLayout layout;
        std::string error;
        if (!find_sheet(sheet_name, layout.sheet, error)) _exit(4);
        Clock::time_point start = Clock::now();
        open_label_file_read();
        labels_printed = 0;
        print_label_sheets({SheetTarget::Kind::FILE, out}, layout, SheetFormat::PDF, nullptr);
        close_label_file();
        double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        bool complete = labels_printed == labels && !print_aborted;
        if (write(times[1], &seconds, sizeof seconds) != sizeof seconds) _exit(2);
        _exit(complete ? 0 : 3);
    }
    close(times[1]);
    double seconds = 0;
    if (read(times[0], &seconds, sizeof seconds) != sizeof seconds) seconds = -1;
    close(times[0]);
    int status = 0;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "sheet run failed (status %d)\n", status);
        std::exit(1);
    }
    struct stat st {};
    stat(out.c_str(), &st);
    return Result{seconds, usage.ru_maxrss, static_cast<long long>(st.st_size)};
}

}  // namespace

int main(int argc, char **argv) {
    const long labels = argc > 1 ? std::atol(argv[1]) : 10000;
    const long small = argc > 2 ? std::atol(argv[2]) : 1000;
    std::string base = argc > 3 ? argv[3] : (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp");
    std::string dir = base + "/vorn-sheet-bench-XXXXXX";
    if (!mkdtemp(dir.data()) || chdir(dir.c_str()) != 0) {
        std::perror("temporary directory");
        return 1;
    }
    setenv("TMPDIR", dir.c_str(), 1);  // the spool too

    for (long count : {small, labels}) {
        write_label_file("VORN.LBL", count);
        std::printf("%ld labels\n", count);
        for (const char *sheet : {"5160", "L7163"}) {
            Sheet s;
            std::string error;
            find_sheet(sheet, s, error);
            Result r = draw_in_child(dir, sheet, count);
            std::printf("  %-5s: %ld pages, %.3f s, %.0f labels/s, PDF %.1f MiB, peak RSS %.1f MiB\n", sheet,
                        (count + s.per_page() - 1) / s.per_page(), r.seconds, count / r.seconds,
                        r.output_bytes / 1048576.0, r.peak_kb / 1024.0);
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return 0;
}
