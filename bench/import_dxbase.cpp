// Times the DXBASE import of a generated QSOLOG.SDF (every line marked)
// through the same import_dxbase the menu runs, on the headless backend,
// against an awk script that extracts the same columns into a record of the
// same shape. Each run is a child process, so its peak memory is its own.
//
//   bench_import_dxbase [lines ...]      (default: 100000 1000000)
//
// Wall time is what the user waits; the CPU time columns are steadier on a
// busy machine. Peak memory is the child's maximum resident set.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "config/config.h"
#include "import/import.h"
#include "kit/headless/headless.h"
#include "kit/kit.h"

namespace {

struct Run {
    double seconds;
    double cpu_seconds;  // user and system time of the child
    long peak_kb;
    int status;
};

// The same record as the label composer writes, built by awk from the
// DXBASE columns: band table, modes, month names, year window, sort-key-sized
// prefix and the user's two lines.
const char AWK_SCRIPT[] = R"AWK(
BEGIN {
    split("Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec", mon, " ")
    band["16"] = "1.8"; band["80"] = "3.5"; band["40"] = "7"; band["30"] = "10"
    band["20"] = "14"; band["17"] = "18"; band["15"] = "21"; band["12"] = "24"
    band["10"] = "28"; band["6 "] = "50"; band[" 6"] = "50"; band["2 "] = "144"
    mode["1"] = "CW"; mode["2"] = "RTTY"; mode["3"] = "SSB"
    line4 = "73 de the op - Rig: 100 W, Ant: dipole"
    bottom = ">>>  QSL label printed by VORN(tm) Version 5.5  <<<"
    m = "CW"
}
{
    n++
    mark = substr($0, 38, 1)
    if (mark != "Y" && mark != "y") next
    call = substr($0, 1, 10); sub(/ +$/, "", call)
    code = substr($0, 20, 1)
    if (code in mode) m = mode[code]
    mhz = band[substr($0, 18, 2)]
    yy = substr($0, 22, 2)
    year = (yy + 0 < 45 ? "20" : "19") yy
    month = mon[substr($0, 24, 2) + 0]
    qsl = substr($0, 21, 1) == "N" ? "Please" : "Thanks"
    tone = m == "SSB" ? "" : "9"
    printf "%-7.7s$%s$Thanks for the FB 2-way %s MHz %s contact of$%s-%s-%s at %s UTC.  Your signal was RS(T) %s%s$%s QSL%s$%s\r\n", \
        call, call, mhz, m, substr($0, 26, 2), month, year, substr($0, 28, 4), substr($0, 35, 2), tone, qsl, line4, bottom
}
)AWK";

void write_log(const std::string &path, long lines) {
    static const char *const bands[] = {"16", "80", "40", "20", "15", "10", " 6", "2 "};
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::perror(path.c_str());
        std::exit(1);
    }
    std::vector<char> buffer(1 << 20);
    std::setvbuf(f, buffer.data(), _IOFBF, buffer.size());
    for (long i = 0; i < lines; ++i) {
        char call[16];
        std::snprintf(call, sizeof call, "%c%ld%c%c%c", "WKGDJ"[i % 5], i % 10, 'A' + int(i % 26),
                      'A' + int(i / 26 % 26), 'A' + int(i / 676 % 26));
        std::fprintf(f, "%-10s%-7s%s%c%c%02ld%02ld%02ld%02ld%02ld   %02ld Y\r\n", call, "", bands[i % 8],
                     "123"[i % 3], "NY"[i % 2], (90 + i % 20) % 100, 1 + i % 12, 1 + i % 28, i % 24, i % 60,
                     51 + i % 9);
    }
    std::fclose(f);
}

template <class ChildFn>
Run timed_child(ChildFn child) {
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid < 0) {
        std::perror("fork");
        std::exit(1);
    }
    if (pid == 0) {
        child();
        _exit(0);
    }
    int status = 0;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    auto cpu = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return Run{seconds, cpu(usage.ru_utime) + cpu(usage.ru_stime), usage.ru_maxrss, status};
}

void import_in_child(const std::string &dir) {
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

void awk_in_child(const std::string &dir) {
    if (chdir(dir.c_str()) != 0) _exit(2);
    int out = open("AWK.OUT", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0) _exit(2);
    dup2(out, 1);
    close(out);
    execlp("awk", "awk", "-f", "extract.awk", "QSOLOG.SDF", static_cast<char *>(nullptr));
    _exit(127);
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
    if (sizes.empty()) sizes = {100000, 1000000};

    namespace fs = std::filesystem;
    char tmpl[] = "/tmp/vorn-bench-import-XXXXXX";
    if (!mkdtemp(tmpl)) {
        std::perror("mkdtemp");
        return 1;
    }
    std::string dir = tmpl;
    std::ofstream(dir + "/extract.awk") << AWK_SCRIPT;

    std::printf("%9s %8s %8s %8s %8s %8s %8s %10s %10s %11s %11s\n", "lines", "vorn s", "awk s", "awk/vorn",
                "vorn cpu", "awk cpu", "awk/vorn", "vorn KB", "awk KB", "VORN.LBL B", "awk out B");
    int failures = 0;
    for (long lines : sizes) {
        write_log(dir + "/QSOLOG.SDF", lines);
        fs::remove(dir + "/VORN.LBL");
        Run ours = timed_child([&] { import_in_child(dir); });
        Run awk = timed_child([&] { awk_in_child(dir); });
        long our_records = count_lines(dir + "/VORN.LBL"), awk_records = count_lines(dir + "/AWK.OUT");
        bool ok = ours.status == 0 && awk.status == 0 && our_records == lines && awk_records == lines;
        if (!ok) {
            ++failures;
            std::printf("run of %ld lines failed: status %d/%d, records %ld/%ld\n", lines, ours.status, awk.status,
                        our_records, awk_records);
        }
        std::printf("%9ld %8.3f %8.3f %8.2f %8.3f %8.3f %8.2f %10ld %10ld %11ju %11ju\n", lines, ours.seconds,
                    awk.seconds, awk.seconds / ours.seconds, ours.cpu_seconds, awk.cpu_seconds,
                    awk.cpu_seconds / ours.cpu_seconds, ours.peak_kb, awk.peak_kb,
                    static_cast<std::uintmax_t>(fs::file_size(dir + "/VORN.LBL")),
                    static_cast<std::uintmax_t>(fs::file_size(dir + "/AWK.OUT")));
        std::fflush(stdout);
    }
    fs::remove_all(dir);
    return failures == 0 ? 0 : 1;
}
