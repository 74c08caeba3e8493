// Times the DXBASE and CNT1 imports of generated logs through the same
// import_dxbase and import_cnt1 the menu runs (headless backend: the picker
// and the Please/Thanks question are answered with Enter), against an awk
// script that builds the same records from the same lines. Both outputs must
// be byte-identical: the awk script is the reference the import is held to.
// Each run is a child process, so its peak memory is its own.
//
//   bench_import_dxbase [rounds=3] [lines ...]   (default lines: 100000 1000000)
//
// Needs mawk, Debian's default awk (any POSIX awk gives the same bytes; the
// target is set against mawk). The benchmark is not run in CI.
//
// Target: the import's time at most 0.5 times awk's on the same lines. Wall
// time is what the user waits; CPU time (user + system) is steadier on a busy
// machine. Each round runs both back to back; the best round and the spread
// of the ratio over the rounds are printed. The Import Counts window is read
// at the acknowledgement that ends the import, and the number of frames the
// kit drew during the run shows that the counts ran visibly.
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
#include <sstream>
#include <string>
#include <vector>

#include "config/config.h"
#include "config/config_screens.h"
#include "import/import.h"
#include "import/import_menu.h"
#include "kit/headless/headless.h"
#include "kit/kit.h"
#include "labels/labels.h"
#include "bench_support.h"

namespace {

using vorn::bench::Run;
using vorn::bench::timed_child;

// Builds the label record of the import from the log line: the call-sign
// sort key, the band table, the modes, the year window, the month names and
// the user's two lines (the last two come from the environment, as the
// program has them). FORMAT is DXBASE or CNT1 (its first layout).
const char AWK_SCRIPT[] = R"AWK(
BEGIN {
    split(ENVIRON["MONTHS"], mon, ",")
    line4 = ENVIRON["LINE4"]; bottom = ENVIRON["BOTTOM"]
    nb = split("160 80 75 40 30 20 17 15 12 10 6 2 222 432 903 1.2 2.3 3.4 5.7 10G 24G 48G SAT NOV PKT 50 144 220", bn, " ")
    split("1.8 3.5 3.8 7 10 14 18 21 24 28 50 144 222 432 903 1.2G 2.3G 3.4G 5.7G 10G 24G 48G SAT 28 144 50 144 222", bt, " ")
    for (i = nb; i >= 1; i--) band[substr(bn[i] "   ", 1, 3)] = bt[i]
    mode["1"] = "C"; mode["2"] = "R"; mode["3"] = "S"
    name["C"] = "CW"; name["R"] = "RTTY"; name["S"] = "SSB"
    letter = ""
    cnt1 = FORMAT == "CNT1"
}
function pad(s, n) { while (length(s) < n) s = s " "; return s }
function isdigit(c) { return c >= "0" && c <= "9" && length(c) == 1 }
function isletter(c) { return c >= "A" && c <= "Z" && length(c) == 1 }
function value2(s,    i, v, c) {
    i = substr(s, 1, 1) == " " ? 2 : 1; v = 0
    for (; i <= 2; i++) { c = substr(s, i, 1); if (!isdigit(c)) break; v = v * 10 + c }
    return v
}
function sortkey(call,    c1, c2, c3, k2, k3, k, rest) {
    c1 = substr(call, 1, 1); c2 = substr(call, 2, 1); c3 = substr(call, 3, 1)
    if (isdigit(c1) && isdigit(c3)) return "3      "
    if ((c1 == "A" && c2 >= "A" && c2 <= "L") || c1 == "K" || c1 == "N" || c1 == "W") {
        if (isletter(c2)) {
            k = substr(call, 3, 3) (substr(call, 5, 1) == " " ? " " : substr(call, 6, 1)) c1 c2
        } else {
            k = substr(call, 2, 4) " " c1
        }
        if (substr(k, 1, 1) == "0") k = "A" substr(k, 2)
        return "1" k
    }
    k2 = c1
    if (isdigit(c2) && isdigit(c3)) return "2" k2 "ZZ   "
    if (k2 == "R") k2 = "U"
    if (isletter(c2)) {
        k3 = k2 == "U" ? " " : c2
        rest = substr(call, 3, 4)
        if (k2 == "J" && k3 >= "A" && k3 <= "S") { k3 = " "; rest = substr(rest, 1, 1) "   " }
    } else {
        k3 = " "; rest = substr(call, 2, 4)
    }
    if (substr(rest, 1, 1) == "0") rest = "A" substr(rest, 2)
    return "2" k2 k3 rest
}
function year4(yy) { return (isdigit(substr(yy, 1, 1)) && isdigit(substr(yy, 2, 1)) && yy + 0 < 45 ? "20" : "19") yy }
{
    if (cnt1) {
        mo = substr($0, 1, 2); day = substr($0, 4, 2); yy = substr($0, 7, 2)
        time = substr($0, 10, 4); code = substr($0, 20, 3)
        call = substr($0, 24, 13); letter = substr($0, 41, 1) == "9" ? "C" : "S"
        rst = "59"; qsl = "Please"
    } else {
        if (substr($0, 38, 1) != "Y" && substr($0, 38, 1) != "y") next
        yy = substr($0, 22, 2); mo = substr($0, 24, 2); day = substr($0, 26, 2)
        time = substr($0, 28, 4); code = substr($0, 18, 2); code = code == "16" ? "160" : code " "
        call = substr($0, 1, 10); rst = substr($0, 35, 2)
        qsl = substr($0, 21, 1) == "N" ? "Please" : "Thanks"
        c = substr($0, 20, 1); if (c in mode) letter = mode[c]
    }
    sub(/^ +/, "", code); code = pad(code, 3)
    mhz = code in band ? band[code] : ""
    if (letter == "S" && mhz == "3.5") mhz = "3.8"
    if (index(mhz, "G")) bt_ = substr(mhz, 1, index(mhz, "G") - 1) " GHz"
    else if (toupper(substr(mhz, 1, 3)) == "SAT") bt_ = "Satellite"
    else bt_ = mhz " MHz"
    call = pad(call, 15); label = call; sub(/ +$/, "", label)
    if (substr(day, 1, 1) == " ") day = "0" substr(day, 2)
    tone = letter == "S" || letter == "F" ? "" : "9"
    printf "%s$%s$Thanks for the FB 2-way %s %s contact of$%s-%s-%s at %s UTC.  Your signal was RS(T) %s%s$%s QSL%s$%s\r\n", \
        sortkey(call), label, bt_, name[letter], day, mon[value2(mo)], year4(yy), time, rst, tone, qsl, line4, bottom
}
)AWK";

