// Every main screen as a whole: the 80x25 text and the attribute of every
// cell, each reached through the main menu as a user reaches it and taken at
// the key wait that holds it on the screen.
#include <string>
#include <vector>

#include "../printing/print_support.h"
#include "golden_screen.h"
#include "import/import.h"
#include "import/import_menu.h"
#include "screen/screen.h"

namespace vorn::test {
namespace {

// The letters of the attribute maps below: the wallpaper's foreground on
// green as a hex digit, everything else a lower-case letter.
AttrLegend make_legend() {
    // Each pair turns one cell attribute into the letter used in the expected attribute maps
    // below; the same table is passed to every EXPECT_SCREEN in this file.
    AttrLegend legend = {
        {0x00, ' '},  // black on black: the background's border
        {0x07, '.'},  // grey on black: shadows
        {0x0C, 'l'},  // light red on black
        {0x0F, 'd'},  // white on black: the date line
        {0x1B, 'b'},  // cyan on blue: menus and forms
        {0x1E, 'y'},  // yellow on blue
        {0x1F, 'h'},  // white on blue: hot keys, prompts
        {0x30, 'c'},  // black on cyan
        {0x4E, 'n'},  // yellow on red
        {0x4F, 'e'},  // white on red: refusals and errors
        {0x5E, 'p'},  // yellow on magenta
        {0x60, 's'},  // black on brown
        {0x6E, 'o'},  // yellow on brown: notices
        {0x6F, 't'},  // white on brown
        {0x71, 'm'},  // blue on grey: the menu bar
        {0x74, 'r'},  // red on grey: fields, counts, progress
        {0x8C, 'k'},  // blinking light red on black
        {0xCF, 'f'},  // blinking white on red
    };
    // Adds the sixteen wallpaper attributes, green background 0x20 plus a foreground from 0 to 15,
    // each written as that foreground's hex digit: foreground 10 gives attribute 0x2A and the
    // letter A.
    for (int fg = 0; fg < 16; ++fg) legend.push_back({static_cast<Attr>(0x20 + fg), "0123456789ABCDEF"[fg]});
    return legend;
}
// Built once at namespace scope and shared by every test, so every map uses the same letters.
const AttrLegend legend = make_legend();


// Two sample labels. Once a label file holds them, the main menu grows from seven items to ten,
// and printing counts to 2 in PrintProgress.
std::vector<Label> two_labels() { return {sample_label("W1AW"), sample_label("DL1ABC")}; }

// One marked DXBASE log line (QSOLOG.SDF), DOS line end.
std::string dxbase_marked(const std::string &call) {
    // A 38-character blank record. Each replace below swaps a run of equal length, so the line
    // stays 38 characters long, and the CR LF brings it to 40 bytes.
    std::string line(38, ' ');
    // The call sign is left-aligned from column 0.
    line.replace(0, call.size(), call);
    // Fixed field text fills columns 17 to 30.
    line.replace(17, 14, "201N9305121234");
    // The text 57 fills columns 34 and 35.
    line.replace(34, 2, "57");
    // The last column is set to Y. ImportCounts feeds three such lines and sees three QSOs in the
    // file and three labels saved.
    line[37] = 'Y';
    // Each line carries its own CR LF, so several lines can be joined straight into one file.
    return line + "\r\n";
}

// Extends PrintTest with a fixed time zone, a fixed wall clock, the colour and auto-sort options,
// a named printer port, the clock's idle refresh and a snapshot of the screen at every key wait.
class Screens : public PrintTest {
protected:
    // Built with UTC0, so the on-screen clock and the entry form's time read exactly as the wall
    // clock set in SetUp: 09:41:27 on row 1 and 0941 in the form.
    ZoneForTest zone{"UTC0"};
    // Grows by one snapshot per key wait, in the order the waits happen; tests read the last entry
    // or search the list with wait_showing.
    std::vector<ScreenShot> waits;  // the screen at each key wait

