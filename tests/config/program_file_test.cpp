// The permanent save into the program file: what it patches, that it copies
// everything else, and that every failure leaves the program file as it was.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "config/config.h"
#include "config/config_screens.h"
#include "harness.h"
#include "program_copy.h"
#include "screen_recorder.h"
#include "shell/shell.h"

namespace vorn::test {
namespace {

class ProgramFileTest : public KitTest {
protected:
    // A made-up program file of `size` bytes with the block at `block_at`.
    std::string synthetic_program(std::size_t size, std::size_t block_at) const {
        // The filler cycles through the letters a to w, none of which is in the marker, so the
        // copied block holds the file's only marker; block_at plus CONFIG_BLOCK_SIZE must stay
        // within size, or replace would lengthen the string.
        std::string bytes(size, '\0');
        for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + i % 23);
        const std::string block(reinterpret_cast<const char *>(config_block()), CONFIG_BLOCK_SIZE);
        bytes.replace(block_at, CONFIG_BLOCK_SIZE, block);
        return bytes;
    }
    // Gives npos when the marker is absent; callers subtract 18 to reach the option bytes and add
    // 14, the marker's length, to reach the lines.
    std::size_t marker_at(const std::string &bytes) const { return bytes.find(block_marker_text()); }
    void set_options(const char *nine) { std::memcpy(config_block(), nine, OPTION_COUNT); }
    void set_lines(const char *line4, const char *bottom) {
        // Left-justified and space-padded to 41 and 51 characters, with longer text cut at the
        // buffer's size.
        std::snprintf(user_line4, sizeof user_line4, "%-41s", line4);
        std::snprintf(user_bottom_line, sizeof user_bottom_line, "%-51s", bottom);
    }
};

TEST_F(ProgramFileTest, OptionsSaveChangesOnlyTheNineOptionBytesAndKeepsThePermissions) {
    const std::string path = use_program_copy(work_dir);
    ASSERT_EQ(chmod(path.c_str(), 0751), 0);
    const std::string before = whole_file(path);
    set_options("NRNE1NNN5");
    save_target = SAVE_OPTIONS;
    EXPECT_EQ(run(write_config_to_program_file), RAN_TO_END);

    std::string expected = before;
    // Finding the marker in the old bytes is enough, since the save changes no offsets.
    expected.replace(marker_at(before) - 18, 9, "NRNE1NNN5");
    EXPECT_TRUE(whole_file(path) == expected) << "only the option bytes differ";
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // The mask drops the file-type bits, so the 0751 set above must come through the save
    // unchanged.
    EXPECT_EQ(info.st_mode & 07777, 0751u);
    EXPECT_EQ(directory_listing(work_dir), "vorn ") << "no copy left behind";
}

TEST_F(ProgramFileTest, LinesSaveThenOptionsSaveKeepsBoth) {
    const std::string path = use_program_copy(work_dir);
    const std::string before = whole_file(path);
    set_lines("tnx fer nice qso", "bottom line as typed, lower case too");
    save_target = SAVE_LINES;
    // The options save must start from the file the lines save left, so both changes survive.
    EXPECT_EQ(run(write_config_to_program_file), RAN_TO_END);
    set_options("YRNI2NYN3");
    save_target = SAVE_OPTIONS;
    EXPECT_EQ(run(write_config_to_program_file), RAN_TO_END);

    std::string expected = before;
    const std::size_t marker = marker_at(before);
    expected.replace(marker - 18, 9, "YRNI2NYN3");
    expected.replace(marker + 14, USER_LINE4_WIDTH + USER_BOTTOM_WIDTH, std::string(user_line4) + user_bottom_line);
    EXPECT_TRUE(whole_file(path) == expected);
    // 41 plus 51 is 92: both buffers hold full-width lines.
    EXPECT_EQ(std::strlen(user_line4) + std::strlen(user_bottom_line), 92u);
}

TEST_F(ProgramFileTest, WholeFileIsCopiedWhereverTheBlockStands) {
    struct Case {
        std::size_t size, block_at;
    } cases[] = {
        {10000, 0},              // an exact chunk: the last read is empty
        {20000, 10000 - 40},     // the block straddles a chunk boundary
        {30000, 30000 - 124},    // the block ends the file
        {12345, 5000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " bytes, block at " << c.block_at);
        const std::string path = work_dir + "/prog";
        const std::string before = synthetic_program(c.size, c.block_at);
        put_whole_file(path, before);
        program_path = path;
        set_options("NENE3YNY0");
        save_target = SAVE_OPTIONS;
        EXPECT_EQ(run(write_config_to_program_file), RAN_TO_END);
        std::string expected = before;
        // The option bytes open the block, so they start at block_at itself.
        expected.replace(c.block_at, 9, "NENE3YNY0");
        const std::string after = whole_file(path);
        EXPECT_EQ(after.size(), c.size);
        EXPECT_TRUE(after == expected);
    }
}

TEST_F(ProgramFileTest, FailuresAreFatalAndLeaveTheFileAsItWas) {
    const std::string marker = block_marker_text();
    const std::string good = synthetic_program(3000, 1000);
    struct Case {
        const char *what;
        std::string bytes;  // the program file's contents; empty: no file at all
        SaveTarget target;
        int code;
    } cases[] = {
        {"program file missing", "", SAVE_OPTIONS, 0},
        {"no marker", std::string(5000, 'x'), SAVE_OPTIONS, 18},
        {"marker twice", good + good, SAVE_OPTIONS, 18},
        {"options would lie before the file", marker + std::string(200, 'x'), SAVE_OPTIONS, 18},
        {"lines would run past the end", std::string(100, 'x') + marker + std::string(50, ' '), SAVE_LINES, 18},
    };
    // "marker twice" joins two synthetic programs; "options would lie before the file" has the
    // marker at offset 0, so marker minus 18 falls before the file; "lines would run past the end"
    // leaves 50 bytes after the 14-byte marker.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has its own folder, named by its index, so no case sees another's leftovers.
        const std::string dir = work_dir + "/" + std::to_string(&c - cases);
        std::filesystem::create_directory(dir);
        const std::string path = dir + "/vorn";
        if (!c.bytes.empty()) put_whole_file(path, c.bytes);
        program_path = path;
        set_options("NRNE1NNN5");
        set_lines("x", "y");
        save_target = c.target;
        EXPECT_EQ(run(write_config_to_program_file), c.code);
        EXPECT_EQ(whole_file(path), c.bytes);
        // With no file the folder must stay empty; otherwise only vorn remains, so nothing the
        // save began is left.
        EXPECT_EQ(directory_listing(dir), c.bytes.empty() ? "" : "vorn ");
    }
}

