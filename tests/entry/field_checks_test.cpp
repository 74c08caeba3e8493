// The single-field checks, called directly on a field's text, and the small
// pieces of the form that stand alone.
#include <cctype>
#include <clocale>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "entry_fixture.h"

namespace vorn::test {
namespace {

// One row of the parameterised table: the check to call, the field text exactly as wide as the
// form's field, and whether the check should pass. The name turns into the gtest case name once
// every character that is not a letter or digit becomes an underscore.
struct CheckCase {
    const char *name;
    Validator check;
    std::string text;  // the full field width, as the form hands it over
    bool accepted;
};

// One message per check, with the right column of its window.
struct CheckMessage {
    Validator check;
    const char *message;
    // Kept beside the message text so expect_message checks both the wording and where the window
    // ends, and a change to either needs this row updated.
    int right_column;
};
// check_swl has no row here, so message_of would throw for it. This works only because every
// check_swl case in check_cases is accepted, which means the refused branch never asks for its
// message. A refused row for a check that is missing here would fail that case.
const CheckMessage messages[] = {
    {check_call_sign, "Invalid call sign!", 28}, {check_mhz, "Invalid MHz!", 22},
    {check_rst, "RS(T) is invalid!", 27},        {check_time, "Time is invalid!", 26},
    {check_day, "Day is invalid!", 25},          {check_month, "Month is invalid!", 27},
    {check_year, "Year is invalid!", 26},        {check_qsl, "QSL must be (P)lease or (T)hanks!", 43},
};

// Finds the entry by comparing function pointers in a linear search. A check without an entry
// throws logic_error, which gtest reports as a failure of that one case rather than a crash.
const CheckMessage &message_of(Validator check) {
    for (const auto &m : messages)
        if (m.check == check) return m;
    throw std::logic_error("no message for this check");
}

// Each text is the full width of its field, padded with blanks: 15 for the call sign, 7 for MHz, 4
// for time and year, 2 for RST, day and month, and 1 for QSL and SWL. The rows pair band edges
// with their near misses, for example 14.35 accepted against 14.36 refused.
const std::vector<CheckCase> check_cases = {
    {"call W6ABC", check_call_sign, "W6ABC          ", true},
    {"call G3ABC/P", check_call_sign, "G3ABC/P        ", true},
    {"call DL1ABC", check_call_sign, "DL1ABC         ", true},
    {"call SWL-123", check_call_sign, "SWL-123        ", true},
    {"call full width", check_call_sign, "W6ABCDEFGHIJKLM", true},
    {"call AB too short", check_call_sign, "AB             ", false},
    {"call empty", check_call_sign, "               ", false},
    {"call Q1ABC", check_call_sign, "Q1ABC          ", false},
    {"call 0A1B", check_call_sign, "0A1B           ", false},
    {"call slash first", check_call_sign, "/W6AB          ", false},
    {"call dash first", check_call_sign, "-W6AB          ", false},
    {"call 123AB", check_call_sign, "123AB          ", false},
    {"call blank inside", check_call_sign, "W6AB CD        ", false},
    {"call blank then last", check_call_sign, "W6AB          D", false},
    {"call star", check_call_sign, "W6AB*          ", false},
    {"call dollar", check_call_sign, "W6$AB          ", false},
    {"mhz 14.300", check_mhz, "14.300 ", true},
    {"mhz 7.3 band edge", check_mhz, "7.3    ", true},
    {"mhz 10.15 band edge", check_mhz, "10.15  ", true},
    {"mhz 14.35 band edge", check_mhz, "14.35  ", true},
    {"mhz 18.068 band edge", check_mhz, "18.068 ", true},
    {"mhz 1.8 band edge", check_mhz, "1.8    ", true},
    {"mhz 928", check_mhz, "928    ", true},
    {"mhz 1.2G", check_mhz, "1.2G   ", true},
    {"mhz SAT", check_mhz, "SAT    ", true},
    {"mhz 48G", check_mhz, "48G    ", true},
    {"mhz 14.36", check_mhz, "14.36  ", false},
    {"mhz 10.16", check_mhz, "10.16  ", false},
    {"mhz 1.79", check_mhz, "1.79   ", false},
    {"mhz 1.2.3", check_mhz, "1.2.3  ", false},
    {"mhz comma", check_mhz, "14,3   ", false},
    {"mhz G alone", check_mhz, "G      ", false},
    {"mhz blank inside", check_mhz, "14 3   ", false},
    {"mhz empty", check_mhz, "       ", false},
    {"mhz point alone", check_mhz, ".      ", false},
    {"rst 59", check_rst, "59", true},
    {"rst 11", check_rst, "11", true},
    {"rst 5 blank", check_rst, "5 ", false},
    {"rst 60", check_rst, "60", false},
    {"rst 50", check_rst, "50", false},
    {"time 2359", check_time, "2359", true},
    {"time 0000", check_time, "0000", true},
    {"time 2400", check_time, "2400", false},
    {"time 12 blanks", check_time, "12  ", false},
    {"day 31", check_day, "31", true},
    {"day 01", check_day, "01", true},
    {"day 00", check_day, "00", false},
    {"day 32", check_day, "32", false},
    {"day 3 blank", check_day, "3 ", false},
    {"month 12", check_month, "12", true},
    {"month 00", check_month, "00", false},
    {"month 13", check_month, "13", false},
    {"month 1 blank", check_month, "1 ", false},
    {"year 1945", check_year, "1945", true},
    {"year 2099", check_year, "2099", true},
    {"year 2024", check_year, "2024", true},
    {"year 1944", check_year, "1944", false},
    {"year 2100", check_year, "2100", false},
    {"year blank inside", check_year, "20 4", false},
    {"qsl P", check_qsl, "P", true},
    {"qsl T", check_qsl, "T", true},
    {"qsl X", check_qsl, "X", false},
    {"swl Y", check_swl, "Y", true},
    {"swl N", check_swl, "N", true},
};

// Mixing the entry fixture with WithParamInterface gives every row of check_cases its own fresh
// fixture, so no row sees another's screen or globals.
class FieldCheckTest : public EntryTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(FieldCheckTest, AcceptsOrShowsItsMessage) {
    const CheckCase &c = GetParam();
    // The form's window is opened first, so there is a window to return to once a message window
    // has come and gone; the check on the top row at the end depends on this.
    open_entry_window();
    // Presetting 1 shows that an accepted check clears field_error to 0 itself, and that a refused
    // one leaves it at 1.
    field_error = 1;  // every check decides afresh
    // The text is copied into a writable buffer that ends in a NUL, because checks may rewrite it
    // in place; the trimming and left-aligning tests below show this happening.
    std::vector<char> text(c.text.begin(), c.text.end());
    text.push_back('\0');
    keys({keys::SPACE});  // acknowledges a message, if one comes
    int result = 0;
    // ASSERT stops the case if the check did not return normally, since the expectations that
    // follow would otherwise read a half-finished screen.
    ASSERT_EQ(run([&] { result = c.check(text.data()); }), RAN_TO_END);