    // Runs before each test, so every test starts from the same clock, options and port.
    void SetUp() override {
        // The base setup runs first, so the settings below are laid over it and not overwritten by
        // it.
        PrintTest::SetUp();
        // Every expected screen shows this moment: 14-Mar-2024 at the left of row 1, 09:41:27 at
        // its right, and Day 14, Month 03, Year 2024 in the entry form.
        backend.set_wall_clock(2024, 3, 14, 9, 41, 27);
        // Color Y is what the Configure dialog shows as Color: Y.
        std::strcpy(options.color, "Y");
        // Auto-sort Y is what the Configure dialog shows as Auto Sort Before Print: Y.
        std::strcpy(options.auto_sort, "Y");
        // The port line names it: the same on every run.
        setenv("VORN_LPT1", "lpt1.out", 1);
        // The clock as the program keeps it (in place of the recorder).
        set_idle_hook(refresh_clock);
        // Every key wait appends a snapshot of the whole screen, text and attributes, as it stands
        // at that wait.
        backend.on_wait = [this] { waits.push_back(ScreenRecorder::take()); };
    }
    // The main menu as the program starts it, with the keys given.
    int run_program(std::initializer_list<int> script) {
        // Start-up runs in this order: options, then the user's lines, then the screen frame;
        // FatalWindow repeats the same three calls by hand.
        apply_options();
        load_user_lines();
        draw_screen_frame();
        // The script is queued only after the frame is drawn, just before the menu loop starts.
        keys(script);
        // The callers expect SCRIPT_EXHAUSTED, which makes waits.back() the wait that found no key
        // left, the screen the script led to.
        return run(run_main_menu);
    }
    // The first screen at a key wait that shows the text.
    const ScreenShot &wait_showing(const std::string &needle) {
        // Searches the waits in order and returns the first snapshot whose text contains the
        // needle, so a screen that a later key moved past can still be checked.
        for (const ScreenShot &shot : waits)
            if (shot.text.find(needle) != std::string::npos) return shot;
        // A function-local static is built once, on the first miss, and the returned reference
        // stays valid after the function returns.
        static const ScreenShot none = ScreenRecorder::take();
        // ADD_FAILURE records a failure that names the missing text and lets the test go on.
        ADD_FAILURE() << "no key wait showed \"" << needle << "\"";
        // The current screen is returned so the caller's comparison still has a snapshot to work
        // on.
        return none;
    }
};

// With no label file and no keys, the script runs out at the first wait. The screen shows the
// title frame, the sort note in yellow on magenta, and the seven-item main menu with its bar on
// About VORN.
TEST_F(Screens, ShortMainMenu) {
    // An empty script means the menu's first wait is also the last.
    ASSERT_EQ(run_program({}), SCRIPT_EXHAUSTED);
    // In the map, y marks the menu frame, m the bar, h each hot-key letter and the dots the
    // shadow. The box spans columns 29 to 49 on rows 12 to 20, so the shadow fills columns 50 and
    // 51 on rows 13 to 20 and columns 31 to 51 on row 21.
    EXPECT_SCREEN(waits.back(), R"(
VORN  VORN  VORN╔═══════════════════════════════════════════════╗ VORN  VORN  VO
RN14-Mar-2024N  ║    VORN(tm) QSL Label Printer  Version 5.5    ║ORN  09:41:27RN
  VORN  VORN  VO║    From QSO records to printed QSL labels     ║N  VORN  VORN
VORN  VORN  VORN║                                               ║ VORN  VORN  VO
RN  VORN  VORN  ╚═══════════════════════════════════════════════╝ORN  VORN  VORN
  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN
VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VO
RN  VORN  VORN        Labels are sorted in SORTF 2.37 order      ORN  VORN  VORN
  VORN  VORN  VO           by VORN's own built-in sort           N  VORN  VORN
VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VO
RN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN
  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN
VORN  VORN  VORN  VORN  VORN ╔═══[ Main Menu ]═══╗RN  VORN  VORN  VORN  VORN  VO
RN  VORN  VORN  VORN  VORN  V║ About VORN        ║  VORN  VORN  VORN  VORN  VORN
  VORN  VORN  VORN  VORN  VOR║ Create label file ║VORN  VORN  VORN  VORN  VORN
VORN  VORN  VORN  VORN  VORN ║ Import log file   ║RN  VORN  VORN  VORN  VORN  VO
RN  VORN  VORN  VORN  VORN  V║ aLign printer     ║  VORN  VORN  VORN  VORN  VORN
  VORN  VORN  VORN  VORN  VOR║ Modify lines 4/5  ║VORN  VORN  VORN  VORN  VORN
VORN  VORN  VORN  VORN  VORN ║ cOnfigure VORN    ║RN  VORN  VORN  VORN  VORN  VO
RN  VORN  VORN  VORN  VORN  V║ Quit program      ║  VORN  VORN  VORN  VORN  VORN
  VORN  VORN  VORN  VORN  VOR╚═══════════════════╝VORN  VORN  VORN  VORN  VORN
VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VO
RN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN
  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN
VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VO)",
                  R"(
000000111111AAAAnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnABBBBBBCCCCCCDD
DDdddddddddddFFFnnnnneeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeennnnn..888ddddddddAA
AABBBBBBCCCCCCDDnnnnneeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeennnnnn..5666666777777
888888999999AAAAnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn..3333344444455
5555666666777777nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn..000111111AAAA
AA3333334444445555.................................................DEEEEEEFFFFFF
000000111111AAAAAA333333444444555555666666777777888888999999AAAAAABBBBBBCCCCCCDD
DDDDEEEEEEFFFFFFppppppppppppppppppppppppppppppppppppppppppppppppp88888999999AAAA
AABBBBBBCCCCCCDDppppppppppppppppppppppppppppppppppppppppppppppppp..5666666777777
888888999999AAAAAA.................................................3333344444455
5555666666777777888888999999AAAAAABBBBBBCCCCCCDDDDDDEEEEEEFFFFFF000000111111AAAA
AA333333444444555555666666777777888888999999AAAAAABBBBBBCCCCCCDDDDDDEEEEEEFFFFFF
000000111111AAAAAA33333344444yyyyyyyyyyyyyyyyyyyyy8888999999AAAAAABBBBBBCCCCCCDD
DDDDEEEEEEFFFFFF000000111111Aymmmmmmmmmmmmmmmmmmmy..666666777777888888999999AAAA
AABBBBBBCCCCCCDDDDDDEEEEEEFFFybhbbbbbbbbbbbbbbbbby..3333444444555555666666777777
888888999999AAAAAABBBBBBCCCCCybhbbbbbbbbbbbbbbbbby..00111111AAAAAA33333344444455
5555666666777777888888999999Aybbhbbbbbbbbbbbbbbbby..EEEEEEFFFFFF000000111111AAAA
AA333333444444555555666666777ybhbbbbbbbbbbbbbbbbby..BBBBCCCCCCDDDDDDEEEEEEFFFFFF
000000111111AAAAAA33333344444ybbhbbbbbbbbbbbbbbbby..88999999AAAAAABBBBBBCCCCCCDD
DDDDEEEEEEFFFFFF000000111111Aybhbbbbbbbbbbbbbbbbby..666666777777888888999999AAAA
AABBBBBBCCCCCCDDDDDDEEEEEEFFFyyyyyyyyyyyyyyyyyyyyy..3333444444555555666666777777
888888999999AAAAAABBBBBBCCCCCCD.....................00111111AAAAAA33333344444455
5555666666777777888888999999AAAAAABBBBBBCCCCCCDDDDDDEEEEEEFFFFFF000000111111AAAA
AA333333444444555555666666777777888888999999AAAAAABBBBBBCCCCCCDDDDDDEEEEEEFFFFFF
000000111111AAAAAA333333444444555555666666777777888888999999AAAAAABBBBBBCCCCCCDD)", legend);
}

// With two labels on file, the menu switches to its ten-item form, Add new labels through Quit
// program. It spans rows 11 to 22 and columns 30 to 49, one column narrower than the short menu.
TEST_F(Screens, FullMainMenu) {
    // The label file exists before the program starts, so the menu is built from a file that
    // already holds labels.
    write_labels(two_labels());
    ASSERT_EQ(run_program({}), SCRIPT_EXHAUSTED);
    // The frame, date, clock and sort note match ShortMainMenu cell for cell; only the menu box
    // and its shadow differ.
    EXPECT_SCREEN(waits.back(), R"(
VORN  VORN  VORN╔═══════════════════════════════════════════════╗ VORN  VORN  VO
RN14-Mar-2024N  ║    VORN(tm) QSL Label Printer  Version 5.5    ║ORN  09:41:27RN
  VORN  VORN  VO║    From QSO records to printed QSL labels     ║N  VORN  VORN
VORN  VORN  VORN║                                               ║ VORN  VORN  VO
RN  VORN  VORN  ╚═══════════════════════════════════════════════╝ORN  VORN  VORN
  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN
VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VO
RN  VORN  VORN        Labels are sorted in SORTF 2.37 order      ORN  VORN  VORN
  VORN  VORN  VO           by VORN's own built-in sort           N  VORN  VORN
VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VO
RN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN
  VORN  VORN  VORN  VORN  VORN╔══[ Main Menu ]═══╗VORN  VORN  VORN  VORN  VORN
VORN  VORN  VORN  VORN  VORN  ║ Add new labels   ║RN  VORN  VORN  VORN  VORN  VO
RN  VORN  VORN  VORN  VORN  VO║ Count labels     ║  VORN  VORN  VORN  VORN  VORN
  VORN  VORN  VORN  VORN  VORN║ Delete VORN.LBL  ║VORN  VORN  VORN  VORN  VORN
VORN  VORN  VORN  VORN  VORN  ║ Import log file  ║RN  VORN  VORN  VORN  VORN  VO
RN  VORN  VORN  VORN  VORN  VO║ aLign printer    ║  VORN  VORN  VORN  VORN  VORN
  VORN  VORN  VORN  VORN  VORN║ Modify lines 4/5 ║VORN  VORN  VORN  VORN  VORN
VORN  VORN  VORN  VORN  VORN  ║ cOnfigure VORN   ║RN  VORN  VORN  VORN  VORN  VO
RN  VORN  VORN  VORN  VORN  VO║ Print all labels ║  VORN  VORN  VORN  VORN  VORN
  VORN  VORN  VORN  VORN  VORN║ Sort labels      ║VORN  VORN  VORN  VORN  VORN
VORN  VORN  VORN  VORN  VORN  ║ Quit program     ║RN  VORN  VORN  VORN  VORN  VO
RN  VORN  VORN  VORN  VORN  VO╚══════════════════╝  VORN  VORN  VORN  VORN  VORN
  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN
VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VO)",
                  R"(
000000111111AAAAnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnABBBBBBCCCCCCDD
DDdddddddddddFFFnnnnneeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeennnnn..888ddddddddAA
AABBBBBBCCCCCCDDnnnnneeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeennnnnn..5666666777777
888888999999AAAAnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn..3333344444455
5555666666777777nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn..000111111AAAA
AA3333334444445555.................................................DEEEEEEFFFFFF
000000111111AAAAAA333333444444555555666666777777888888999999AAAAAABBBBBBCCCCCCDD
DDDDEEEEEEFFFFFFppppppppppppppppppppppppppppppppppppppppppppppppp88888999999AAAA
AABBBBBBCCCCCCDDppppppppppppppppppppppppppppppppppppppppppppppppp..5666666777777
888888999999AAAAAA.................................................3333344444455
5555666666777777888888999999AAAAAABBBBBBCCCCCCDDDDDDEEEEEEFFFFFF000000111111AAAA
AA3333334444445555556666667777yyyyyyyyyyyyyyyyyyyyBBBBBBCCCCCCDDDDDDEEEEEEFFFFFF
000000111111AAAAAA333333444444ymmmmmmmmmmmmmmmmmmy..88999999AAAAAABBBBBBCCCCCCDD
DDDDEEEEEEFFFFFF000000111111AAybhbbbbbbbbbbbbbbbby..666666777777888888999999AAAA
AABBBBBBCCCCCCDDDDDDEEEEEEFFFFybhbbbbbbbbbbbbbbbby..3333444444555555666666777777
888888999999AAAAAABBBBBBCCCCCCybhbbbbbbbbbbbbbbbby..00111111AAAAAA33333344444455
5555666666777777888888999999AAybbhbbbbbbbbbbbbbbby..EEEEEEFFFFFF000000111111AAAA
AA3333334444445555556666667777ybhbbbbbbbbbbbbbbbby..BBBBCCCCCCDDDDDDEEEEEEFFFFFF
000000111111AAAAAA333333444444ybbhbbbbbbbbbbbbbbby..88999999AAAAAABBBBBBCCCCCCDD
DDDDEEEEEEFFFFFF000000111111AAybhbbbbbbbbbbbbbbbby..666666777777888888999999AAAA
AABBBBBBCCCCCCDDDDDDEEEEEEFFFFybhbbbbbbbbbbbbbbbby..3333444444555555666666777777
888888999999AAAAAABBBBBBCCCCCCybhbbbbbbbbbbbbbbbby..00111111AAAAAA33333344444455
5555666666777777888888999999AAyyyyyyyyyyyyyyyyyyyy..EEEEEEFFFFFF000000111111AAAA
AA333333444444555555666666777777....................BBBBCCCCCCDDDDDDEEEEEEFFFFFF
000000111111AAAAAA333333444444555555666666777777888888999999AAAAAABBBBBBCCCCCCDD)", legend);
}