TEST_F(ProgramFileTest, ReadFailureIsFatalSixteen) {
    const std::string dir = work_dir + "/prog.d";
    std::filesystem::create_directory(dir);
    program_path = dir;  // opens, but cannot be read as a file
    EXPECT_EQ(run(write_config_to_program_file), 16);
    EXPECT_TRUE(std::filesystem::is_directory(dir));
    EXPECT_EQ(directory_listing(work_dir), "prog.d ");
}

// Root may write anywhere, but not into an immutable directory.
class ImmutableDirectory {
public:
    // An empty name sets nothing.
    explicit ImmutableDirectory(const std::string &dir)
        : fd_(dir.empty() ? -1 : open(dir.c_str(), O_RDONLY | O_DIRECTORY)) {
        int flags = 0;
        // With no descriptor or unreadable flags, set_ stays false and the destructor changes
        // nothing.
        if (fd_ < 0 || ioctl(fd_, FS_IOC_GETFLAGS, &flags) != 0) return;
        flags |= FS_IMMUTABLE_FL;
        set_ = ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ~ImmutableDirectory() {
        int flags = 0;
        // Clears only the immutable bit, and only if this object set it, keeping the other flags.
        if (set_ && ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            ioctl(fd_, FS_IOC_SETFLAGS, &flags);
        }
        if (fd_ >= 0) close(fd_);
    }
    bool set() const { return set_; }

private:
    int fd_;
    bool set_ = false;
};

// Where the program file or its folder cannot be written, the save is
// refused with the system's reason and the session goes on; nothing on disk
// changes and no copy is left.
TEST_F(ProgramFileTest, SaveThatCannotBeWrittenIsRefusedWithTheReasonAndChangesNothing) {
    // 0711 lets the unprivileged user pass through work_dir into each case folder.
    ASSERT_EQ(chmod(work_dir.c_str(), 0711), 0);
    struct Case {
        const char *what;
        mode_t folder_mode, file_mode;
        bool immutable;
        const char *reason;
    } cases[] = {
        {"folder not writable", 0555, 0755, false, "Permission denied"},
        {"program file not writable", 0777, 0555, false, "Permission denied"},
        {"immutable folder", 0755, 0755, true, "Operation not permitted"},
    };
    // A 0555 folder leaves no room for a copy; a 0555 file in a 0777 folder is refused all the
    // same; an immutable folder refuses even root, with EPERM's text.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = work_dir + "/" + std::to_string(&c - cases);
        std::filesystem::create_directory(dir);
        const std::string path = use_program_copy(dir);
        ASSERT_EQ(chmod(path.c_str(), c.file_mode), 0);
        ASSERT_EQ(chmod(dir.c_str(), c.folder_mode), 0);
        const std::string before = whole_file(path);
        // Cleared so tones[0] and tones[1] are this case's beeps.
        backend.tones.clear();
        ScreenRecorder::install();
        // The space answers the refusal's "Press any key", so the run goes on to its end.
        keys({keys::SPACE});
        set_options("YRNE1YNN5");  // sound on for the beep, colour
        // Makes the sound and colour options take effect, since the beep and the screen attribute
        // are checked.
        apply_options();
        save_target = SAVE_OPTIONS;
        bool saved = true;
        int ended;
        {
            // The attribute and the lowered ids hold only inside this block and are undone before
            // the checks and the chmod back to 0755.
            ImmutableDirectory locked(c.immutable ? dir : "");
            if (c.immutable && !locked.set()) {
                std::printf("skipped: cannot set the immutable attribute here (needs CAP_LINUX_IMMUTABLE)\n");
                continue;
            }
            std::optional<Unprivileged> as_a_user;
            if (!c.immutable) as_a_user.emplace();  // root itself is stopped by the attribute
            ended = run([&] { saved = write_config_to_program_file(); });
        }
        EXPECT_EQ(ended, RAN_TO_END);
        EXPECT_FALSE(saved);
        // The first recorded screen with the message; row 21 must carry the system's reason and
        // row 22 the folder.
        const ScreenShot *refusal = ScreenRecorder::first_with("Changes could not be saved permanently:");
        ASSERT_NE(refusal, nullptr);
        EXPECT_NE(refusal->row(21).find(c.reason), std::string::npos) << refusal->text;
        EXPECT_NE(refusal->row(22).find("in " + dir), std::string::npos) << refusal->text;
        EXPECT_EQ(refusal->attr_at(20, 8), 0x4F);
        EXPECT_NE(refusal->text.find("Press any key"), std::string::npos);
        ASSERT_GE(backend.tones.size(), 2u);
        EXPECT_EQ(backend.tones[0].divisor, 1500) << "the error beep";
        EXPECT_EQ(backend.tones[1].divisor, 2200);
        EXPECT_TRUE(whole_file(path) == before);
        EXPECT_EQ(directory_listing(dir), "vorn ");
        // Gives write permission back to the folder the 0555 case took it from.
        chmod(dir.c_str(), 0755);
    }
}