std::FILE *open_output(const std::string &path) {
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::perror(path.c_str());
        std::exit(1);
    }
    return f;
}

// Call signs of every sort-key class: US one- and two-letter prefixes (area
// 0 included), R and U, JA, a digit first, two digits after a letter.
void make_call(long i, char *call) {
    static const char *const prefixes[] = {"W", "K", "N", "AA", "WA", "KB", "G", "DL", "RA", "UA", "JA", "JT",
                                           "4X", "9A", "A2", "VK", "F", "I", "SM", "OH", "EA", "PA", "ZS", "LU"};
    const char *prefix = prefixes[i % 24];
    std::snprintf(call, 16, "%s%ld%c%c%c", prefix, i / 24 % 10, 'A' + int(i % 26), 'A' + int(i / 26 % 26),
                  'A' + int(i / 676 % 26));
}

void write_dxbase_log(const std::string &path, long lines) {
    static const char *const bands[] = {"16", "80", "40", "20", "15", "10", " 6", "2 ", "30", "17", "12", "99"};
    std::FILE *f = open_output(path);
    for (long i = 0; i < lines; ++i) {
        char call[16];
        make_call(i, call);
        // Nine lines in ten are marked for a card.
        std::fprintf(f, "%-10.10s%-7s%s%c%c%02ld%02ld%02ld%02ld%02ld   %02ld %c\r\n", call, "", bands[i % 12],
                     "123"[i % 3], "NY"[i % 2], (90 + i % 20) % 100, 1 + i % 12, 1 + i % 28, i % 24, i % 60,
                     51 + i % 9, i % 10 == 9 ? 'N' : "Yy"[i % 7 == 0]);
    }
    std::fclose(f);
}