// In the short menu, a picks About VORN, so labels are written first to make a pick Add new
// labels.
TEST_F(Screens, EntryForm) {
    write_labels(two_labels());
    // The script ends at the form's first field wait.
    ASSERT_EQ(run_program({key_for_char('a')}), SCRIPT_EXHAUSTED);
    // The form replaces the title screen, leaving only the wallpaper, date and clock behind it.
    // Field values are red on grey (r) and their labels white on blue (h). The defaults are 14.300
    // MHz, SSB, RS(T) 59, the wall-clock time and date, QSL PLEASE and SWL N, and the call sign is
    // blank.
    EXPECT_SCREEN(waits.back(), R"(
VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VO
RN14-Mar-2024N  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  09:41:27RN
  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN
VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VO
RN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN
  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN
VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VO
RN  VOR╔═════════════════════[ Add/Create Labels ]═════════════════════╗RN  VORN
  VORN ║                                                               ║  VORN
VORN  V║         Call Sign:                       MHz: 14.300          ║VORN  VO
RN  VOR║                                                               ║RN  VORN
  VORN ║           Mode: (S) SSB                  RS(T): 59            ║  VORN
VORN  V║                                                               ║VORN  VO
RN  VOR║    Time (UTC): 0941       Day: 14   Month: 03   Year: 2024    ║RN  VORN
  VORN ║                                                               ║  VORN
VORN  V║           QSL (P/T): PLEASE           SWL (Y/N): N            ║VORN  VO
RN  VOR║                                                               ║RN  VORN
  VORN ╚═════════════ <Esc> Main ══════════════ [F6] Save ═════════════╝  VORN
VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VO
RN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN
  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN
VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VO
RN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN
  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN
VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VO)",
                  R"(
000000111111AAAAAA333333444444555555666666777777888888999999AAAAAABBBBBBCCCCCCDD
DDdddddddddddFFF000000111111AAAAAA333333444444555555666666777777888888ddddddddAA
AABBBBBBCCCCCCDDDDDDEEEEEEFFFFFF000000111111AAAAAA333333444444555555666666777777
888888999999AAAAAABBBBBBCCCCCCDDDDDDEEEEEEFFFFFF000000111111AAAAAA33333344444455
5555666666777777888888999999AAAAAABBBBBBCCCCCCDDDDDDEEEEEEFFFFFF000000111111AAAA
AA333333444444555555666666777777888888999999AAAAAABBBBBBCCCCCCDDDDDDEEEEEEFFFFFF
000000111111AAAAAA333333444444555555666666777777888888999999AAAAAABBBBBBCCCCCCDD
DDDDEEEbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb9999AAAA
AABBBBBbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb..777777
8888889bbbbbbbbbbhhhhhhhhhhbrrrrrrrrrrrrrrrbbbbbbbhhhhbrrrrrrrbbbbbbbbbb..444455
5555666bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb..11AAAA
AA33333bbbbbbbbbbbbhhhhhhhrhbrrrhhhhhhbbbbbbbbbbbbhhhhhhbrrhbbbbbbbbbbbb..FFFFFF
0000001bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb..CCCCDD
DDDDEEEbbbbbhhhhhhhhhhhbrrrrbbbbbbbhhhhbrrbbbhhhhhhbrrbbbhhhhhbrrrrbbbbb..99AAAA
AABBBBBbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb..777777
8888889bbbbbbbbbbbbhhhhhhhhhhbrrrrrrbbbbbbbbbbbhhhhhhhhhhbrbbbbbbbbbbbbb..444455
5555666bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb..11AAAA
AA33333bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb..FFFFFF
000000111.................................................................CCCCDD
DDDDEEEEEEFFFFFF000000111111AAAAAA333333444444555555666666777777888888999999AAAA
AABBBBBBCCCCCCDDDDDDEEEEEEFFFFFF000000111111AAAAAA333333444444555555666666777777
888888999999AAAAAABBBBBBCCCCCCDDDDDDEEEEEEFFFFFF000000111111AAAAAA33333344444455
5555666666777777888888999999AAAAAABBBBBBCCCCCCDDDDDDEEEEEEFFFFFF000000111111AAAA
AA333333444444555555666666777777888888999999AAAAAABBBBBBCCCCCCDDDDDDEEEEEEFFFFFF
000000111111AAAAAA333333444444555555666666777777888888999999AAAAAABBBBBBCCCCCCDD)", legend);
}

