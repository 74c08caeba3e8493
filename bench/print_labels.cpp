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

#include "config/config.h"
#include "kit/headless/headless.h"
#include "kit/kit.h"
#include "printing/printing.h"

using namespace vorn;
using Clock = std::chrono::steady_clock;

namespace {

// Records shaped like composed ones, with call signs of every length class
// and zeros for both zero markings.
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

// One print run in a child process, so that its peak memory is its own.
Result print_in_child(const std::string &dir, char printer, long labels) {
    const std::string out = dir + "/lpt1.out";
    std::remove(out.c_str());
    int times[2];
    if (pipe(times) != 0) std::exit(1);
    pid_t pid = fork();
    if (pid == 0) {
        close(times[0]);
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
        Clock::time_point start = Clock::now();
        print_all_labels();
        double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        kit_stop();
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
        std::fprintf(stderr, "print run failed (status %d)\n", status);
        std::exit(1);
    }
    struct stat st {};
    stat(out.c_str(), &st);
    return Result{seconds, usage.ru_maxrss, static_cast<long long>(st.st_size)};
}

}  // namespace

int main(int argc, char **argv) {
    const long labels = argc > 1 ? std::atol(argv[1]) : 100000;
    const long big = argc > 2 ? std::atol(argv[2]) : 1000000;
    std::string base = argc > 3 ? argv[3] : (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp");
    std::string dir = base + "/vorn-print-bench-XXXXXX";
    if (!mkdtemp(dir.data()) || chdir(dir.c_str()) != 0) {
        std::perror("temporary directory");
        return 1;
    }

    for (long count : {labels, big}) {
        write_label_file("VORN.LBL", count);
        struct stat st {};
        stat("VORN.LBL", &st);
        std::printf("%ld labels, label file %.1f MiB\n", count, st.st_size / 1048576.0);
        for (char printer : {'E', '3'}) {
            Result r = print_in_child(dir, printer, count);
            std::printf("  %s: %.3f s, %.0f labels/s, output %.1f MiB, peak RSS %.1f MiB\n",
                        printer == 'E' ? "dot-matrix (E)" : "LaserJet (3)  ", r.seconds, count / r.seconds,
                        r.output_bytes / 1048576.0, r.peak_kb / 1024.0);
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return 0;
}
