// An import against the ways a run really ends: a key wait that never
// returns, a terminal closed in the middle, a disk that fills up. The labels
// the screen counted as saved are on disk, and only whole ones.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>

#include "import/import.h"
#include "import/import_menu.h"
#include "import_fixture.h"
#include "kit/kit.h"
#include "labels/labels.h"
#include "platform/termination.h"

namespace vorn::test {
namespace {

const int DXBASE_KEY = key_for_char('d');
const int CNT1_KEY = key_for_char('1');

class ImportSafety : public ImportTest {
protected:
    // A DXBASE log and a CNT1 log of `count` contacts, W0AW upwards.
    void write_logs(int count) {
        std::string dxbase, cnt1;
        for (int i = 0; i < count; ++i) {
            const std::string call = "W" + std::to_string(i) + "AW";
            dxbase += dxbase_line({call, "20", '1', 'N', "930512", "1234", "57", 'Y'});
            cnt1 += cnt1_layout1("05-12-93", "1234", "20", call, "599");
        }
        write_file("QSOLOG.SDF", dxbase);
        write_file("CONTEST.RES", cnt1);
    }

    // The records are whole labels of the log, in its order.
    void expect_whole_labels(std::size_t count) const {
        const std::string bytes = read_file("VORN.LBL");
        EXPECT_TRUE(bytes.empty() || bytes.substr(bytes.size() - 2) == "\r\n") << "the file ends in a label";
        const auto records = label_records();
        ASSERT_EQ(records.size(), count);
        for (std::size_t i = 0; i < records.size(); ++i) {
            ASSERT_EQ(records[i].size(), 6u) << "record " << i;
            EXPECT_EQ(records[i][1], "W" + std::to_string(i) + "AW");
        }
    }

    // Runs `body` in a child process, which must end by a signal.
    int child_signal(const std::function<void()> &body) {
        std::fflush(nullptr);
        pid_t child = fork();
        if (child == 0) {
            body();
            _exit(99);
        }
        int status = 0;
        if (child < 0 || waitpid(child, &status, 0) != child) return -1;
        if (!WIFSIGNALED(status)) ADD_FAILURE() << "the child exited with " << WEXITSTATUS(status);
        return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }
};

struct ImporterCase {
    const char *name;
    std::initializer_list<int> keys;
};
const ImporterCase importers[] = {
    {"DXBASE", {DXBASE_KEY}},
    {"CNT1", {CNT1_KEY, keys::ENTER, keys::ENTER}},
};

TEST_F(ImportSafety, LabelsAreOnDiskWhileLabelsSavedWaitsForItsKey) {
    // Killed at "Press any key" under the counts: no chance to write anything
    // then, so the labels must already be out.
    write_logs(50);
    for (const ImporterCase &c : importers) {
        SCOPED_TRACE(c.name);
        unlink("VORN.LBL");
        const int sig = child_signal([&] {
            backend.on_wait = [] {
                if (counts_window_open) raise(SIGKILL);
            };
            run_import(c.keys);
        });
        EXPECT_EQ(sig, SIGKILL);
        expect_whole_labels(50);
    }
}

TEST_F(ImportSafety, HangUpMidImportKeepsExactlyTheWholeLabelsSaved) {
    {
        // The kernel's directory notices stand for the closing terminal.
        const int dir = ::open(".", O_RDONLY | O_DIRECTORY);
        const bool notices = fcntl(dir, F_NOTIFY, DN_MODIFY) == 0;
        close(dir);
        if (!notices) GTEST_SKIP() << "no directory notices (dnotify) on this system";
    }
    const int total = 3000;  // far more than one write's worth
    write_logs(total);
    for (const ImporterCase &c : importers) {
        SCOPED_TRACE(c.name);
        unlink("VORN.LBL");
        int report[2];
        ASSERT_EQ(pipe(report), 0);
        const int sig = child_signal([&] {
            close(report[0]);
            static int report_fd;
            report_fd = report[1];
            // The signal handler as the terminal's: it only takes note.
            struct sigaction action {};
            action.sa_handler = +[](int s) { note_termination_signal(s); };
            sigaction(SIGHUP, &action, nullptr);
            // The terminal closes at the first write to the label file (the
            // kernel reports it with a hang-up of its own).
            const int dir = ::open(".", O_RDONLY | O_DIRECTORY);
            if (fcntl(dir, F_SETSIG, SIGHUP) != 0 || fcntl(dir, F_NOTIFY, DN_MODIFY) != 0) _exit(98);
            // Runs after the label file's own clean-up: how many the screen
            // had counted as saved.
            add_termination_cleanup([] {
                const long saved = labels_saved;
                if (write(report_fd, &saved, sizeof saved) != sizeof saved) _exit(97);
            });
            backend.on_wait = [] { end_if_signalled(); };  // as the kit's waits do
            run_import(c.keys);
        });
        close(report[1]);
        long saved = -1;
        EXPECT_EQ(read(report[0], &saved, sizeof saved), static_cast<ssize_t>(sizeof saved));
        close(report[0]);
        EXPECT_EQ(sig, SIGHUP);
        EXPECT_GT(saved, 0);
        EXPECT_LT(saved, total) << "the import ended at the signal, not at its end";
        expect_whole_labels(static_cast<std::size_t>(saved));
    }
}

TEST_F(ImportSafety, FullDiskLeavesOnlyWholeLabelsAndEndsWithFileError8) {
    write_logs(50);
    for (const ImporterCase &c : importers) {
        SCOPED_TRACE(c.name);
        unlink("VORN.LBL");
        int code;
        {
            FileSizeLimit full(1000);
            code = run_import(c.keys);
        }
        EXPECT_EQ(code, 8);
        const std::string bytes = read_file("VORN.LBL");
        EXPECT_LE(bytes.size(), 1000u);
        EXPECT_GT(bytes.size(), 500u);
        expect_whole_labels(label_records().size());
        labels_reset_state();
    }
}

}  // namespace
}  // namespace vorn::test