// The o key picks cOnfigure VORN, which is in both menus, so no labels are needed.
TEST_F(Screens, ConfigureDialog) {
    // The dialog is the last screen, held at its first field wait.
    ASSERT_EQ(run_program({key_for_char('o')}), SCRIPT_EXHAUSTED);
    // The dialog shows Sound Y, English months, Slash Zero N, an Epson printer, LPT 1, Color Y,
    // Wallpaper Y, Auto Sort Y and 5 blank labels at the end. It spans rows 6 to 18, one row more
    // each way than the entry form's rows 7 to 17, over the same columns 7 to 71.
    EXPECT_SCREEN(waits.back(), R"(
VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VO
RN14-Mar-2024N  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  09:41:27RN
  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN
VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VO
RN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN
  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN
VORN  V╔══════════════════════[ Configure VORN ]═══════════════════════╗VORN  VO
RN  VOR║                                                               ║RN  VORN
  VORN ║                                             Sound: Y          ║  VORN
VORN  V║                                                               ║VORN  VO
RN  VOR║        Month Format (E/R): English       Slash Zero: N        ║RN  VORN
  VORN ║                                                               ║  VORN
VORN  V║   Printer (E/I/2/3/4): Epson or compatible                    ║VORN  VO
RN  VOR║                                                               ║RN  VORN
  VORN ║      LPT Port: 1       Color: Y       VORN Wallpaper: Y       ║  VORN
VORN  V║                                                               ║VORN  VO
RN  VOR║     Auto Sort Before Print: Y      Blank Labels at End: 5     ║RN  VORN
  VORN ║                                                               ║  VORN
VORN  V╚══<Esc> Main══════[F2] Save temporary═════[F6] Save permanent══╝VORN  VO
RN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN
  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN
VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VO
RN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN
  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN
VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VO)",
                  R"(
000000111111AAAAAA333333444444555555666666777777888888999999AAAAAABBBBBBCCCCCCDD
DDdddddddddddFFF000000111111AAAAAA333333444444555555666666777777888888ddddddddAA
AABBBBBBCCCCCCDDDDDDEEEEEEFFFFFF000000111111AAAAAA333333444444555555666666777777
888888999999AAAAAABBBBBBCCCCCCDDDDDDEEEEEEFFFFFF000000111111AAAAAA33333344444455
5555666666777777888888999999AAAAAABBBBBBCCCCCCDDDDDDEEEEEEFFFFFF000000111111AAAA
AA333333444444555555666666777777888888999999AAAAAABBBBBBCCCCCCDDDDDDEEEEEEFFFFFF
0000001bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbCCCCCCDD
DDDDEEEbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb..99AAAA
AABBBBBbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbhhhhhhbrbbbbbbbbbbb..777777
8888889bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb..444455
5555666bbbbbbbbbhhhhhhhhhhhhhhhhhhhbrrrrrrrhbbbbbbhhhhhhhhhhhbrbbbbbbbbb..11AAAA
AA33333bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb..FFFFFF
0000001bbbbhhhhhhhhhhhhhhhhhhhhbrrrrrrrrrrrrrrrrrrrhhhhhhhhhhhhhhhhbbbbb..CCCCDD
DDDDEEEbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb..99AAAA
AABBBBBbbbbbbbhhhhhhhhhbrbbbbbbbhhhhhhbrbbbbbbbhhhhhhhhhhhhhhhbrbbbbbbbb..777777
8888889bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb..444455
5555666bbbbbbhhhhhhhhhhhhhhhhhhhhhhhbrbbbbbbhhhhhhhhhhhhhhhhhhhhbrbbbbbb..11AAAA
AA33333bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb..FFFFFF
0000001bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb..CCCCDD
DDDDEEEEE.................................................................99AAAA
AABBBBBBCCCCCCDDDDDDEEEEEEFFFFFF000000111111AAAAAA333333444444555555666666777777
888888999999AAAAAABBBBBBCCCCCCDDDDDDEEEEEEFFFFFF000000111111AAAAAA33333344444455
5555666666777777888888999999AAAAAABBBBBBCCCCCCDDDDDDEEEEEEFFFFFF000000111111AAAA
AA333333444444555555666666777777888888999999AAAAAABBBBBBCCCCCCDDDDDDEEEEEEFFFFFF
000000111111AAAAAA333333444444555555666666777777888888999999AAAAAABBBBBBCCCCCCDD)", legend);
}

TEST_F(Screens, LinesEditor) {
    // The editor is the last screen, held at its first wait.
    ASSERT_EQ(run_program({key_for_char('m')}), SCRIPT_EXHAUSTED);
    // Red on grey marks the editable text, from just after Please QSL on row 14 through all of row
    // 15. The frame matches the entry form's rows 7 to 17, and the footer keys match the Configure
    // dialog's.
    EXPECT_SCREEN(waits.back(), R"(
VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VO
RN14-Mar-2024N  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  09:41:27RN
  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN
VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VO
RN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN
  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN
VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VO
RN  VOR╔═════════════════════[ Modify lines 4/5 ]══════════════════════╗RN  VORN
  VORN ║                                                               ║  VORN
VORN  V║      --> Sample label <--              --> Lines 4/5 <--      ║VORN  VO
RN  VOR║                                                               ║RN  VORN
  VORN ║               *   *    C A L L S I G N    *   *               ║  VORN
VORN  V║      Thanks for the FB 2-way 14.300 MHz, SSB contact of       ║VORN  VO
RN  VOR║      14-Mar-2024 at 0941 UTC.  Your signal was RS(T) 59       ║RN  VORN
  VORN ║      Please QSL - 73 de the op, Rig: 100 W, Ant: dipole       ║  VORN
VORN  V║      >>>  QSL label printed by VORN(tm) Version 5.5  <<<      ║VORN  VO
RN  VOR║                                                               ║RN  VORN
  VORN ╚══<Esc> Main══════[F2] Save temporary═════[F6] Save permanent══╝  VORN
VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VO
RN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN
  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN
VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VO
RN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN
  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN
VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VO)",
                  R"(
000000111111AAAAAA333333444444555555666666777777888888999999AAAAAABBBBBBCCCCCCDD
DDdddddddddddFFF000000111111AAAAAA333333444444555555666666777777888888ddddddddAA
AABBBBBBCCCCCCDDDDDDEEEEEEFFFFFF000000111111AAAAAA333333444444555555666666777777
888888999999AAAAAABBBBBBCCCCCCDDDDDDEEEEEEFFFFFF000000111111AAAAAA33333344444455
5555666666777777888888999999AAAAAABBBBBBCCCCCCDDDDDDEEEEEEFFFFFF000000111111AAAA
AA333333444444555555666666777777888888999999AAAAAABBBBBBCCCCCCDDDDDDEEEEEEFFFFFF
000000111111AAAAAA333333444444555555666666777777888888999999AAAAAABBBBBBCCCCCCDD
DDDDEEEbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb9999AAAA
AABBBBBbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb..777777
8888889bbbbbbbhhhhhhhhhhhhhhhhhhhhbbbbbbbbbbbbbbrrrrrrrrrrrrrrrrrbbbbbbb..444455
5555666bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb..11AAAA
AA33333bbbbbbbbbbbbbbbbhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhbbbbbbbbbbbbbbbb..FFFFFF
0000001bbbbbbbhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhbbbbbbbb..CCCCDD
DDDDEEEbbbbbbbhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhbbbbbbbb..99AAAA
AABBBBBbbbbbbbhhhhhhhhhhrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrbbbbbbb..777777
8888889bbbbbbbrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrbbbbbbb..444455
5555666bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb..11AAAA
AA33333bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb..FFFFFF
000000111.................................................................CCCCDD
DDDDEEEEEEFFFFFF000000111111AAAAAA333333444444555555666666777777888888999999AAAA
AABBBBBBCCCCCCDDDDDDEEEEEEFFFFFF000000111111AAAAAA333333444444555555666666777777
888888999999AAAAAABBBBBBCCCCCCDDDDDDEEEEEEFFFFFF000000111111AAAAAA33333344444455
5555666666777777888888999999AAAAAABBBBBBCCCCCCDDDDDDEEEEEEFFFFFF000000111111AAAA
AA333333444444555555666666777777888888999999AAAAAABBBBBBCCCCCCDDDDDDEEEEEEFFFFFF
000000111111AAAAAA333333444444555555666666777777888888999999AAAAAABBBBBBCCCCCCDD)", legend);
}

