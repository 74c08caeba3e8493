// Times the label sort (the same code the Sort labels command runs, without
// the screen) against GNU sort on a file of composed label records, checks
// that both produce the same bytes, and reports wall times and peak memory.
//
//   bench_sort_labels [rounds=3] [directory=$TMPDIR or /tmp] [records ...]
//
// Records default to 100000 and 1000000, each size in a child process of
// its own so that its peak memory is its own. GNU sort (coreutils) is the
// peer; the target is our time at most 0.4 times its, our fsync included,
// and a peak memory at most 1.5 times the file. Before each timed run the
// file system is synced, so that neither run pays for the one before it.
// The disk's part is measured apart: the sorted bytes written from memory
// to a new file and synced.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "config/config.h"
#include "labels/label_file_ops.h"
#include "labels/labels.h"

using namespace vorn;
using Clock = std::chrono::steady_clock;

namespace {

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void pad(char *field, int width, const std::string &text) {
    std::memset(field, ' ', width);
    std::memcpy(field, text.data(), std::min<std::size_t>(text.size(), width));
    field[width] = '\0';
}

// Call signs from a spread of prefixes, as a real log has them.
std::string random_call(std::mt19937 &rng) {
    static const char *const prefixes[] = {
        "W",  "K",  "N",  "AA", "AB", "AC", "AD", "AE", "AG", "AK", "KA", "KB", "KC", "KD", "KE",
        "KF", "KG", "KI", "KJ", "WA", "WB", "WD", "NA", "N",  "G",  "GM", "GW", "M",  "DL", "DJ",
        "DK", "F",  "I",  "IK", "EA", "JA", "JH", "JR", "JE", "JT", "RA", "RU", "RW", "UA", "UR",
        "VK", "ZL", "VE", "PY", "LU", "OH", "SM", "LA", "OZ", "ON", "PA", "HB9", "OE", "SP", "OK",
        "YU", "9A", "S5", "4X", "4Z", "3DA", "5B", "9H", "ZS", "YB", "HL", "BV", "VU", "XE", "CE",
        "A2", "T77", "EI", "TF", "LZ", "YO", "HA", "ES", "YL", "LY",
    };
    constexpr int prefix_count = sizeof prefixes / sizeof prefixes[0];
    std::string call = prefixes[rng() % prefix_count];
    if (!std::isdigit(static_cast<unsigned char>(call.back()))) call += char('0' + rng() % 10);
    const int suffix = 1 + int(rng() % 3);
    for (int i = 0; i < suffix; ++i) call += char('A' + rng() % 26);
    if (rng() % 40 == 0) call += "/P";
    return call;
}

void write_label_file(long count) {
    std::mt19937 rng(19930305);
    std::strcpy(options.month_format, "E");
    pad(user_line4, USER_LINE4_WIDTH, " - 73 de DL1XYZ, TS-440S and 3-el. Yagi");
    pad(user_bottom_line, USER_BOTTOM_WIDTH, ">>> Label printed by VORN <<<");
    open_label_file_append();
    for (long i = 0; i < count; ++i) {
        pad(qso.call_sign, 15, random_call(rng));
        pad(qso.mhz, 7, band_table[rng() % BAND_COUNT].mhz_text);
        const ModeEntry &mode = mode_table[rng() % 13 == 0 ? 13 + rng() % 16 : rng() % 13];
        qso.mode_letter[0] = mode.code;
        qso.mode_letter[1] = '\0';
        std::strcpy(qso.mode_name, mode.name);
        std::snprintf(qso.rst, sizeof qso.rst, "%d%d", 3 + int(rng() % 3), 5 + int(rng() % 5));
        std::snprintf(qso.time_utc, sizeof qso.time_utc, "%02d%02d", int(rng() % 24), int(rng() % 60));
        std::snprintf(qso.day, sizeof qso.day, "%02d", 1 + int(rng() % 28));
        qso.month_number = short(1 + rng() % 12);
        std::snprintf(qso.month, sizeof qso.month, "%02d", qso.month_number);
        std::snprintf(qso.year, sizeof qso.year, "%04d", 1985 + int(rng() % 42));
        std::strcpy(qso.qsl, rng() % 3 ? "P" : "T");
        std::strcpy(qso.swl, rng() % 20 ? "N" : "Y");
        compose_label();
        append_label_record();
    }
    close_label_file();
}

struct Run {
    double wall;
    long peak_kb;
};

// GNU sort with the same key: bytes 1 to 24 of each line. The NUL field
// separator makes the whole line field 1, so blanks inside the key count.
Run run_gnu_sort(const char *in, const char *out) {
    const Clock::time_point start = Clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        setenv("LC_ALL", "C", 1);
        execlp("sort", "sort", "-s", "-t", "\\0", "-k1.1,1.24", "-o", out, in, static_cast<char *>(nullptr));
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    const double wall = seconds_since(start);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "GNU sort failed (status %d)\n", status);
        std::exit(1);
    }
    return Run{wall, usage.ru_maxrss};
}