void write_cnt1_log(const std::string &path, long lines) {
    static const char *const bands[] = {"160", " 80", "40 ", "20", "15", "10", "6", "2", "222", "432", "1.2", "10G"};
    std::FILE *f = open_output(path);
    for (long i = 0; i < lines; ++i) {
        char call[16];
        make_call(i + 7, call);
        std::fprintf(f, "%02ld-%02ld-%02ld %02ld%02ld      %-3s %-13.13s  %s\r\n", 1 + i % 12, 1 + i % 28,
                     (90 + i % 20) % 100, i % 24, i % 60, bands[i % 12], call, i % 2 ? "599" : "59 ");
    }
    std::fclose(f);
}

// The import as the menu runs it; what the counts window showed at the
// acknowledgement and the frames drawn go to RUN.INFO.
void import_in_child(const std::string &dir, bool cnt1) {
    if (chdir(dir.c_str()) != 0) _exit(2);
    vorn::HeadlessBackend backend;
    std::string counts;
    int frames = 0;
    backend.on_wait = [&] {
        if (counts.empty() && vorn::counts_window_open) {
            counts = vorn::screen_text_at(16, 4, 21) + " / " + vorn::screen_text_at(17, 4, 21);
            frames = backend.presents;
        }
    };
    vorn::kit_start(backend);
    vorn::apply_options();
    vorn::load_user_lines();
    vorn::set_import_root((dir + "/no-root").c_str());
    if (cnt1) {
        backend.push_key(vorn::keys::ENTER);  // the only .RES file
        backend.push_key(vorn::keys::ENTER);  // Please
        vorn::import_cnt1();
    } else {
        vorn::import_dxbase();
    }
    vorn::kit_stop();
    std::ofstream("RUN.INFO") << counts << "\n" << frames << "\n";
    _exit(vorn::qsos_in_file > 0 ? 0 : 3);
}

void awk_in_child(const std::string &dir, const char *awk, bool cnt1) {
    if (chdir(dir.c_str()) != 0) _exit(2);
    int out = open("AWK.OUT", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0) _exit(2);
    dup2(out, 1);
    close(out);
    execlp(awk, awk, "-v", cnt1 ? "FORMAT=CNT1" : "FORMAT=DXBASE", "-f", "extract.awk",
           cnt1 ? "CONTEST.RES" : "QSOLOG.SDF", static_cast<char *>(nullptr));
    _exit(127);
}

// Compared a megabyte at a time: the children are forked from this
// process, and a copy of the outputs here would count in their peak memory.
bool same_bytes(const std::string &a, const std::string &b, std::uintmax_t &size) {
    std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
    std::vector<char> ba(1 << 20), bb(1 << 20);
    size = 0;
    while (fa && fb) {
        fa.read(ba.data(), std::streamsize(ba.size()));
        fb.read(bb.data(), std::streamsize(bb.size()));
        if (fa.gcount() != fb.gcount() || std::memcmp(ba.data(), bb.data(), std::size_t(fa.gcount())) != 0)
            return false;
        size += std::uintmax_t(fa.gcount());
    }
    return fa.eof() && fb.eof();
}

std::string slurp(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A user line as the label carries it: cut at a line feed, trailing blanks
// gone, the first character always kept.
std::string label_line(const char *line, int width) {
    std::string text(line, strnlen(line, width));
    text = text.substr(0, text.find('\n'));
    while (text.size() > 1 && text.back() == ' ') text.pop_back();
    return text;
}

// The program's own month names and user lines, handed to awk.
void export_settings() {
    vorn::apply_options();
    vorn::load_user_lines();
    std::string months;
    for (int m = 1; m <= 12; ++m) months += std::string(m > 1 ? "," : "") + vorn::month_name(m);
    setenv("MONTHS", months.c_str(), 1);
    setenv("LINE4", label_line(vorn::user_line4, vorn::USER_LINE4_WIDTH).c_str(), 1);
    setenv("BOTTOM", label_line(vorn::user_bottom_line, vorn::USER_BOTTOM_WIDTH).c_str(), 1);
}

}  // namespace