// The import root points at tmp under the work directory, where this test writes no QSOLOG.SDF.
TEST_F(Screens, RefusalOfAMissingLog) {
    set_import_root((work_dir + "/tmp").c_str());
    // The i key opens Import log file, and d leads to a search for QSOLOG.SDF. The refusal waits
    // for a key, Space answers it, and the script then runs out back at the menu.
    ASSERT_EQ(run_program({key_for_char('i'), key_for_char('d'), keys::SPACE}), SCRIPT_EXHAUSTED);
    // The last wait is back at the menu, so the earlier wait with the prompt is looked up by its
    // text. The refusal is white on red at the left, the prompt box is light red with blinking
    // text (k), and the menu bar stays on Import log file.
    EXPECT_SCREEN(wait_showing("Press any key"), R"(
VORN  VORN  VORN╔═══════════════════════════════════════════════╗ VORN  VORN  VO
RN14-Mar-2024N  ║    VORN(tm) QSL Label Printer  Version 5.5    ║ORN  09:41:27RN
  VORN  VORN  VO║    From QSO records to printed QSL labels     ║N  VORN  VORN
VORN  VORN  VORN║                                               ║ VORN  VORN  VO
RN  VORN  VORN  ╚═══════════════════════════════════════════════╝ORN  VORN  VORN
  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN
VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VO
RN  VORN  VORN        Labels are sorted in SORTF 2.37 order      ORN  VORN  VORN
  VORN  VORN  VO           by VORN's own built-in sort           N  VORN  VORN
VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VO
RN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN
  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN
VORN  VORN  VORN  VORN  VORN ╔═══[ Main Menu ]═══╗RN  VORN  VORN  VORN  VORN  VO
RN  VORN  VORN  VORN  VORN  V║ About VORN        ║  VORN  VORN  VORN  VORN  VORN
  ╔══════════════════════╗VOR║ Create label file ║VORN  VORN  VORN  VORN  VORN
VO║ QSOLOG.SDF was not   ║RN ║ Import log file   ║RN  VO╔═══════════════╗ORN  VO
RN║ found.  See VORN.DOC ║  V║ aLign printer     ║  VORN║ Press any key ║N  VORN
  ║ for help!            ║VOR║ Modify lines 4/5  ║VORN  ╚═══════════════╝ VORN
VO╚══════════════════════╝RN ║ cOnfigure VORN    ║RN  VORN  VORN  VORN  VORN  VO
RN  VORN  VORN  VORN  VORN  V║ Quit program      ║  VORN  VORN  VORN  VORN  VORN
  VORN  VORN  VORN  VORN  VOR╚═══════════════════╝VORN  VORN  VORN  VORN  VORN
VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VO
RN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN
  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN
VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VO)",
                  R"(
000000111111AAAAnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnABBBBBBCCCCCCDD
DDdddddddddddFFFnnnnneeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeennnnn..888ddddddddAA
AABBBBBBCCCCCCDDnnnnneeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeennnnnn..5666666777777
888888999999AAAAnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn..3333344444455
5555666666777777nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn..000111111AAAA
AA3333334444445555.................................................DEEEEEEFFFFFF
000000111111AAAAAA333333444444555555666666777777888888999999AAAAAABBBBBBCCCCCCDD
DDDDEEEEEEFFFFFFppppppppppppppppppppppppppppppppppppppppppppppppp88888999999AAAA
AABBBBBBCCCCCCDDppppppppppppppppppppppppppppppppppppppppppppppppp..5666666777777
888888999999AAAAAA.................................................3333344444455
5555666666777777888888999999AAAAAABBBBBBCCCCCCDDDDDDEEEEEEFFFFFF000000111111AAAA
AA333333444444555555666666777777888888999999AAAAAABBBBBBCCCCCCDDDDDDEEEEEEFFFFFF
000000111111AAAAAA33333344444yyyyyyyyyyyyyyyyyyyyy8888999999AAAAAABBBBBBCCCCCCDD
DDDDEEEEEEFFFFFF000000111111Aybhbbbbbbbbbbbbbbbbby..666666777777888888999999AAAA
AAeeeeeeeeeeeeeeeeeeeeeeeeFFFybhbbbbbbbbbbbbbbbbby..3333444444555555666666777777
88eeeeeeeeeeeeeeeeeeeeeeee..Cymmmmmmmmmmmmmmmmmmmy..0011lllllllllllllllll4444455
55eeeeeeeeeeeeeeeeeeeeeeee..Aybbhbbbbbbbbbbbbbbbby..EEEEllkkkkkkkkkkkkkll..1AAAA
AAeeeeeeeeeeeeeeeeeeeeeeee..7ybhbbbbbbbbbbbbbbbbby..BBBBlllllllllllllllll..FFFFF
00eeeeeeeeeeeeeeeeeeeeeeee..4ybbhbbbbbbbbbbbbbbbby..889999.................CCCDD
DDDD........................Aybhbbbbbbbbbbbbbbbbby..666666777777888888999999AAAA
AABBBBBBCCCCCCDDDDDDEEEEEEFFFyyyyyyyyyyyyyyyyyyyyy..3333444444555555666666777777
888888999999AAAAAABBBBBBCCCCCCD.....................00111111AAAAAA33333344444455
5555666666777777888888999999AAAAAABBBBBBCCCCCCDDDDDDEEEEEEFFFFFF000000111111AAAA
AA333333444444555555666666777777888888999999AAAAAABBBBBBCCCCCCDDDDDDEEEEEEFFFFFF
000000111111AAAAAA333333444444555555666666777777888888999999AAAAAABBBBBBCCCCCCDD)", legend);
}