std::vector<Clock::time_point> stage_starts;
void note_stage() { stage_starts.push_back(Clock::now()); }

bool same_bytes(const char *a, const char *b) {
    FILE *fa = std::fopen(a, "rb");
    FILE *fb = std::fopen(b, "rb");
    bool same = fa && fb;
    std::vector<char> ba(1 << 20), bb(1 << 20);
    while (same) {
        std::size_t na = std::fread(ba.data(), 1, ba.size(), fa);
        std::size_t nb = std::fread(bb.data(), 1, bb.size(), fb);
        if (na != nb || std::memcmp(ba.data(), bb.data(), na) != 0) same = false;
        if (na == 0) break;
    }
    if (fa) std::fclose(fa);
    if (fb) std::fclose(fb);
    return same;
}

long peak_kb_self() {
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The disk's part: the sorted file copied to a new file the way the sort
// writes (a megabyte at a time from one buffer, each piece started on its
// way to the disk at once) and made durable, the copy and the fsync timed
// apart. It is what writing those bytes costs without the sort's gathering.
std::pair<double, double> disk_floor(const char *sorted) {
    unlink("FLOOR.OUT");
    sync();
    std::vector<char> buffer(1 << 20);
    const Clock::time_point start = Clock::now();
    int in = open(sorted, O_RDONLY);
    int fd = open("FLOOR.OUT", O_WRONLY | O_CREAT | O_EXCL, 0644);
    off_t done = 0;
    for (ssize_t got; in >= 0 && fd >= 0 && (got = read(in, buffer.data(), buffer.size())) > 0; done += got) {
        if (write(fd, buffer.data(), std::size_t(got)) != got) break;
        sync_file_range(fd, done, got, SYNC_FILE_RANGE_WRITE);
    }
    const double write_s = seconds_since(start);
    const Clock::time_point sync_start = Clock::now();
    if (fd >= 0) fsync(fd);
    const double fsync_s = seconds_since(sync_start);
    if (fd >= 0) close(fd);
    if (in >= 0) close(in);
    unlink("FLOOR.OUT");
    return {write_s, fsync_s};
}

// One size, in a child of its own so that the peak memory is this size's.
int bench_size(long count, int rounds) {
    Clock::time_point start = Clock::now();
    write_label_file(count);
    struct stat st {};
    stat("VORN.LBL", &st);
    const double mib = double(st.st_size) / (1 << 20);
    std::printf("%ld records, %.1f MiB, written in %.2f s; peak RSS before sorting %.1f MiB\n", count, mib,
                seconds_since(start), peak_kb_self() / 1024.0);

    bool all_same = true;
    double best_ours = 1e9, best_gnu = 1e9, best_write = 1e9;
    std::vector<double> ratios;
    long gnu_peak = 0;
    for (int round = 1; round <= rounds; ++round) {
        // Blocks freed by the round before are discarded at the next journal
        // commit, which our fsync would otherwise pay for: start both clean.
        unlink("GNU.OUT");
        sync();
        const Run gnu = run_gnu_sort("VORN.LBL", "GNU.OUT");

        sync();
        stage_starts.clear();
        start = Clock::now();
        const bool ok = sort_label_file(note_stage);
        const double ours = seconds_since(start);
        const Clock::time_point end = Clock::now();
        if (!ok) {
            std::fprintf(stderr, "sort_label_file failed\n");
            return 1;
        }
        const bool same = same_bytes("VORN.LBL", "GNU.OUT");
        all_same = all_same && same;
        best_ours = std::min(best_ours, ours);
        best_gnu = std::min(best_gnu, gnu.wall);
        gnu_peak = std::max(gnu_peak, gnu.peak_kb);
        ratios.push_back(ours / gnu.wall);

        auto span = [&](std::size_t i) {
            const Clock::time_point to = i + 1 < stage_starts.size() ? stage_starts[i + 1] : end;
            return std::chrono::duration<double>(to - stage_starts[i]).count();
        };
        best_write = std::min(best_write, span(2));
        std::printf("  round %d: ours %.3f s (read %.3f, sort %.3f, write+fsync %.3f, backup+rename %.3f), "
                    "GNU sort %.3f s, ratio %.2f, outputs %s\n",
                    round, ours, span(0), span(1), span(2), span(3), gnu.wall, ours / gnu.wall,
                    same ? "identical" : "DIFFERENT");
        std::fflush(stdout);

        // The backup holds the unsorted file: put it back for the next round.
        if (std::rename("VORN.BAK", "VORN.LBL") != 0) {
            std::perror("restore");
            return 1;
        }
    }
    sort_label_file(nullptr);  // the sorted file once more, for the disk's part
    // Twice: on a thin-provisioned disk mounted with discard, the first
    // write to newly allocated blocks can be much slower than the next.
    const auto [first_write, first_fsync] = disk_floor("VORN.LBL");
    const auto [floor_write, floor_fsync] = disk_floor("VORN.LBL");

    const long ours_peak = peak_kb_self();
    auto [rmin, rmax] = std::minmax_element(ratios.begin(), ratios.end());
    std::printf("  best wall: ours %.3f s, GNU sort %.3f s; ratio ours/GNU best %.2f, spread %.2f-%.2f "
                "(target <= 0.40)\n",
                best_ours, best_gnu, *rmin, *rmin, *rmax);
    std::printf("  disk's part: copying the sorted file as the sort writes %.3f s + fsync %.3f s (first copy "
                "%.3f s + %.3f s); our best write+fsync stage %.3f s; that fsync is %.0f%% of our best time\n",
                floor_write, floor_fsync, first_write, first_fsync, best_write, 100.0 * floor_fsync / best_ours);
    std::printf("  peak RSS: ours %.1f MiB (%.2f x file, target <= 1.50), GNU sort %.1f MiB (%.2f x file)\n",
                ours_peak / 1024.0, ours_peak / 1024.0 / mib, gnu_peak / 1024.0, gnu_peak / 1024.0 / mib);
    std::printf("  outputs byte-identical to GNU sort's in every round: %s\n", all_same ? "yes" : "NO");
    return all_same ? 0 : 1;
}

}  // namespace

int main(int argc, char **argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 3;
    std::string base = argc > 2 ? argv[2] : (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp");
    std::vector<long> sizes;
    for (int i = 3; i < argc; ++i) sizes.push_back(std::atol(argv[i]));
    if (sizes.empty()) sizes = {100000, 1000000};

    int failures = 0;
    for (long count : sizes) {
        std::string dir = base + "/vorn-sort-bench-XXXXXX";
        if (!mkdtemp(dir.data())) {
            std::perror("temporary directory");
            return 1;
        }
        std::fflush(stdout);
        pid_t pid = fork();
        if (pid == 0) {
            if (chdir(dir.c_str()) != 0) _exit(2);
            const int result = bench_size(count, rounds);
            std::fflush(stdout);
            _exit(result);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failures;
        std::filesystem::remove_all(dir);
    }
    return failures == 0 ? 0 : 1;
}
