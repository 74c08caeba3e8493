// tools/vorn.sh install: the program, the manual and the man page where a
// user can write them, and a second install that keeps what F6 saved into
// the first.
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "config/config.h"
#include "config/config_screens.h"
#include "harness.h"
#include "program_copy.h"
#include "shell/shell.h"

namespace vorn::test {
namespace {

class InstallTest : public KitTest {
protected:
    // Runs the install with HOME in the work folder; the exit status.
    int install(const std::string &dir_argument) {
        const std::string build = std::filesystem::path(VORN_BINARY).parent_path().string();
        const std::string command = "cd '" + work_dir + "' && HOME='" + work_dir + "/home' VORN_BUILD_DIR='" + build +
                                    "' bash '" VORN_SOURCE_DIR "/tools/vorn.sh' install " + dir_argument +
                                    " > install.log 2>&1";
        const int raw = std::system(command.c_str());
        log = whole_file(work_dir + "/install.log");
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    std::string log;
};

// Returns the permission bits, or 0 if stat fails, so a missing file can never match an expected
// mode.
mode_t mode_of(const std::string &path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

TEST_F(InstallTest, SecondInstallKeepsWhatF6SavedIntoTheFirst) {
    const std::string dir = work_dir + "/opt/bin";
    ASSERT_EQ(install("'" + dir + "'"), 0) << log;
    const std::string program = dir + "/vorn";
    const std::string built = whole_file(VORN_BINARY);
    EXPECT_TRUE(whole_file(program) == built);
    EXPECT_EQ(mode_of(program), 0755u);
    EXPECT_EQ(whole_file(work_dir + "/opt/share/doc/vorn/VORN.DOC"), whole_file(VORN_SOURCE_DIR "/VORN.DOC"));
    EXPECT_EQ(whole_file(work_dir + "/opt/share/man/man1/vorn.1"), whole_file(VORN_SOURCE_DIR "/vorn.1"));
    // Given a folder, the install must create nothing under HOME.
    EXPECT_FALSE(std::filesystem::exists(work_dir + "/home/.local")) << "DIR given: nothing under HOME";

    // The user saves with F6 into the installed program.
    program_path = program;
    // Saves options and both lines into the installed copy the way F6 does. save_target picks
    // which part write_config_to_program_file writes.
    std::memcpy(config_block(), "NRYI3NNN2", OPTION_COUNT);
    save_target = SAVE_OPTIONS;
    ASSERT_EQ(run(write_config_to_program_file), RAN_TO_END);
    std::snprintf(user_line4, sizeof user_line4, "%-41s", "tnx fer QSO, 5 W es dipole");
    std::snprintf(user_bottom_line, sizeof user_bottom_line, "%-51s", "73 de Anna");
    save_target = SAVE_LINES;
    ASSERT_EQ(run(write_config_to_program_file), RAN_TO_END);
    const std::string saved = whole_file(program);

    ASSERT_EQ(install("'" + dir + "'"), 0) << log;
    EXPECT_NE(log.find("Kept the options and label lines"), std::string::npos) << log;
    EXPECT_TRUE(whole_file(program) == saved) << "the new program with the old settings block";
    // The options lie 18 bytes before the marker, where the block starts. The two lines lie 14
    // bytes after it, 92 bytes in all: 41 for the fourth line plus 51 for the bottom line.
    std::string expected = built;
    const std::size_t marker = built.find(block_marker_text());
    expected.replace(marker - 18, 9, "NRYI3NNN2");
    expected.replace(marker + 14, 92, std::string(user_line4) + user_bottom_line);
    EXPECT_TRUE(whole_file(program) == expected);
    EXPECT_EQ(mode_of(program), 0755u);
    // The folder must hold only the program, with no temporary copy left by the replacement.
    EXPECT_EQ(directory_listing(dir), "vorn ") << "no copy left behind";
}

TEST_F(InstallTest, WithoutDirItGoesUnderHome) {
    // An empty folder argument installs under HOME's .local tree.
    ASSERT_EQ(install(""), 0) << log;
    EXPECT_TRUE(whole_file(work_dir + "/home/.local/bin/vorn") == whole_file(VORN_BINARY));
    EXPECT_TRUE(std::filesystem::exists(work_dir + "/home/.local/share/doc/vorn/VORN.DOC"));
    EXPECT_TRUE(std::filesystem::exists(work_dir + "/home/.local/share/man/man1/vorn.1"));
}

TEST_F(InstallTest, AnInstalledFileWithoutSettingsIsLeftAsItIs) {
    const std::string dir = work_dir + "/bin";
    std::filesystem::create_directories(dir);
    put_whole_file(dir + "/vorn", "#!/bin/sh\necho not the program\n");
    // A file without the marker makes the install fail and stay untouched, with nothing added
    // beside it.
    EXPECT_NE(install("'" + dir + "'"), 0);
    EXPECT_NE(log.find("holds no VORN settings block"), std::string::npos) << log;
    EXPECT_EQ(whole_file(dir + "/vorn"), "#!/bin/sh\necho not the program\n");
    EXPECT_EQ(directory_listing(dir), "vorn ");
}

}  // namespace
}  // namespace vorn::test