// This screen is reached without the menu: run_program's start-up calls run by hand, then
// fatal_error(7) is called directly.
TEST_F(Screens, FatalWindow) {
    apply_options();
    load_user_lines();
    draw_screen_frame();
    // The exit code that run returns is the fatal code itself.
    ASSERT_EQ(run([] { fatal_error(7); }), 7);
    // The title frame, date and clock are gone. The fatal window sits alone on the wallpaper,
    // white on red, over rows 9 to 13 and columns 20 to 58, with its shadow. On row 23, Press a
    // key fills columns 65 to 77: its two spaces are light red (l) and its eleven characters blink
    // (k).
    EXPECT_SCREEN(waits.back(), R"(
VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VO
RN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN
  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN
VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VO
RN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN
  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN
VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VO
RN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN
  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN
VORN  VORN  VORN  VO╔═════════════════════════════════════╗ VORN  VORN  VORN  VO
RN  VORN  VORN  VORN║ File error 07, check all VORN files ║ORN  VORN  VORN  VORN
  VORN  VORN  VORN  ║ and check your drives.  If the pro- ║N  VORN  VORN  VORN
VORN  VORN  VORN  VO║ blem persists, notify author!       ║ VORN  VORN  VORN  VO
RN  VORN  VORN  VORN╚═════════════════════════════════════╝ORN  VORN  VORN  VORN
  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN
VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VO
RN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN
  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN
VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VO
RN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN
  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN
VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VO
RN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN
  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VOR Press a key
VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VO)",
                  R"(
000000111111AAAAAA333333444444555555666666777777888888999999AAAAAABBBBBBCCCCCCDD
DDDDEEEEEEFFFFFF000000111111AAAAAA333333444444555555666666777777888888999999AAAA
AABBBBBBCCCCCCDDDDDDEEEEEEFFFFFF000000111111AAAAAA333333444444555555666666777777
888888999999AAAAAABBBBBBCCCCCCDDDDDDEEEEEEFFFFFF000000111111AAAAAA33333344444455
5555666666777777888888999999AAAAAABBBBBBCCCCCCDDDDDDEEEEEEFFFFFF000000111111AAAA
AA333333444444555555666666777777888888999999AAAAAABBBBBBCCCCCCDDDDDDEEEEEEFFFFFF
000000111111AAAAAA333333444444555555666666777777888888999999AAAAAABBBBBBCCCCCCDD
DDDDEEEEEEFFFFFF000000111111AAAAAA333333444444555555666666777777888888999999AAAA
AABBBBBBCCCCCCDDDDDDEEEEEEFFFFFF000000111111AAAAAA333333444444555555666666777777
888888999999AAAAAABBeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee1AAAAAA33333344444455
55556666667777778888eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee..FFF000000111111AAAA
AA333333444444555555eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee..CDDDDDDEEEEEEFFFFFF
000000111111AAAAAA33eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee..AAAAABBBBBBCCCCCCDD
DDDDEEEEEEFFFFFF0000eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee..777888888999999AAAA
AABBBBBBCCCCCCDDDDDDEE.......................................4555555666666777777
888888999999AAAAAABBBBBBCCCCCCDDDDDDEEEEEEFFFFFF000000111111AAAAAA33333344444455
5555666666777777888888999999AAAAAABBBBBBCCCCCCDDDDDDEEEEEEFFFFFF000000111111AAAA
AA333333444444555555666666777777888888999999AAAAAABBBBBBCCCCCCDDDDDDEEEEEEFFFFFF
000000111111AAAAAA333333444444555555666666777777888888999999AAAAAABBBBBBCCCCCCDD
DDDDEEEEEEFFFFFF000000111111AAAAAA333333444444555555666666777777888888999999AAAA
AABBBBBBCCCCCCDDDDDDEEEEEEFFFFFF000000111111AAAAAA333333444444555555666666777777
888888999999AAAAAABBBBBBCCCCCCDDDDDDEEEEEEFFFFFF000000111111AAAAAA33333344444455
5555666666777777888888999999AAAAAABBBBBBCCCCCCDDDDDDEEEEEEFFFFFF000000111111AAAA
AA333333444444555555666666777777888888999999AAAAAABBBBBBCCCCCCDDDlkkkkkkkkkkklFF
000000111111AAAAAA333333444444555555666666777777888888999999AAAAAABBBBBBCCCCCCDD)", legend);
}

// Three records go into QSOLOG.SDF under the import root; i then d runs the import, which shows
// its counts over a key wait.
TEST_F(Screens, ImportCounts) {
    set_import_root((work_dir + "/tmp").c_str());
    // The three lines are joined into one file, each with its own CR LF.
    write_file("QSOLOG.SDF", dxbase_marked("W1AW") + dxbase_marked("DL1ABC") + dxbase_marked("JA1XYZ"));
    // The result of run is not checked here; the screen is found by its prompt text.
    run_program({key_for_char('i'), key_for_char('d')});
    // Both counts read 3, right-aligned. The counts window is black on brown (s) with
    // white-on-brown rows (t), over the same columns 2 to 25 as the refusal in
    // RefusalOfAMissingLog but starting one row lower.
    EXPECT_SCREEN(wait_showing("Press any key"), R"(
VORN  VORN  VORN╔═══════════════════════════════════════════════╗ VORN  VORN  VO
RN14-Mar-2024N  ║    VORN(tm) QSL Label Printer  Version 5.5    ║ORN  09:41:27RN
  VORN  VORN  VO║    From QSO records to printed QSL labels     ║N  VORN  VORN
VORN  VORN  VORN║                                               ║ VORN  VORN  VO
RN  VORN  VORN  ╚═══════════════════════════════════════════════╝ORN  VORN  VORN
  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN
VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VO
RN  VORN  VORN        Labels are sorted in SORTF 2.37 order      ORN  VORN  VORN
  VORN  VORN  VO           by VORN's own built-in sort           N  VORN  VORN
VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VO
RN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN
  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN
VORN  VORN  VORN  VORN  VORN ╔═══[ Main Menu ]═══╗RN  VORN  VORN  VORN  VORN  VO
RN  VORN  VORN  VORN  VORN  V║ About VORN        ║  VORN  VORN  VORN  VORN  VORN
  VORN  VORN  VORN  VORN  VOR║ Create label file ║VORN  VORN  VORN  VORN  VORN
VO╔══[ Import Counts ]═══╗RN ║ Import log file   ║RN  VO╔═══════════════╗ORN  VO
RN║ QSO's in file:     3 ║  V║ aLign printer     ║  VORN║ Press any key ║N  VORN
  ║  Labels saved:     3 ║VOR║ Modify lines 4/5  ║VORN  ╚═══════════════╝ VORN
VO╚══════════════════════╝RN ║ cOnfigure VORN    ║RN  VORN  VORN  VORN  VORN  VO
RN  VORN  VORN  VORN  VORN  V║ Quit program      ║  VORN  VORN  VORN  VORN  VORN
  VORN  VORN  VORN  VORN  VOR╚═══════════════════╝VORN  VORN  VORN  VORN  VORN
VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VO
RN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN
  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN
VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VO)",
                  R"(
000000111111AAAAnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnABBBBBBCCCCCCDD
DDdddddddddddFFFnnnnneeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeennnnn..888ddddddddAA
AABBBBBBCCCCCCDDnnnnneeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeennnnnn..5666666777777
888888999999AAAAnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn..3333344444455
5555666666777777nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn..000111111AAAA
AA3333334444445555.................................................DEEEEEEFFFFFF
000000111111AAAAAA333333444444555555666666777777888888999999AAAAAABBBBBBCCCCCCDD
DDDDEEEEEEFFFFFFppppppppppppppppppppppppppppppppppppppppppppppppp88888999999AAAA
AABBBBBBCCCCCCDDppppppppppppppppppppppppppppppppppppppppppppppppp..5666666777777
888888999999AAAAAA.................................................3333344444455
5555666666777777888888999999AAAAAABBBBBBCCCCCCDDDDDDEEEEEEFFFFFF000000111111AAAA
AA333333444444555555666666777777888888999999AAAAAABBBBBBCCCCCCDDDDDDEEEEEEFFFFFF
000000111111AAAAAA33333344444yyyyyyyyyyyyyyyyyyyyy8888999999AAAAAABBBBBBCCCCCCDD
DDDDEEEEEEFFFFFF000000111111Aybhbbbbbbbbbbbbbbbbby..666666777777888888999999AAAA
AABBBBBBCCCCCCDDDDDDEEEEEEFFFybhbbbbbbbbbbbbbbbbby..3333444444555555666666777777
88ssssssssssssssssssssssssCCCymmmmmmmmmmmmmmmmmmmy..0011lllllllllllllllll4444455
55ssttttttttttttttttttttss..Aybbhbbbbbbbbbbbbbbbby..EEEEllkkkkkkkkkkkkkll..1AAAA
AAssttttttttttttttttttttss..7ybhbbbbbbbbbbbbbbbbby..BBBBlllllllllllllllll..FFFFF
00ssssssssssssssssssssssss..4ybbhbbbbbbbbbbbbbbbby..889999.................CCCDD
DDDD........................Aybhbbbbbbbbbbbbbbbbby..666666777777888888999999AAAA
AABBBBBBCCCCCCDDDDDDEEEEEEFFFyyyyyyyyyyyyyyyyyyyyy..3333444444555555666666777777
888888999999AAAAAABBBBBBCCCCCCD.....................00111111AAAAAA33333344444455
5555666666777777888888999999AAAAAABBBBBBCCCCCCDDDDDDEEEEEEFFFFFF000000111111AAAA
AA333333444444555555666666777777888888999999AAAAAABBBBBBCCCCCCDDDDDDEEEEEEFFFFFF
000000111111AAAAAA333333444444555555666666777777888888999999AAAAAABBBBBBCCCCCCDD)", legend);
}

