// Times `vorn import` of an ADIF log against the DXBASE import of the same
// contacts in the same run. The ADIF log is written as a desktop logger
// exports it (a header, a dozen fields a record, CR LF); the DXBASE log
// holds the same calls, bands, modes, dates, times and reports. Each import
// runs in a child process of its own, so its peak memory is its own.
//
//   bench_import_adif [records ...]      (default: 1000000)
//
// With VORN_BENCH_KEEP set, the folder of the last size is kept (its path
// is printed): export.adi and its labels in VORN.LBL, to compare with the
// labels another build of `vorn import --all export.adi` makes.
//
// Each import runs five times, the two in turn, and the fastest run of each
// is reported (wall time and CPU time each at their minimum; peak memory
// at its maximum). The target: the ADIF import takes at most 1.5 times
// the DXBASE import's CPU time (the wall times also hold the waits for a
// core on a busy machine).
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "config/config.h"
#include "config/config_screens.h"
#include "import/import.h"
#include "import/import_menu.h"
#include "kit/headless/headless.h"
#include "kit/kit.h"
#include "labels/label_file_ops.h"
#include "labels/labels.h"
#include "bench_support.h"
#include "logs/logs.h"

namespace {

using vorn::bench::Run;
using vorn::bench::timed_child;

struct Contact {
    char call[16];
    const char *dx_band;  // DXBASE band column
    const char *band;     // ADIF BAND
    const char *freq;
    int mode;             // 0 CW, 1 RTTY, 2 SSB
    int year, month, day, hour, minute;
    const char *rst;
};

// Contact i of the run; calls, dates and times make every contact unique.
Contact contact(long i) {
    static const char *const prefixes[] = {"W", "K", "G", "DL", "JA", "VK", "F", "EA"};
    static const char *const dx_bands[] = {"16", "80", "40", "20", "15", "10", " 6", "2 "};
    static const char *const bands[] = {"160m", "80m", "40m", "20m", "15m", "10m", "6m", "2m"};
    static const char *const freqs[] = {"1.8325", "3.5731", "7.0255", "14.0742", "21.0251", "28.4953", "50.3131",
                                        "144.174"};
    Contact c{};
    long rest = i / 80;
    std::snprintf(c.call, sizeof c.call, "%s%ld%c%c%c", prefixes[i % 8], i / 8 % 10, 'A' + int(rest % 26),
                  'A' + int(rest / 26 % 26), 'A' + int(rest / 676 % 26));
    c.dx_band = dx_bands[i % 8];
    c.band = bands[i % 8];
    c.freq = freqs[i % 8];
    c.mode = int(i % 3);
    c.year = 2000 + int(i % 24);
    c.month = 1 + int(i / 7 % 12);
    c.day = 1 + int(i / 3 % 28);
    c.hour = int(i % 24);
    c.minute = int(i / 24 % 60);
    c.rst = c.mode == 2 ? "59" : "599";
    return c;
}

void write_logs(const std::string &dir, long records) {
    std::FILE *dx = std::fopen((dir + "/QSOLOG.SDF").c_str(), "wb");
    std::FILE *adif = std::fopen((dir + "/export.adi").c_str(), "wb");
    if (!dx || !adif) {
        std::perror("bench logs");
        std::exit(1);
    }
    std::vector<char> dx_buffer(1 << 20), adif_buffer(1 << 20);
    std::setvbuf(dx, dx_buffer.data(), _IOFBF, dx_buffer.size());
    std::setvbuf(adif, adif_buffer.data(), _IOFBF, adif_buffer.size());
    std::fprintf(adif, "Exported for the benchmark\r\n<adif_ver:5>3.1.4 <programid:7>DeskLog <eoh>\r\n");
    static const char *const modes[] = {"CW", "RTTY", "SSB"};
    for (long i = 0; i < records; ++i) {
        Contact c = contact(i);
        std::fprintf(dx, "%-10s%-7s%s%c%c%02d%02d%02d%02d%02d   %.2s Y\r\n", c.call, "", c.dx_band, "123"[c.mode],
                     "NY"[i % 2], c.year % 100, c.month, c.day, c.hour, c.minute, c.rst);
        std::fprintf(adif,
                     "<call:%zu>%s <qso_date:8>%04d%02d%02d <time_on:6>%02d%02d00 <time_off:6>%02d%02d30 "
                     "<band:%zu>%s <freq:%zu>%s <mode:%zu>%s <rst_sent:%zu>%s <rst_rcvd:%zu>%s "
                     "<station_callsign:6>DL9XYZ <gridsquare:6>JO62QM <qsl_sent:1>N <qsl_rcvd:1>%c <eor>\r\n",
                     std::strlen(c.call), c.call, c.year, c.month, c.day, c.hour, c.minute, c.hour, c.minute,
                     std::strlen(c.band), c.band, std::strlen(c.freq), c.freq, std::strlen(modes[c.mode]),
                     modes[c.mode], std::strlen(c.rst), c.rst, std::strlen(c.rst), c.rst, "NY"[i % 2]);
    }
    std::fclose(dx);
    std::fclose(adif);
}

void dxbase_in_child(const std::string &dir) {
    if (chdir(dir.c_str()) != 0) _exit(2);
    vorn::HeadlessBackend backend;
    vorn::kit_start(backend);
    vorn::apply_options();
    vorn::load_user_lines();
    vorn::set_import_root((dir + "/no-root").c_str());
    vorn::import_dxbase();
    vorn::kit_stop();
    _exit(vorn::qsos_in_file > 0 ? 0 : 3);
}

// What `vorn import export.adi` does, with the index size reported through
// a file for the parent.
void adif_in_child(const std::string &dir) {
    if (chdir(dir.c_str()) != 0) _exit(2);
    vorn::apply_options();
    vorn::load_user_lines();
    vorn::DuplicateIndex index;
    if (!vorn::index_label_file(index)) _exit(4);
    int fd = open("export.adi", O_RDONLY);
    if (fd < 0) _exit(2);
    vorn::ByteSource source(fd);
    vorn::ImportOptions options;
    options.all = true;
    vorn::ImportCounts counts;
    bool open_file = false;
    vorn::import_log(source, vorn::LogFormat::ADIF, "export.adi", options, index, open_file, counts, stderr);
    if (open_file) vorn::close_label_file();
    std::ofstream("INDEX.TXT") << index.bytes() << ' ' << index.size() << '\n';
    _exit(counts.saved > 0 && counts.rejected == 0 ? 0 : 3);
}

constexpr int ROUNDS = 5;

// The faster of two runs; a failed status sticks.
Run best_of(const Run &a, const Run &b) {
    return Run{std::min(a.seconds, b.seconds), std::min(a.cpu_seconds, b.cpu_seconds), std::max(a.peak_kb, b.peak_kb),
               a.status != 0 ? a.status : b.status};
}

long count_lines(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> buffer(1 << 20);
    long lines = 0;
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        for (std::streamsize i = 0; i < in.gcount(); ++i) lines += buffer[static_cast<std::size_t>(i)] == '\n';
    }
    return lines;
}

}  // namespace

