// What the label benchmarks share: a label file of composed-looking
// records, a scratch directory, and a timed run in a child process so that
// each run's peak memory is its own.
#pragma once

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace vorn::bench {

using Clock = std::chrono::steady_clock;

// Records shaped like composed ones, with call signs of every length class
// and zeros for both zero markings.
inline void write_label_file(const std::string &name, long count) {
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

// A fresh directory under `base` (else $TMPDIR or /tmp), made current.
inline std::string enter_scratch_directory(const char *base, const char *prefix) {
    std::string dir = base ? base : (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp");
    dir += std::string("/") + prefix + "-XXXXXX";
    if (!mkdtemp(dir.data()) || chdir(dir.c_str()) != 0) {
        std::perror("temporary directory");
        std::exit(1);
    }
    return dir;
}

struct ChildRun {
    double seconds;
    long peak_kb;
    long long output_bytes;  // the size of `output` afterwards
};

// Runs `work` in a child process and times it there. `work` returns true when
// the run was complete; a failed run ends the benchmark.
template <class Work>
ChildRun run_in_child(const char *what, const std::string &output, Work work) {
    std::remove(output.c_str());
    int times[2];
    if (pipe(times) != 0) std::exit(1);
    pid_t pid = fork();
    if (pid == 0) {
        close(times[0]);
        Clock::time_point start = Clock::now();
        bool complete = work();
        double seconds = std::chrono::duration<double>(Clock::now() - start).count();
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
        std::fprintf(stderr, "%s failed (status %d)\n", what, status);
        std::exit(1);
    }
    struct stat st {};
    stat(output.c_str(), &st);
    return ChildRun{seconds, usage.ru_maxrss, static_cast<long long>(st.st_size)};
}

// The wall and CPU time and the peak memory of `child`, run in a child
// process of its own; for benchmarks that compare two imports run in turn.
struct Run {
    double seconds;
    double cpu_seconds;  // user and system time of the child
    long peak_kb;
    int status;
};

template <class ChildFn>
Run timed_child(ChildFn child) {
    auto start = Clock::now();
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
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    auto cpu = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return Run{seconds, cpu(usage.ru_utime) + cpu(usage.ru_stime), usage.ru_maxrss, status};
}

}  // namespace vorn::bench
