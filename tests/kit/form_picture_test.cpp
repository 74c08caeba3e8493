// Picture widths as the compiler sees them, and the fixed-size string
// helpers that must stay inside their buffers.
#include <gtest/gtest.h>

#include <cstring>

#include "harness.h"

namespace vorn::test {
namespace {

// A list in angle brackets is one position; the entry form's time field
// edits four characters, not fifteen.
static_assert(picture_width("<012>#<012345>#") == 4);
static_assert(picture_width("<12345><123456789>") == 2);
static_assert(picture_width("<abc") == 1);  // an unclosed list runs to the end
static_assert(picture_width("<>") == 1);
static_assert(picture_width("") == 0);

// The check every form field passes when compiled: width plus the NUL.
static_assert(picture_fits("**", 3));
static_assert(!picture_fits("***", 3));
static_assert(picture_fits("<01>#", 3));
static_assert(!picture_fits("<01>#<0123>", 3));
static_assert(!picture_fits("", 4));
static_assert(sizeof RepeatedPicture<41>('*').text == 42);
static_assert(picture_width(RepeatedPicture<41>('*').text) == 41);

// Two neighbours as in the contact record: the form writes each field's
// picture width and its NUL, and leaves the next field alone.
using FormFields = KitTest;

TEST_F(FormFields, AFieldStaysInsideItsBuffer) {
    struct {
        char time[5];
        char day[3];
    } record;
    std::strcpy(record.time, "1200");
    std::strcpy(record.day, "31");
    open_window(5, 5, 12, 60, 1, 0x1B, 0x1B);
    form_begin(0x74, 0x74, 2);
    form_field(0, 10, record.time, "<012>#<012345>#", CONVERT_NONE, 1, ENTRY_EDIT, nullptr, 0);
    form_field(1, 10, record.day, "<0123>#", CONVERT_NONE, 2, ENTRY_EDIT, nullptr, 0);
    type("23599999");
    keys({keys::CTRL_ENTER});
    int result = -99;
    EXPECT_EQ(run([&] { result = form_read(1); }), RAN_TO_END);
    EXPECT_EQ(result, 2);  // accepted in the day field, where typing went on
    EXPECT_STREQ(record.time, "2359");
    EXPECT_STREQ(record.day, "31");  // the extra digits were refused, not written on
}

TEST(FormPicture, SetLengthNeverWritesPastItsBuffer) {
    struct Case {
        const char *start;
        int n;
        const char *result;
    };
    const Case cases[] = {
        {"80", 3, "80 "},     // padded
        {"abcde", 2, "ab"},  // cut
        {"ab", 9, "ab   "},   // held to the buffer: five characters and the NUL
        {"ab", -1, ""},
    };
    for (const Case &c : cases) {
        struct {
            char text[6];
            char guard[4];
        } s;
        std::memset(&s, '#', sizeof s);
        std::strcpy(s.text, c.start);
        set_length(s.text, c.n);
        EXPECT_STREQ(s.text, c.result) << c.start << " to " << c.n;
        EXPECT_EQ(std::memcmp(s.guard, "####", 4), 0) << c.start << " to " << c.n;
    }
}

}  // namespace
}  // namespace vorn::test
