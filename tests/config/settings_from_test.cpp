// `vorn --settings-from OLD` between two copies of the built program: the
// block carried byte for byte through the safe save, and the refusals.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "config/config.h"
#include "config/config_screens.h"
#include "harness.h"
#include "program_copy.h"

namespace vorn::test {
namespace {

// -1 when the shell did not exit normally, for instance when a signal ended it.
struct Outcome {
    int status;
    std::string out, err;
};

class SettingsFromTest : public KitTest {
protected:
    // Runs a command line through the shell, stdout and stderr apart.
    Outcome run_command(const std::string &command) const {
        const std::string out = work_dir + "/stdout.txt", err = work_dir + "/stderr.txt";
        // std::system runs the line through the shell, with each stream sent to its own file so
        // the two can be checked apart.
        const int raw = std::system((command + " > '" + out + "' 2> '" + err + "'").c_str());
        Outcome o{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, whole_file(out), whole_file(err)};
        // Removing the files keeps directory_listing to the program files.
        unlink(out.c_str());
        unlink(err.c_str());
        return o;
    }
    // A copy of the built program with its options and lines replaced.
    std::string patched_program(const std::string &path, const std::string &nine, const std::string &lines) const {
        std::string bytes = whole_file(VORN_BINARY);
        const std::size_t marker = bytes.find(block_marker_text());
        // Options go 18 bytes before the marker, lines right after its 14 characters; `lines` must
        // be 92 bytes, or the file changes length.
        bytes.replace(marker - 18, 9, nine);
        bytes.replace(marker + 14, 92, lines);
        put_whole_file(path, bytes);
        chmod(path.c_str(), 0755);
        return bytes;
    }
};

std::string two_lines(const std::string &line4, const std::string &bottom) {
    // Pads each line with spaces and cuts it, to 41 and 51 characters, 92 in all.
    return (line4 + std::string(41, ' ')).substr(0, 41) + (bottom + std::string(51, ' ')).substr(0, 51);
}

TEST_F(SettingsFromTest, CarriesTheOptionsAndLinesByteForByte) {
    // Option bytes that the dialog would never store are copied all the same.
    const std::string nine = std::string("NRYI3N") + '\x01' + "N9";
    const std::string old_bytes =
        patched_program(work_dir + "/old", nine, two_lines("tnx fer QSO, 5 W and a wire", "DL0XYZ - op Anna"));
    // old and new come from the same build, so after the carry-over the whole files match.
    const std::string program = use_program_copy(work_dir, "new");
    const Outcome o = run_command("'" + program + "' --settings-from '" + work_dir + "/old'");
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    EXPECT_TRUE(whole_file(program) == old_bytes) << "the same build: the whole file is now the old one";
    EXPECT_TRUE(whole_file(work_dir + "/old") == old_bytes) << "the old file is only read";
    EXPECT_EQ(access(program.c_str(), X_OK), 0);
    // Only the two programs remain: the output files are gone and the save left no copy.
    EXPECT_EQ(directory_listing(work_dir), "new old ");
}

TEST_F(SettingsFromTest, RefusesAFileWithoutExactlyOneBlockAndChangesNothing) {
    const std::string marker = block_marker_text();
    const std::string program = use_program_copy(work_dir, "new");
    const std::string before = whole_file(program);
    struct Case {
        const char *what;
        std::string old_bytes;  // empty: no such file
        const char *says;
    } cases[] = {
        {"no block", std::string(20000, 'x'), "holds no VORN settings block"},
        {"two blocks", before + before, "holds 2 settings blocks"},
        {"block cut short", std::string(100, 'x') + marker + "only a little", "holds no complete VORN settings block"},
        {"no such file", "", "cannot read"},
    };
    // "block cut short" leaves 13 bytes after the marker where the lines need 92.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string old_path = work_dir + "/old";
        // Clears the last case's file, so "no such file" truly has none.
        unlink(old_path.c_str());
        if (!c.old_bytes.empty()) put_whole_file(old_path, c.old_bytes);
        const Outcome o = run_command("'" + program + "' --settings-from '" + old_path + "'");
        EXPECT_EQ(o.status, 2);
        // rfind at position 0 checks that the message begins with "vorn: ".
        EXPECT_EQ(o.err.rfind("vorn: ", 0), 0u) << o.err;
        EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
        EXPECT_EQ(o.out, "");
        EXPECT_TRUE(whole_file(program) == before);
    }
}

TEST_F(SettingsFromTest, UsageErrorsExitTwoAndHelpExitsZero) {
    const std::string program = use_program_copy(work_dir, "new");
    const std::string before = whole_file(program);
    // A missing operand and, below, two operands are usage errors; --help in the operand's place
    // prints the usage on stdout.
    const Outcome none = run_command("'" + program + "' --settings-from");
    EXPECT_EQ(none.status, 2);
    EXPECT_NE(none.err.find("usage: vorn --settings-from OLD"), std::string::npos) << none.err;
    const Outcome two = run_command("'" + program + "' --settings-from a b");
    EXPECT_EQ(two.status, 2);
    const Outcome help = run_command("'" + program + "' --settings-from --help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("usage: vorn --settings-from OLD", 0), 0u) << help.out;
    EXPECT_TRUE(whole_file(program) == before);
}

TEST_F(SettingsFromTest, AProgramFileThatCannotBeWrittenIsRefusedWithExitOne) {
    // 0755 lets the unprivileged user reach old in work_dir.
    ASSERT_EQ(chmod(work_dir.c_str(), 0755), 0);
    patched_program(work_dir + "/old", "NENE1NNN5", two_lines("a", "b"));
    const std::string dir = work_dir + "/bin";
    std::filesystem::create_directory(dir);
    const std::string program = use_program_copy(dir, "vorn");
    const std::string before = whole_file(program);
    ASSERT_EQ(chmod(dir.c_str(), 0555), 0);
    // Under root, setpriv sets real and effective ids to 65534 and drops extra groups, so the 0555
    // folder binds the program; otherwise the folder binds the current user already.
    const std::string as_user = geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    const Outcome o = run_command(as_user + "'" + program + "' --settings-from '" + work_dir + "/old'");
    // Restored before the checks so the folder is writable again whatever they find.
    chmod(dir.c_str(), 0755);
    // Exit 1 marks a file that cannot be written, apart from the 2 of usage and block errors.
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find("cannot save the settings into " + program + ": Permission denied"), std::string::npos)
        << o.err;
    EXPECT_TRUE(whole_file(program) == before);
    EXPECT_EQ(directory_listing(dir), "vorn ");
}

}  // namespace
}  // namespace vorn::test
