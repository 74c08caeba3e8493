// A label made from an ADIF record is byte for byte the label the entry
// form makes from the same values.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include "entry_fixture.h"
#include "logs/logs.h"

namespace vorn::test {
namespace {

class SameLabelAsLogTest : public EntryTest {
protected:
    void SetUp() override {
        EntryTest::SetUp();
        apply_options();
        load_user_lines();
        draw_title_windows();
    }

    std::string import_adif(const std::string &log) {
        write_file("log.adi", log);
        int fd = ::open("log.adi", O_RDONLY);
        ByteSource source(fd);
        DuplicateIndex index;
        ImportCounts counts;
        bool open = false;
        import_log(source, LogFormat::ADIF, "log.adi", {}, index, open, counts, stderr);
        ::close(fd);
        if (open) close_label_file();
        EXPECT_EQ(counts.rejected, 0);
        return read_file("VORN.LBL");
    }
};

TEST_F(SameLabelAsLogTest, TwoWayListenerAndSatelliteContacts) {
    // CW with a report of 57 and its tone figure, a card received.
    type("DL1ABC");
    keys({keys::ENTER});
    type("14.074");
    keys({keys::ENTER});
    type("C57134515032024T");
    keys({keys::F6});
    // A listener's report on 3.5 MHz SSB, which the label says is 3.8.
    type("SWL-123");
    keys({keys::ENTER});
    type("3.5");
    keys({keys::ENTER});
    type("S59190020032024TY");
    keys({keys::F6});
    // AO-13 by its code, on the SAT band word; SWL back to N.
    type("EA4ABC");
    keys({keys::ENTER});
    type("SAT");
    keys({keys::ENTER});
    type("659101518032024PN");
    keys({keys::F6, keys::ESC});
    ASSERT_EQ(run(add_new_labels), RAN_TO_END);
    ASSERT_FALSE(message_shot().taken);
    const std::string from_form = read_file("VORN.LBL");
    ASSERT_EQ(std::count(from_form.begin(), from_form.end(), '\n'), 3);

    ASSERT_EQ(std::remove("VORN.LBL"), 0);
    const std::string from_log = import_adif(
        "<adif_ver:5>3.1.4<eoh>\n"
        "<call:6>dl1abc<qso_date:8>20240315<time_on:6>134507<freq:8>14.07412<mode:2>CW<rst_sent:3>579"
        "<qsl_rcvd:1>Y<eor>\n"
        "<call:7>SWL-123<qso_date:8>20240320<time_on:4>1900<freq:3>3.5<mode:3>SSB<submode:3>LSB<swl:1>Y<eor>\n"
        "<call:6>EA4ABC<qso_date:8>20240318<time_on:4>1015<freq:7>145.950<mode:3>SSB<prop_mode:3>SAT"
        "<sat_name:5>AO-13<rst_sent:3>599<eor>\n");
    EXPECT_EQ(from_log, from_form);
}

}  // namespace
}  // namespace vorn::test