    if (c.accepted) {
        EXPECT_EQ(result, 0);
        EXPECT_EQ(field_error, 0);
        EXPECT_FALSE(message_shot().taken);
        EXPECT_FALSE(error_beep_played());
    } else {
        // Any nonzero result counts as a refusal here; the locale test below asks for exactly 1.
        EXPECT_NE(result, 0);
        EXPECT_EQ(field_error, 1);
        const CheckMessage &m = message_of(c.check);
        expect_message(m.message, m.right_column);
        EXPECT_TRUE(error_beep_played());
    }
    // The message and its acknowledgement are gone; the form is back home.
    EXPECT_EQ(window_count(), 1);
    int top, left, bottom, right;
    ASSERT_TRUE(active_window_rect(top, left, bottom, right));
    // Row 7 is the top row the test expects of the form's window, so this proves the form, and not
    // a leftover message, is the active window.
    EXPECT_EQ(top, 7);
}

INSTANTIATE_TEST_SUITE_P(Checks, FieldCheckTest, ::testing::ValuesIn(check_cases),
                         [](const auto &info) {
                             // Builds a legal gtest name. For example, "mhz 1.2G" becomes
                             // "mhz_1_2G". Two names that differ only in punctuation would collide
                             // after this mapping, so names in the table must stay distinct once
                             // mapped.
                             std::string name;
                             for (char ch : std::string(info.param.name))
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name;
                         });

// An accepted call sign is shifted left inside its 15-character field: "  W6ABC        " comes
// back as "W6ABC          ", still 15 characters wide. No window is needed, because an accepted
// check shows nothing.
TEST_F(EntryTest, CallSignAfterBlanksIsStoredLeftAligned) {
    char text[] = "  W6ABC        ";
    EXPECT_EQ(check_call_sign(text), 0);
    EXPECT_STREQ(text, "W6ABC          ");
}

// Unlike the call sign, the MHz text loses its blanks on both sides, so " 7.3   " shrinks to the
// 3-character "7.3".
TEST_F(EntryTest, MhzIsTrimmedInPlace) {
    char text[] = " 7.3   ";
    EXPECT_EQ(check_mhz(text), 0);
    EXPECT_STREQ(text, "7.3");
}

// The terminal backend takes the user's locale; one with a decimal comma
// must not change which frequencies the MHz field takes.
class DecimalCommaLocale {
public:
    // Writes a locale source that defines only LC_NUMERIC, with a comma as the decimal point,
    // compiles it into dir with localedef, points LOCPATH at dir and switches LC_NUMERIC to it.
    // active_ becomes true only if setlocale accepts the new locale.
    explicit DecimalCommaLocale(const std::string &dir) {
        const char *old_path = std::getenv("LOCPATH");
        had_path_ = old_path != nullptr;
        if (had_path_) old_path_ = old_path;
        // The -c option passed to localedef below makes it write the locale even when it warns
        // about this minimal source.
        std::ofstream(dir + "/comma.src") << "LC_NUMERIC\ndecimal_point \",\"\nthousands_sep \"\"\n"
                                             "grouping -1\nEND LC_NUMERIC\n";
        const std::string make = "localedef -c -i '" + dir + "/comma.src' -f UTF-8 '" + dir +
                                 "/xx_XX.UTF-8' >/dev/null 2>&1";
        // system returns -1 only when no shell could be started. A localedef that runs but fails
        // still carries on, and then setlocale fails, so active_ stays false and the test skips.
        if (std::system(make.c_str()) == -1) return;
        // LOCPATH must be set before setlocale so that the C library looks in dir for the compiled
        // locale.
        setenv("LOCPATH", dir.c_str(), 1);
        active_ = std::setlocale(LC_NUMERIC, "xx_XX.UTF-8") != nullptr;
    }
    // Puts LC_NUMERIC back to "C" and returns LOCPATH to exactly its earlier state, either the
    // saved value or unset. This also holds when the constructor returned early without touching
    // LOCPATH.
    ~DecimalCommaLocale() {
        std::setlocale(LC_NUMERIC, "C");
        if (had_path_)
            setenv("LOCPATH", old_path_.c_str(), 1);
        else
            unsetenv("LOCPATH");
    }
    bool active() const { return active_; }

private:
    bool active_ = false;
    bool had_path_ = false;
    std::string old_path_;
};

// These rows would go the other way if the MHz check read numbers through the locale. Under a
// comma locale, parsing "10.15" could stop at the point, so the band edges and their near misses
// below show whether the point is still read as a point.
TEST_F(EntryTest, MhzIsReadWithAPointUnderADecimalCommaLocale) {
    DecimalCommaLocale comma(work_dir);
    if (!comma.active()) GTEST_SKIP() << "no locale with a decimal comma could be made";
    open_entry_window();
    const struct {
        const char *mhz;
        bool accepted;
    } cases[] = {{"10.15  ", true},  {"1.8    ", true},  {"3.5    ", true}, {"18.068 ", true},
                 {"24.89  ", true},  {"14.36  ", false}, {"10.16  ", false}, {"7.35   ", false}};
    for (const auto &c : cases) {
        ScreenRecorder::install();
        // Eight bytes hold the 7-character field plus its NUL, which is the width of every row in
        // cases.
        char text[8];
        std::strcpy(text, c.mhz);
        keys({keys::SPACE});  // acknowledges a message, if one comes
        int result = -1;
        ASSERT_EQ(run([&] { result = check_mhz(text); }), RAN_TO_END) << c.mhz;
        EXPECT_EQ(result, c.accepted ? 0 : 1) << c.mhz;
        // A message window must appear exactly for the refused rows and never for the accepted
        // ones.
        EXPECT_EQ(message_shot().taken, !c.accepted) << c.mhz;
        // The key script is cleared each round, so that any space left unread by an accepted row
        // does not carry over into the next round.
        backend.clear_script();
    }
}

TEST_F(EntryTest, MonthCheckSetsTheMonthNumber) {
    char text[] = "11";
    EXPECT_EQ(check_month(text), 0);
    // Besides passing the text, the month check stores its value as a number: "11" gives a
    // month_number of 11.
    EXPECT_EQ(qso.month_number, 11);
}

// Accepting P or T also writes the rest of the word next to the field, at row 7, column 23: "P"
// shows "LEASE" to make PLEASE, and "T" shows "HANKS" to make THANKS.
TEST_F(EntryTest, QslEchoCompletesTheWord) {
    open_entry_window();
    const struct {
        const char *qsl;
        const char *echo;
    } cases[] = {{"P", "LEASE"}, {"T", "HANKS"}};
    for (const auto &c : cases) {
        char text[2];
        std::strcpy(text, c.qsl);
        EXPECT_EQ(check_qsl(text), 0);
        EXPECT_EQ(at(7, 23, 5), c.echo);
        // The echo must also carry the attribute value the test expects, not only the right
        // letters.
        EXPECT_EQ(attr_in(7, 23), 0x74);
    }
    // Echo only: any other letter clears the echo without a message.
    qsl_echo_only = true;
    char other[] = "X";
    EXPECT_EQ(check_qsl(other), 0);
    EXPECT_EQ(at(7, 23, 5), "     ");
    EXPECT_FALSE(message_shot().taken);
}

// F6 comes back as CTRL_ENTER, the same key as a real CTRL_ENTER. Both of these leave save_request
// at 6, while ENTER or a letter resets it to 0.
TEST_F(EntryTest, ReadEntryKeyTurnsF6IntoTheAcceptKey) {
    const struct {
        int key;
        int returned;
        int request;
    } cases[] = {
        {keys::F6, keys::CTRL_ENTER, 6},
        {keys::CTRL_ENTER, keys::CTRL_ENTER, 6},
        {keys::ENTER, keys::ENTER, 0},
        {key_for_char('a'), key_for_char('a'), 0},
    };
    for (const auto &c : cases) {
        // The value is preset again on every round, because a previous round may have cleared it
        // to 0.
        save_request = 6;
        keys({c.key});
        int key = 0;
        ASSERT_EQ(run([&] { key = read_entry_key(); }), RAN_TO_END);
        EXPECT_EQ(key, c.returned);
        EXPECT_EQ(save_request, c.request);
    }
}

// The table shows how the two starting items are derived. Indexes up to 14 start the mode menu on
// the same item and the satellite menu on item 1. Above 14, the mode menu stays on item 14 and the
// satellite menu starts on mode_index minus 13, so 23 gives item 10 and 29 gives item 16.
TEST_F(EntryTest, MenusStartOnTheCurrentModeOrSatellite) {
    const struct {
        int mode_index;
        int mode_item;
        int satellite_item;
    } cases[] = {{1, 1, 1}, {12, 12, 1}, {13, 13, 1}, {14, 14, 1}, {23, 14, 10}, {29, 14, 16}};
    for (const auto &c : cases) {
        mode_index = c.mode_index;
        preselect_mode_menus();
        EXPECT_EQ(mode_menu_start_item, c.mode_item) << c.mode_index;
        EXPECT_EQ(satellite_menu_start_item, c.satellite_item) << c.mode_index;
    }
}

// Looks up the mode letter and draws its name, padded to 9 characters, at row 3, column 21, and a
// tone figure at row 3, column 51. In this table the figure is blank for S and F and "9" for the
// other three codes. qso.mode_name holds the same name without its padding.
TEST_F(EntryTest, ModeNameAndToneFigure) {
    open_entry_window();
    const struct {
        char code;
        const char *name;
        const char *tone;
        int index;
    } cases[] = {{'S', "SSB      ", " ", 12}, {'F', "FM       ", " ", 6}, {'C', "CW       ", "9", 5},
                 {'=', "DO-17    ", "9", 23}, {'A', "AMTOR    ", "9", 1}};
    for (const auto &c : cases) {
        qso.mode_letter[0] = c.code;
        show_mode_name();
        EXPECT_TRUE(mode_found);
        EXPECT_EQ(mode_index, c.index);
        EXPECT_EQ(at(3, 21, 9), c.name);
        EXPECT_EQ(trimmed(qso.mode_name), trimmed(c.name));
        EXPECT_EQ(at(3, 51, 1), c.tone);
    }
    // An unknown code changes nothing.
    qso.mode_letter[0] = 'X';
    show_mode_name();
    EXPECT_FALSE(mode_found);
    EXPECT_EQ(mode_index, 1);
    EXPECT_EQ(at(3, 21, 9), "AMTOR    ");
    EXPECT_STREQ(qso.mode_name, "AMTOR");
}

}  // namespace
}  // namespace vorn::test