// A kill in the middle of a save leaves its hidden copy behind; the next
// save removes such copies, but not one that a running save holds, nor
// files that only look alike.
TEST_F(ProgramFileTest, NextSaveRemovesCopiesLeftByAKilledSave) {
    const std::string path = use_program_copy(work_dir);
    const std::string stale = work_dir + "/.vorn-Ab3xZ9";
    // A partial copy of the program, as a killed save could leave.
    put_whole_file(stale, whole_file(path).substr(0, 50000));
    const std::string busy = work_dir + "/.vorn-Busy01";
    put_whole_file(busy, "being written");
    const int busy_fd = open(busy.c_str(), O_RDONLY);
    ASSERT_GE(busy_fd, 0);
    // An exclusive flock marks the copy as held; the save must leave it in place.
    ASSERT_EQ(flock(busy_fd, LOCK_EX), 0) << "as a running save holds its copy";
    // Names near the six-character pattern after .vorn-: five characters, eight, one with an
    // underscore, and one without the leading dot.
    for (const char *other : {".vorn-short", ".vorn-toolong1", ".vorn-ab_def", "vorn-Ab3xZ9"})
        put_whole_file(work_dir + "/" + other, "not ours");
    // A link with a well-formed name is kept too; symlink_status below checks the link, not its
    // target.
    symlink(path.c_str(), (work_dir + "/.vorn-Link01").c_str());

    set_options("NRNE1NNN5");
    save_target = SAVE_OPTIONS;
    EXPECT_EQ(run(write_config_to_program_file), RAN_TO_END);
    // Closed only after the run, so the lock is held throughout the save.
    close(busy_fd);

    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(busy)) << "held by a running save";
    for (const char *other : {".vorn-short", ".vorn-toolong1", ".vorn-ab_def", "vorn-Ab3xZ9", ".vorn-Link01"})
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(work_dir + "/" + other))) << other;
    EXPECT_EQ(whole_file(path).substr(whole_file(path).find(block_marker_text()) - 18, 9), "NRNE1NNN5");
}

TEST_F(ProgramFileTest, CopyThatCannotBeWrittenWholeIsFatalEighteen) {
    const std::string path = use_program_copy(work_dir);
    const std::string before = whole_file(path);
    rlimit old_limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    // Ignoring SIGXFSZ turns a write past RLIMIT_FSIZE into a failed write instead of the process
    // being killed.
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old_limit;
    // Half the program's size, so the copy fails partway through.
    small.rlim_cur = before.size() / 2;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    set_options("NRNE1NNN5");
    save_target = SAVE_OPTIONS;
    const int code = run(write_config_to_program_file);
    // Restored at once, so nothing else in the test runs under the small limit.
    setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);

    EXPECT_EQ(code, 18);
    EXPECT_TRUE(whole_file(path) == before);
    EXPECT_EQ(directory_listing(work_dir), "vorn ");
}

}  // namespace
}  // namespace vorn::test