// With two labels on file, p picks Print all labels; after printing, the progress box shows 2
// while the Press any key prompt waits.
TEST_F(Screens, PrintProgress) {
    write_labels(two_labels());
    // The script runs out after the prompt's wait, so the prompt screen is found by its text.
    ASSERT_EQ(run_program({key_for_char('p')}), SCRIPT_EXHAUSTED);
    // The progress box is black on cyan over columns 6 to 23, left of the menu, whose bar stays on
    // Print all labels; the prompt box matches the one shown after an import.
    EXPECT_SCREEN(wait_showing("Press any key"), R"(
VORN  VORN  VORN╔═══════════════════════════════════════════════╗ VORN  VORN  VO
RN14-Mar-2024N  ║    VORN(tm) QSL Label Printer  Version 5.5    ║ORN  09:41:27RN
  VORN  VORN  VO║    From QSO records to printed QSL labels     ║N  VORN  VORN
VORN  VORN  VORN║                                               ║ VORN  VORN  VO
RN  VORN  VORN  ╚═══════════════════════════════════════════════╝ORN  VORN  VORN
  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN
VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VO
RN  VORN  VORN        Labels are sorted in SORTF 2.37 order      ORN  VORN  VORN
  VORN  VORN  VO           by VORN's own built-in sort           N  VORN  VORN
VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VO
RN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN
  VORN  VORN  VORN  VORN  VORN╔══[ Main Menu ]═══╗VORN  VORN  VORN  VORN  VORN
VORN  VORN  VORN  VORN  VORN  ║ Add new labels   ║RN  VORN  VORN  VORN  VORN  VO
RN  VORN  VORN  VORN  VORN  VO║ Count labels     ║  VORN  VORN  VORN  VORN  VORN
  VORN  VORN  VORN  VORN  VORN║ Delete VORN.LBL  ║VORN  VORN  VORN  VORN  VORN
VORN  ╔[Labels Printed]╗VORN  ║ Import log file  ║RN  VO╔═══════════════╗ORN  VO
RN  VO║       2        ║RN  VO║ aLign printer    ║  VORN║ Press any key ║N  VORN
  VORN╚════════════════╝  VORN║ Modify lines 4/5 ║VORN  ╚═══════════════╝ VORN
VORN  VORN  VORN  VORN  VORN  ║ cOnfigure VORN   ║RN  VORN  VORN  VORN  VORN  VO
RN  VORN  VORN  VORN  VORN  VO║ Print all labels ║  VORN  VORN  VORN  VORN  VORN
  VORN  VORN  VORN  VORN  VORN║ Sort labels      ║VORN  VORN  VORN  VORN  VORN
VORN  VORN  VORN  VORN  VORN  ║ Quit program     ║RN  VORN  VORN  VORN  VORN  VO
RN  VORN  VORN  VORN  VORN  VO╚══════════════════╝  VORN  VORN  VORN  VORN  VORN
  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN
VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VO)",
                  R"(
000000111111AAAAnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnABBBBBBCCCCCCDD
DDdddddddddddFFFnnnnneeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeennnnn..888ddddddddAA
AABBBBBBCCCCCCDDnnnnneeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeennnnnn..5666666777777
888888999999AAAAnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn..3333344444455
5555666666777777nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn..000111111AAAA
AA3333334444445555.................................................DEEEEEEFFFFFF
000000111111AAAAAA333333444444555555666666777777888888999999AAAAAABBBBBBCCCCCCDD
DDDDEEEEEEFFFFFFppppppppppppppppppppppppppppppppppppppppppppppppp88888999999AAAA
AABBBBBBCCCCCCDDppppppppppppppppppppppppppppppppppppppppppppppppp..5666666777777
888888999999AAAAAA.................................................3333344444455
5555666666777777888888999999AAAAAABBBBBBCCCCCCDDDDDDEEEEEEFFFFFF000000111111AAAA
AA3333334444445555556666667777yyyyyyyyyyyyyyyyyyyyBBBBBBCCCCCCDDDDDDEEEEEEFFFFFF
000000111111AAAAAA333333444444ybhbbbbbbbbbbbbbbbby..88999999AAAAAABBBBBBCCCCCCDD
DDDDEEEEEEFFFFFF000000111111AAybhbbbbbbbbbbbbbbbby..666666777777888888999999AAAA
AABBBBBBCCCCCCDDDDDDEEEEEEFFFFybhbbbbbbbbbbbbbbbby..3333444444555555666666777777
888888ccccccccccccccccccCCCCCCybhbbbbbbbbbbbbbbbby..0011lllllllllllllllll4444455
555566cccccccccccccccccc..99AAybbhbbbbbbbbbbbbbbby..EEEEllkkkkkkkkkkkkkll..1AAAA
AA3333cccccccccccccccccc..7777ybhbbbbbbbbbbbbbbbby..BBBBlllllllllllllllll..FFFFF
00000011..................4444ybbhbbbbbbbbbbbbbbby..889999.................CCCDD
DDDDEEEEEEFFFFFF000000111111AAymmmmmmmmmmmmmmmmmmy..666666777777888888999999AAAA
AABBBBBBCCCCCCDDDDDDEEEEEEFFFFybhbbbbbbbbbbbbbbbby..3333444444555555666666777777
888888999999AAAAAABBBBBBCCCCCCybhbbbbbbbbbbbbbbbby..00111111AAAAAA33333344444455
5555666666777777888888999999AAyyyyyyyyyyyyyyyyyyyy..EEEEEEFFFFFF000000111111AAAA
AA333333444444555555666666777777....................BBBBCCCCCCDDDDDDEEEEEEFFFFFF
000000111111AAAAAA333333444444555555666666777777888888999999AAAAAABBBBBBCCCCCCDD)", legend);
}