int main(int argc, char **argv) {
    int rounds = argc > 1 ? std::atoi(argv[1]) : 3;
    if (rounds < 1) rounds = 1;
    std::vector<long> sizes;
    for (int i = 2; i < argc; ++i) sizes.push_back(std::atol(argv[i]));
    if (sizes.empty()) sizes = {100000, 1000000};
    const char *awk = std::system("command -v mawk >/dev/null 2>&1") == 0 ? "mawk" : "awk";

    namespace fs = std::filesystem;
    char tmpl[] = "/tmp/vorn-bench-import-XXXXXX";
    if (!mkdtemp(tmpl)) {
        std::perror("mkdtemp");
        return 1;
    }
    std::string dir = tmpl;
    std::ofstream(dir + "/extract.awk") << AWK_SCRIPT;
    export_settings();

    std::printf("peer: %s; %d rounds each; ratio = vorn time / awk time (target <= 0.50)\n", awk, rounds);
    int failures = 0;
    for (bool cnt1 : {false, true}) {
        for (long lines : sizes) {
            fs::remove(dir + "/QSOLOG.SDF");
            fs::remove(dir + "/CONTEST.RES");
            if (cnt1)
                write_cnt1_log(dir + "/CONTEST.RES", lines);
            else
                write_dxbase_log(dir + "/QSOLOG.SDF", lines);
            std::vector<double> wall_ratios, cpu_ratios;
            Run best_ours{1e9, 1e9, 0, 0}, best_awk{1e9, 1e9, 0, 0};
            long ours_peak = 0, awk_peak = 0;
            std::string counts, frames;
            bool identical = true;
            std::uintmax_t bytes = 0;
            for (int round = 0; round < rounds; ++round) {
                fs::remove(dir + "/VORN.LBL");
                fs::remove(dir + "/AWK.OUT");
                Run ours = timed_child([&] { import_in_child(dir, cnt1); });
                Run peer = timed_child([&] { awk_in_child(dir, awk, cnt1); });
                const bool same = same_bytes(dir + "/VORN.LBL", dir + "/AWK.OUT", bytes);
                if (ours.status != 0 || peer.status != 0 || bytes == 0 || !same) {
                    identical = false;
                    std::printf("round %d: status %d/%d, outputs differ or are missing\n", round + 1, ours.status,
                                peer.status);
                }
                std::istringstream info(slurp(dir + "/RUN.INFO"));
                std::getline(info, counts);
                std::getline(info, frames);
                wall_ratios.push_back(ours.seconds / peer.seconds);
                cpu_ratios.push_back(ours.cpu_seconds / peer.cpu_seconds);
                best_ours.seconds = std::min(best_ours.seconds, ours.seconds);
                best_ours.cpu_seconds = std::min(best_ours.cpu_seconds, ours.cpu_seconds);
                best_awk.seconds = std::min(best_awk.seconds, peer.seconds);
                best_awk.cpu_seconds = std::min(best_awk.cpu_seconds, peer.cpu_seconds);
                ours_peak = std::max(ours_peak, ours.peak_kb);
                awk_peak = std::max(awk_peak, peer.peak_kb);
            }
            if (!identical) ++failures;
            auto [wmin, wmax] = std::minmax_element(wall_ratios.begin(), wall_ratios.end());
            auto [cmin, cmax] = std::minmax_element(cpu_ratios.begin(), cpu_ratios.end());
            std::printf("%-6s %8ld lines: best wall vorn %.3f s awk %.3f s, ratio best %.2f (%.2f-%.2f); "
                        "best cpu vorn %.3f s awk %.3f s, ratio best %.2f (%.2f-%.2f)\n",
                        cnt1 ? "CNT1" : "DXBASE", lines, best_ours.seconds, best_awk.seconds, *wmin, *wmin, *wmax,
                        best_ours.cpu_seconds, best_awk.cpu_seconds, *cmin, *cmin, *cmax);
            std::printf("       peak RSS vorn %ld KB, awk %ld KB; VORN.LBL %ju bytes, %s awk's; "
                        "counts at the end \"%s\", %s frames drawn during the import\n",
                        ours_peak, awk_peak, bytes, identical ? "identical to" : "DIFFERENT from", counts.c_str(),
                        frames.c_str());
            std::fflush(stdout);
        }
    }
    fs::remove_all(dir);
    return failures == 0 ? 0 : 1;
}