int main(int argc, char **argv) {
    std::vector<long> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(std::atol(argv[i]));
    if (sizes.empty()) sizes = {1000000};

    namespace fs = std::filesystem;
    char tmpl[] = "/tmp/vorn-bench-adif-XXXXXX";
    if (!mkdtemp(tmpl)) {
        std::perror("mkdtemp");
        return 1;
    }
    std::string dir = tmpl;

    std::printf("%9s %10s %10s %8s %8s %8s %10s %10s %8s %8s %8s %9s %9s %10s %9s\n", "records", "ADIF MB",
                "DXBASE MB", "adif s", "dxb s", "adif/dxb", "adif rec/s", "dxb rec/s", "adif cpu", "dxb cpu", "cpu a/d",
                "adif KB", "dxb KB", "index B", "B/label");
    int failures = 0;
    for (long records : sizes) {
        write_logs(dir, records);
        // Each import ROUNDS times, the two taking turns; the fastest run of
        // each counts, which filters out what other work on the machine adds.
        Run dxbase{1e9, 1e9, 0, 0}, adif{1e9, 1e9, 0, 0};
        long dx_labels = 0, adif_labels = 0;
        std::string dx_file = dir + "/VORN.DXB";
        for (int round = 0; round < ROUNDS; ++round) {
            fs::remove(dir + "/VORN.LBL");
            dxbase = best_of(dxbase, timed_child([&] { dxbase_in_child(dir); }));
            dx_labels = count_lines(dir + "/VORN.LBL");
            fs::rename(dir + "/VORN.LBL", dx_file);
            adif = best_of(adif, timed_child([&] { adif_in_child(dir); }));
            adif_labels = count_lines(dir + "/VORN.LBL");
        }
        long index_bytes = 0, index_size = 0;
        std::ifstream(dir + "/INDEX.TXT") >> index_bytes >> index_size;

        bool ok = dxbase.status == 0 && adif.status == 0 && dx_labels == records && adif_labels == records;
        if (!ok) {
            ++failures;
            std::printf("run of %ld records failed: status %d/%d, labels %ld/%ld\n", records, adif.status,
                        dxbase.status, adif_labels, dx_labels);
        }
        double ratio = adif.seconds / dxbase.seconds, cpu_ratio = adif.cpu_seconds / dxbase.cpu_seconds;
        std::printf("%9ld %10.1f %10.1f %8.3f %8.3f %8.2f %10.0f %10.0f %8.3f %8.3f %8.2f %9ld %9ld %10ld %9.1f\n",
                    records, double(fs::file_size(dir + "/export.adi")) / 1e6,
                    double(fs::file_size(dir + "/QSOLOG.SDF")) / 1e6, adif.seconds, dxbase.seconds, ratio,
                    records / adif.seconds, records / dxbase.seconds, adif.cpu_seconds, dxbase.cpu_seconds, cpu_ratio,
                    adif.peak_kb, dxbase.peak_kb, index_bytes, index_size ? double(index_bytes) / double(index_size) : 0.0);
        std::printf("target adif/dxb CPU time <= 1.50: %s\n", cpu_ratio <= 1.5 ? "met" : "NOT met");
        std::fflush(stdout);
        fs::remove(dx_file);
    }
    if (std::getenv("VORN_BENCH_KEEP")) {
        std::printf("kept: %s\n", dir.c_str());
    } else {
        fs::remove_all(dir);
    }
    return failures == 0 ? 0 : 1;
}
