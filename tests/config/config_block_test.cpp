// The configuration block, the options derived from it, the month names, the
// user lines, the save key reader and the two save notices.
#include <cstring>
#include <string>

#include "config/config.h"
#include "config/config_screens.h"
#include "harness.h"
#include "program_copy.h"
#include "screen/screen.h"
#include "screen_recorder.h"

namespace vorn::test {
namespace {

// Copies len raw bytes of the live configuration block starting at offset from. The length is
// passed explicitly, so embedded NUL bytes are kept and can be compared like any other byte.
std::string block_bytes(int from, int len) { return std::string(reinterpret_cast<const char *>(config_block()) + from, len); }

class ConfigBlockTest : public KitTest {};

// The layout checked here has nine option characters at offset 0, then nine NUL bytes. The 14-byte
// marker sits at CONFIG_MARKER_OFFSET. The fourth user line starts at offset 32, and the bottom
// line follows it directly.
TEST_F(ConfigBlockTest, BlockHoldsOptionsReservedBytesMarkerAndTheTwoLines) {
    EXPECT_EQ(block_bytes(0, 9), "YENE1YYY5");
    EXPECT_EQ(block_bytes(9, 9), std::string(9, '\0'));
    EXPECT_EQ(block_bytes(CONFIG_MARKER_OFFSET, 14), block_marker_text());
    const std::string line4 = block_bytes(32, USER_LINE4_WIDTH);
    const std::string bottom = block_bytes(32 + USER_LINE4_WIDTH, USER_BOTTOM_WIDTH);
    // The fourth line may hold no NUL, so strlen sees its full width. It may hold no '$', the
    // character the lines editor refuses.
    EXPECT_EQ(line4.find('\0'), std::string::npos);
    EXPECT_EQ(line4.find('$'), std::string::npos);
    EXPECT_EQ(bottom.substr(0, 3), ">>>");
    EXPECT_EQ(bottom.substr(USER_BOTTOM_WIDTH - 3), "<<<");
    EXPECT_NE(bottom.find("VORN"), std::string::npos);
    EXPECT_NE(bottom.find("5.5"), std::string::npos);
}

// The marker, and the block as a whole, must each occur once in the built binary, so a search for
// the marker finds a single place to read or write the block.
TEST_F(ConfigBlockTest, MarkerOccursExactlyOnceInTheBuiltProgram) {
    const std::string program = whole_file(VORN_BINARY);
    ASSERT_FALSE(program.empty());
    EXPECT_EQ(count_of(block_marker_text(), program), 1);
    // The block stands in the file exactly as in memory.
    const std::string block(reinterpret_cast<const char *>(config_block()), CONFIG_BLOCK_SIZE);
    EXPECT_EQ(count_of(block, program), 1);
}

// Each case writes OPTION_COUNT characters into the block, applies them, and checks the derived
// globals. It then checks that each option field holds the one character from its position. For
// "NRYI3NNN0": 'N' first gives sound 0, 'Y' third gives slash zero 1, 'I' fourth gives the "\n\r"
// line end, '3' fifth gives port 2, 'N' sixth gives colour mode 3, and '0' last gives zero blank
// labels.
TEST_F(ConfigBlockTest, ApplyOptionsDerivesTheValuesFromTheBlock) {
    struct Case {
        const char *block;
        int sound, slash, port, blanks, colour_mode;
        const char *line_end;
    } cases[] = {
        {"YENE1YYY5", 1, 0, 0, 5, 4, "\n"},
        {"NRYI3NNN0", 0, 1, 2, 0, 3, "\n\r"},
        {"YEN22YYY9", 1, 0, 1, 9, 4, "\n"},
        {"NRX31YNY7", 0, 1, 0, 7, 4, "\n"},
        {"YEN41YYY1", 1, 0, 0, 1, 4, "\n"},
        {"YENEzYYYz", 1, 0, -1, 0, 4, "\n"},  // patched-in junk reads as 0
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.block);
        std::memcpy(config_block(), c.block, OPTION_COUNT);
        apply_options();
        EXPECT_EQ(sound_on, c.sound);
        EXPECT_EQ(slash_zero_on, c.slash);
        EXPECT_EQ(printer_port, c.port);
        EXPECT_EQ(blank_label_count, c.blanks);
        EXPECT_EQ(colour_mode(), c.colour_mode);
        EXPECT_STREQ(line_end, c.line_end);
        const char *fields[] = {options.sound_option, options.month_format, options.slash_zero,
                                options.printer,      options.lpt_port,     options.color,
                                options.wallpaper,    options.auto_sort,    options.blank_labels};
        for (int i = 0; i < OPTION_COUNT; ++i) EXPECT_EQ(std::string(fields[i]), std::string(1, c.block[i]));
    }
}

// Loops over the valid months 1 to 12, then checks that 0, 13 and -1 give an empty name.
TEST_F(ConfigBlockTest, MonthNamesFollowTheMonthFormat) {
    const char *english[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const char *roman[] = {"I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X", "XI", "XII"};
    for (int m = 1; m <= 12; ++m) {
        std::strcpy(options.month_format, "E");
        EXPECT_STREQ(month_name(m), english[m - 1]);
        std::strcpy(options.month_format, "R");
        EXPECT_STREQ(month_name(m), roman[m - 1]);
        std::strcpy(options.month_format, "X");
        EXPECT_STREQ(month_name(m), roman[m - 1]) << "anything but E is Roman";
    }
    for (int m : {0, 13, -1}) EXPECT_STREQ(month_name(m), "");
    // The table's first row begins with an empty entry, which is what the out-of-range months
    // read.
    EXPECT_STREQ(month_names[0][0], "");
}

// load_user_lines fills both lines from the block at full width. The bottom line is read at offset
// 73, right after the fourth line that starts at 32.
TEST_F(ConfigBlockTest, UserLinesComeFromTheBlockAtFullWidth) {
    load_user_lines();
    EXPECT_EQ(std::strlen(user_line4), static_cast<size_t>(USER_LINE4_WIDTH));
    EXPECT_EQ(std::strlen(user_bottom_line), static_cast<size_t>(USER_BOTTOM_WIDTH));
    EXPECT_EQ(std::string(user_line4), block_bytes(32, USER_LINE4_WIDTH));
    EXPECT_EQ(std::string(user_bottom_line), block_bytes(73, USER_BOTTOM_WIDTH));
}

// Changing a field does not move a derived value. store_options writes the nine fields back into
// the first nine block bytes. The next apply_options then derives from them, so "N" gives sound 0
// and "2" gives two blank labels.
TEST_F(ConfigBlockTest, StoredOptionsAreWhatTheNextApplyReadsAndResetBringsTheStartBack) {
    apply_options();
    std::strcpy(options.sound_option, "N");
    std::strcpy(options.blank_labels, "2");
    EXPECT_EQ(sound_on, 1) << "derived values wait for apply_options";
    store_options();
    EXPECT_EQ(block_bytes(0, 9), "NENE1YYY2");
    EXPECT_EQ(block_bytes(9, 9), std::string(9, '\0')) << "nothing beyond the nine bytes";
    apply_options();
    EXPECT_EQ(sound_on, 0);
    EXPECT_EQ(blank_label_count, 2);

    // After the reset, the block holds its starting bytes again, but sound_on stays 0 and the
    // fields are empty until the next apply_options.
    config_reset_state();
    EXPECT_EQ(block_bytes(0, 9), "YENE1YYY5");
    EXPECT_EQ(sound_on, 0);
    EXPECT_STREQ(options.sound_option, "");
}

// F2 and F6 both come back as CTRL_ENTER and leave 2 or 6 in save_request. CTRL_ENTER itself sets
// request 2. Any other key comes back unchanged with request 0.
TEST_F(ConfigBlockTest, SaveKeyReaderTurnsF2AndF6IntoAcceptance) {
    struct Case {
        int key, returned, request;
    } cases[] = {
        {keys::F2, keys::CTRL_ENTER, 2},   {keys::CTRL_ENTER, keys::CTRL_ENTER, 2}, {keys::F6, keys::CTRL_ENTER, 6},
        {keys::ESC, keys::ESC, 0},         {keys::ENTER, keys::ENTER, 0},           {keys::F3, keys::F3, 0},
        {key_for_char('y'), key_for_char('y'), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        // Cleared before each case, so a request left by the previous key cannot satisfy the
        // check.
        save_request = 0;
        keys({c.key});
        int got = 0;
        EXPECT_EQ(run([&] { got = read_save_key(); }), RAN_TO_END);
        EXPECT_EQ(got, c.returned);
        EXPECT_EQ(save_request, c.request);
    }
}

// Each notice is checked with the sound option changed after apply_options. The expected sound_on
// and tone count follow the changed option ("Y" gives two tones, "N" none), so the notice applies
// the options before it beeps.
TEST_F(ConfigBlockTest, SaveNoticesLiftTheFormAndFollowTheSoundOptionAsChanged) {
    struct Case {
        void (*notice)();
        const char *first, *second;
        const char *sound;
    } cases[] = {
        {notify_temporary, "Changes are for   ", "this session only!", "Y"},
        {notify_saved, "Changes have been ", "permanently saved!", "N"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.first);
        reset_all_state();
        backend.tones.clear();
        apply_options();  // sound on
        std::strcpy(options.sound_option, c.sound);
        // The form's home row is 6; the notice is expected to move it up to row 4, as the corner
        // check below shows.
        set_form_positions(6, 7, 4, 7);
        open_window(6, 7, 18, 71, 1, 0x1B, 0x1B);
        ScreenRecorder::install();
        // The pause lets the recorder capture the notice before the space key acknowledges it.
        pause(2);
        keys({keys::SPACE});
        EXPECT_EQ(run(c.notice), RAN_TO_END);

        const ScreenShot *shown = ScreenRecorder::first_with(c.first);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->text_at(20, 9, 18), c.first);
        EXPECT_EQ(shown->text_at(21, 9, 18), c.second);
        EXPECT_EQ(shown->attr_at(20, 9), 0x4F);
        EXPECT_EQ(shown->char_at(4, 7), '\xC9') << "the dialog window moved up to row 4";
        EXPECT_EQ(sound_on, c.sound[0] == 'Y');
        EXPECT_EQ(backend.tones.size(), c.sound[0] == 'Y' ? 2u : 0u);
        if (!backend.tones.empty()) {
            EXPECT_EQ(backend.tones[1].divisor, 800) << "the rising notice beep";
        }
        EXPECT_EQ(window_count(), 1) << "the notice and its acknowledgement are closed";
    }
}

}  // namespace
}  // namespace vorn::test