// The same print run as PrintProgress, but through the scripted port, so a printer failure can be
// injected.
TEST_F(Screens, PrinterErrorWindow) {
    write_labels(two_labels());
    // The scripted port replaces the port used in PrintProgress for this test.
    use_scripted_port();
    // The failure entry keyed 40 reports paper out.
    scripted.failures[40] = {PRINTER_PAPER_OUT};
    ASSERT_EQ(run_program({key_for_char('p')}), SCRIPT_EXHAUSTED);
    // The error box has a blinking white-on-red border (f) and white-on-red text, right of the
    // menu, while the progress count still reads 0. Row 24 turns white on red across all 80 cells
    // and shows the port line, VORN_LPT1=lpt1.out.
    EXPECT_SCREEN(wait_showing("Printer error - fix"), R"(
VORN  VORN  VORN╔═══════════════════════════════════════════════╗ VORN  VORN  VO
RN14-Mar-2024N  ║    VORN(tm) QSL Label Printer  Version 5.5    ║ORN  09:41:27RN
  VORN  VORN  VO║    From QSO records to printed QSL labels     ║N  VORN  VORN
VORN  VORN  VORN║                                               ║ VORN  VORN  VO
RN  VORN  VORN  ╚═══════════════════════════════════════════════╝ORN  VORN  VORN
  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN
VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VO
RN  VORN  VORN        Labels are sorted in SORTF 2.37 order      ORN  VORN  VORN
  VORN  VORN  VO           by VORN's own built-in sort           N  VORN  VORN
VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VO
RN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN
  VORN  VORN  VORN  VORN  VORN╔══[ Main Menu ]═══╗VORN  VORN  VORN  VORN  VORN
VORN  VORN  VORN  VORN  VORN  ║ Add new labels   ║RN  VORN  VORN  VORN  VORN  VO
RN  VORN  VORN  VORN  VORN  VO║ Count labels     ║  VO╔═════════════════════╗ORN
  VORN  VORN  VORN  VORN  VORN║ Delete VORN.LBL  ║VORN║ Printer error - fix ║N
VORN  ╔[Labels Printed]╗VORN  ║ Import log file  ║RN  ║ problem and press   ║ VO
RN  VO║       0        ║RN  VO║ aLign printer    ║  VO║ any key to continue ║ORN
  VORN╚════════════════╝  VORN║ Modify lines 4/5 ║VORN║ or <Esc> to return  ║N
VORN  VORN  VORN  VORN  VORN  ║ cOnfigure VORN   ║RN  ║ to main menu!       ║ VO
RN  VORN  VORN  VORN  VORN  VO║ Print all labels ║  VO╚═════════════════════╝ORN
  VORN  VORN  VORN  VORN  VORN║ Sort labels      ║VORN  VORN  VORN  VORN  VORN
VORN  VORN  VORN  VORN  VORN  ║ Quit program     ║RN  VORN  VORN  VORN  VORN  VO
RN  VORN  VORN  VORN  VORN  VO╚══════════════════╝  VORN  VORN  VORN  VORN  VORN
  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN  VORN
 VORN_LPT1=lpt1.out)",
                  R"(
000000111111AAAAnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnABBBBBBCCCCCCDD
DDdddddddddddFFFnnnnneeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeennnnn..888ddddddddAA
AABBBBBBCCCCCCDDnnnnneeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeennnnnn..5666666777777
888888999999AAAAnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn..3333344444455
5555666666777777nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn..000111111AAAA
AA3333334444445555.................................................DEEEEEEFFFFFF
000000111111AAAAAA333333444444555555666666777777888888999999AAAAAABBBBBBCCCCCCDD
DDDDEEEEEEFFFFFFppppppppppppppppppppppppppppppppppppppppppppppppp88888999999AAAA
AABBBBBBCCCCCCDDppppppppppppppppppppppppppppppppppppppppppppppppp..5666666777777
888888999999AAAAAA.................................................3333344444455
5555666666777777888888999999AAAAAABBBBBBCCCCCCDDDDDDEEEEEEFFFFFF000000111111AAAA
AA3333334444445555556666667777yyyyyyyyyyyyyyyyyyyyBBBBBBCCCCCCDDDDDDEEEEEEFFFFFF
000000111111AAAAAA333333444444ybhbbbbbbbbbbbbbbbby..88999999AAAAAABBBBBBCCCCCCDD
DDDDEEEEEEFFFFFF000000111111AAybhbbbbbbbbbbbbbbbby..66fffffffffffffffffffffffAAA
AABBBBBBCCCCCCDDDDDDEEEEEEFFFFybhbbbbbbbbbbbbbbbby..33feeeeeeeeeeeeeeeeeeeeef..7
888888ccccccccccccccccccCCCCCCybhbbbbbbbbbbbbbbbby..00feeeeeeeeeeeeeeeeeeeeef..5
555566cccccccccccccccccc..99AAybbhbbbbbbbbbbbbbbby..EEfeeeeeeeeeeeeeeeeeeeeef..A
AA3333cccccccccccccccccc..7777ybhbbbbbbbbbbbbbbbby..BBfeeeeeeeeeeeeeeeeeeeeef..F
00000011..................4444ybbhbbbbbbbbbbbbbbby..88feeeeeeeeeeeeeeeeeeeeef..D
DDDDEEEEEEFFFFFF000000111111AAymmmmmmmmmmmmmmmmmmy..66fffffffffffffffffffffff..A
AABBBBBBCCCCCCDDDDDDEEEEEEFFFFybhbbbbbbbbbbbbbbbby..3333.......................7
888888999999AAAAAABBBBBBCCCCCCybhbbbbbbbbbbbbbbbby..00111111AAAAAA33333344444455
5555666666777777888888999999AAyyyyyyyyyyyyyyyyyyyy..EEEEEEFFFFFF000000111111AAAA
AA333333444444555555666666777777....................BBBBCCCCCCDDDDDDEEEEEEFFFFFF
eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee)", legend);
}

}  // namespace
}  // namespace vorn::test
