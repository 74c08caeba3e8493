// "Print all labels": whole byte streams on a file port, compared with the
// bytes the printer tables give.
#include "print_support.h"

namespace vorn::test {
namespace {

// A dot-matrix label as the printer receives it.
std::string dot_label(const Label &l, const std::string &leading, const std::string &line1,
                      const std::string &trailing, const std::string &le = LF) {
    return SO + leading + line1 + trailing + le + SI + l.line2 + le + l.line3 + le + l.line4 + le + l.line5 + le + le +
           DC2;
}

// "W6ABC" -> "W 6 A B C ": every character followed by a blank.
std::string spaced(const std::string &call) {
    std::string out;
    for (char c : call) out += std::string(1, c) + " ";
    return out;
}

// A LaserJet row of five-character call signs: the left label and, when
// given, the right one.
std::string laser_row(const std::string &font, const Label &a, const Label *b) {
    // This fits only five-character-or-shorter calls, which get "*  *    " and "   *  *". Each
    // line moves to the left column and, when there is a second label, to the right column before
    // the row's CR.
    std::string l1 = SMALL + LEFT + font + "*  *    " + spaced(a.call) + "   *  *";
    std::string l2 = SMALL + LEFT + a.line2, l3 = LEFT + a.line3, l4 = LEFT + a.line4, l5 = LEFT + a.line5;
    if (b) {
        l1 += SMALL + RIGHT + font + "*  *    " + spaced(b->call) + "   *  *";
        l2 += RIGHT + b->line2;
        l3 += RIGHT + b->line3;
        l4 += RIGHT + b->line4;
        l5 += RIGHT + b->line5;
    }
    return l1 + CR + l2 + CR + l3 + CR + l4 + CR + l5 + CR + CR;
}

// Calls cycle through digits and letters: i = 0 gives "W1ABA" and i = 10 gives "W2ABK". They stay
// unique for the first 234 labels (9 digits by 26 letters).
std::vector<Label> numbered_labels(int count) {
    std::vector<Label> labels;
    for (int i = 0; i < count; ++i) {
        Label l = sample_label("W" + std::string(1, char('1' + i % 9)) + "AB" + char('A' + i % 26));
        l.line4 = "Label " + std::string(1, char('A' + i % 26));
        labels.push_back(l);
    }
    return labels;
}

class PrintLabelsTest : public PrintTest {};

TEST_F(PrintLabelsTest, DotMatrixLabelIsSentByteForByte) {
    write_file("VORN.LBL", "2W 6ABC$W6ABC$Line 2$Line 3$Please QSL - 73$Good luck\r\n");
    ASSERT_EQ(run(print_all_labels), RAN_TO_END);
    EXPECT_EQ(printed(), "\x18\x0e* *  W6ABC  * *\n\x0fLine 2\nLine 3\nPlease QSL - 73\nGood luck\n\n\x12");
    // Afterwards the full menu reopens on item 8. There is one notice beep for the
    // acknowledgement, and the label file ends up closed.
    EXPECT_EQ(full_menu_start_item, 8);
    EXPECT_EQ(notice_beeps(), 1);
    EXPECT_EQ(window_count(), 0);
    EXPECT_FALSE(label_file_open());
}

TEST_F(PrintLabelsTest, DotMatrixChoicesDifferOnlyInTheLineEnd) {
    struct Case {
        char choice;
        std::string line_end;
    } cases[] = {{'E', LF}, {'I', LFCR}, {'X', LF}};
    Label l = sample_label("W6ABC");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.choice);
        std::remove((work_dir + "/lpt1.out").c_str());
        // One blank label is six bare line ends of the chosen kind, with no SO, SI or DC2.
        set_printer(c.choice, false, 1);
        write_labels({l});
        ASSERT_EQ(run(print_all_labels), RAN_TO_END);
        std::string blank_label;
        for (int i = 0; i < 6; ++i) blank_label += c.line_end;
        // 'X' prints exactly what 'E' prints.
        EXPECT_EQ(printed(), CAN + dot_label(l, "* *  ", "W6ABC", "  * *", c.line_end) + blank_label);
    }
}

TEST_F(PrintLabelsTest, CallSignLengthChoosesTheDotMatrixDecoration) {
    struct Case {
        std::string call, leading, trailing;
    } cases[] = {
        {"K1AB", "* *  ", "  * *"},          {"W6ABC", "* *  ", "  * *"},        {"WA6ABC", "* * ", " * *"},
        {"WA6ABCD", "* * ", " * *"},         {"DL1ABCDE", "*  ", "  *"},         {"DL1ABCDEF", "*  ", "  *"},
        {"VK2ABCDEFG", "* ", " *"},          {"VK2ABCDEFGH", "* ", " *"},        {"JA1ABCDEFGHI", "", " "},
        {"JA1ABCDEFGHIJK", "", " "},         {"JA1ABCDEFGHIJKL", "", " "},
    };
    // Decoration depends on call length. Up to 5 characters get "* *  " and "  * *", 6–7 get "* *
    // ", 8–9 get "*  ", and 10–11 get "* ". At 12 or more there is no leading decoration and a
    // single trailing blank.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.call);
        std::remove((work_dir + "/lpt1.out").c_str());
        Label l = sample_label(c.call);
        write_labels({l});
        ASSERT_EQ(run(print_all_labels), RAN_TO_END);
        EXPECT_EQ(printed(), CAN + dot_label(l, c.leading, c.call, c.trailing));
    }
}

TEST_F(PrintLabelsTest, CallSignLengthChoosesTheLaserDecorationAndSpacing) {
    struct Case {
        char series;
        std::string call, leading, line1, trailing;
    } cases[] = {
        {'3', "K1AB", "*  *    ", "K 1 A B ", "   *  *"},
        {'3', "W6ABC", "*  *    ", "W 6 A B C ", "   *  *"},
        {'3', "WA6ABC", "*  *    ", "W A 6 A B C ", "   *  *"},
        {'3', "DL1ABCDE", "*    ", "D L 1 A B C D E ", "   *"},
        {'3', "VK2ABCDEFG", "*  ", "V K 2 A B C D E F G ", " *"},
        {'3', "JA1ABCDEFGHI", "", "J A 1 A B C D E F G H I ", ""},
        {'3', "JA1ABCDEFGHIJ", "", "J A 1 A B C D E F G H I J ", ""},
        {'3', "JA1ABCDEFGHIJK", "", "JA1ABCDEFGHIJK", ""},
        {'4', "JA1ABCDEFGHIJKL", "", "JA1ABCDEFGHIJKL", ""},
        {'2', "W6ABC", "*  *    ", "W 6 A B C ", "   *  *"},
        {'2', "JA1ABCDEFGHIJK", "", "J A 1 A B C D E F G H I J K ", ""},
        {'2', "JA1ABCDEFGHIJKL", "", "J A 1 A B C D E F G H I J K L ", ""},
    };
    // Series '3' and '4' share the series-3 setup and font. Series 3 and 4 print calls of 14 and
    // 15 characters unspaced, while series '2' still spaces them out.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.series + (" " + c.call));
        std::remove((work_dir + "/lpt1.out").c_str());
        set_printer(c.series, false, 0);
        Label l = sample_label(c.call);
        write_labels({l});
        ASSERT_EQ(run(print_all_labels), RAN_TO_END);
        bool series2 = c.series == '2';
        std::string setup = PAGE_SETUP_1 + (series2 ? PAGE_SETUP_2_SERIES2 : PAGE_SETUP_2_SERIES3);
        std::string font = series2 ? FONT_SERIES2 : FONT_SERIES3;
        std::string row = SMALL + LEFT + font + c.leading + c.line1 + c.trailing + CR + SMALL + LEFT + l.line2 + CR +
                          LEFT + l.line3 + CR + LEFT + l.line4 + CR + LEFT + l.line5 + CR + CR;
        EXPECT_EQ(printed(), setup + row + RESET);
    }
}

TEST_F(PrintLabelsTest, SequencesHaveTheirTabledLengths) {
    // These are the fixed lengths of the sequences as the printer tables give them, guarding the
    // helper constants against typos.
    EXPECT_EQ(FONT_SERIES2.size(), 26u);
    EXPECT_EQ(FONT_SERIES3.size(), 24u);
    EXPECT_EQ(SMALL.size(), 25u);
}

TEST_F(PrintLabelsTest, OneLaserLabelOnSeriesThree) {
    set_printer('3', false, 5);
    // A literal stream built without the helper constants, so a change in any sequence shows up
    // here too.
    write_file("VORN.LBL", "1ABC  K$K1ABC$Line 2$Line 3$Line 4$Line 5\r\n");
    ASSERT_EQ(run(print_all_labels), RAN_TO_END);
    std::string expected =
        "\x1b" "E\x1b&l6D\x1b&l2A\x1b&l60F\x1b&l3E\x1b&l0O\x1b&k3G\x1b&k6H"
        "\x1b&l3E\x1b*p+40Y"
        "\x1b(8U\x1b(s0p16.67h8.5v0s0b0T\x1b&a6C\x1b(8U\x1b(s1p18.50v1s3b4101T*  *    K 1 A B C    *  *\r"
        "\x1b(8U\x1b(s0p16.67h8.5v0s0b0T\x1b&a6CLine 2\r"
        "\x1b&a6CLine 3\r"
        "\x1b&a6CLine 4\r"
        "\x1b&a6CLine 5\r\r"
        "\x1b" "E";
    EXPECT_EQ(printed(), expected);
    // The progress field is 16 wide, with a single-digit count at column 7.
    EXPECT_EQ(progress_at_acknowledgement(), "       1        ");
}

TEST_F(PrintLabelsTest, OneLaserLabelOnSeriesTwo) {
    set_printer('2', false, 0);
    Label l = sample_label("W6ABC");
    write_labels({l});
    ASSERT_EQ(run(print_all_labels), RAN_TO_END);
    EXPECT_EQ(printed(), PAGE_SETUP_1 + PAGE_SETUP_2_SERIES2 + laser_row(FONT_SERIES2, l, nullptr) + RESET);
}

TEST_F(PrintLabelsTest, TwentyOneLaserLabelsStartASecondSheet) {
    set_printer('3', false, 0);
    std::vector<Label> labels = numbered_labels(21);
    write_labels(labels);
    ASSERT_EQ(run(print_all_labels), RAN_TO_END);
    std::string setup = PAGE_SETUP_1 + PAGE_SETUP_2_SERIES3;
    std::string expected = setup;
    // Ten rows of two fill a sheet. The 21st label starts a second sheet with the setup sent
    // again, and RESET comes only once, at the very end.
    for (int i = 0; i < 20; i += 2) expected += laser_row(FONT_SERIES3, labels[i], &labels[i + 1]);
    expected += setup + laser_row(FONT_SERIES3, labels[20], nullptr) + RESET;
    EXPECT_EQ(printed(), expected);
    EXPECT_EQ(labels_printed, 21);
}

TEST_F(PrintLabelsTest, EmptyLabelFile) {
    struct Case {
        char choice;
        int blanks;
        std::string expected;
    } cases[] = {
        {'E', 9, CAN + std::string(54, '\n')},
        {'3', 5, PAGE_SETUP_1 + PAGE_SETUP_2_SERIES3 + RESET},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.choice);
        std::remove((work_dir + "/lpt1.out").c_str());
        set_printer(c.choice, false, c.blanks);
        write_file("VORN.LBL", "");
        ScreenRecorder::install();
        ASSERT_EQ(run(print_all_labels), RAN_TO_END);
        EXPECT_EQ(printed(), c.expected);
        EXPECT_EQ(progress_at_acknowledgement(), "       0        ");
    }
    // Each run gives one acknowledgement beep, even when nothing was printed.
    EXPECT_EQ(notice_beeps(), 2);
}

TEST_F(PrintLabelsTest, BlankLabelsAtTheEnd) {
    Label l = sample_label("W6ABC");
    for (int blanks : {0, 9}) {
        SCOPED_TRACE(blanks);
        std::remove((work_dir + "/lpt1.out").c_str());
        set_printer('E', false, blanks);
        write_labels({l});
        ASSERT_EQ(run(print_all_labels), RAN_TO_END);
        // Each blank label adds six LFs, so 9 blanks add 54.
        EXPECT_EQ(printed(), CAN + dot_label(l, "* *  ", "W6ABC", "  * *") + std::string(6 * blanks, '\n'));
    }
}

TEST_F(PrintLabelsTest, SlashedZerosOnDotMatrixLineOneOnly) {
    Label l = sample_label("W0AB");
    l.line2 = "Freq 50";
    l.line5 = "Bottom 0";
    for (bool slash : {true, false}) {
        SCOPED_TRACE(slash);
        std::remove((work_dir + "/lpt1.out").c_str());
        set_printer('E', slash, 0);
        write_labels({l});
        ASSERT_EQ(run(print_all_labels), RAN_TO_END);
        std::string line1 = slash ? "W0" + BS_SLASH + "AB" : "W0AB";
        EXPECT_EQ(printed(), CAN + dot_label(l, "* *  ", line1, "  * *"));
    }
}

TEST_F(PrintLabelsTest, LaserMarksEveryZeroWhateverTheSlashOption) {
    Label l{"W0AB", "Line 20", "10 dB", "Please QSL 0", "Bottom line ends in 0"};
    // Every '0' in every line, the call included, is replaced by the marker byte, with or without
    // the slash option.
    Label marked{"W\xD2" "AB", "Line 2\xD2", "1\xD2 dB", "Please QSL \xD2", "Bottom line ends in \xD2"};
    for (bool slash : {true, false}) {
        SCOPED_TRACE(slash);
        std::remove((work_dir + "/lpt1.out").c_str());
        set_printer('3', slash, 0);
        write_labels({l});
        ASSERT_EQ(run(print_all_labels), RAN_TO_END);
        EXPECT_EQ(printed(), PAGE_SETUP_1 + PAGE_SETUP_2_SERIES3 + laser_row(FONT_SERIES3, marked, nullptr) + RESET);
    }
}

TEST_F(PrintLabelsTest, RecordsShortOfDollarSigns) {
    // The first record has three fields and the second two, so missing fields become missing
    // lines, not errors. On dot matrix only the lines present get line ends. The call-only label
    // gets no trailing decoration and no SI.
    write_file("VORN.LBL", "2AB    $W6ABC$Line two\r\n2AB    $K1ABC\r\n");
    std::string dot = CAN + SO + "* *  W6ABC  * *" + LF + SI + "Line two" + LF + LF + DC2 +  // short label
                      SO + "* *  K1ABC" + LF + LF + DC2;                                      // all line 1
    ASSERT_EQ(run(print_all_labels), RAN_TO_END);
    EXPECT_EQ(printed(), dot);

    std::remove((work_dir + "/lpt1.out").c_str());
    set_printer('3', false, 0);
    ASSERT_EQ(run(print_all_labels), RAN_TO_END);
    // On laser the two labels share a row. The right label's missing lines still get their RIGHT
    // moves, so the row keeps all five lines.
    std::string row = SMALL + LEFT + FONT_SERIES3 + "*  *    W 6 A B C    *  *" + SMALL + RIGHT + FONT_SERIES3 +
                      "*  *    K 1 A B C " + CR +           // no trailing decoration without a "$"
                      SMALL + LEFT + "Line two" + RIGHT + CR +  // the missing lines keep their moves
                      LEFT + RIGHT + CR + LEFT + RIGHT + CR + LEFT + RIGHT + CR + CR;
    EXPECT_EQ(printed(), PAGE_SETUP_1 + PAGE_SETUP_2_SERIES3 + row + RESET);
}

TEST_F(PrintLabelsTest, ProgressCountMovesLeftAtOneHundred) {
    for (int count : {99, 100}) {
        SCOPED_TRACE(count);
        write_labels(numbered_labels(count));
        ScreenRecorder::install();
        ASSERT_EQ(run(print_all_labels), RAN_TO_END);
        // A one- or two-digit count starts at column 7, as in "       99       ". A third digit
        // starts one column left, so 100 ends where 99 ends.
        EXPECT_EQ(progress_at_acknowledgement(), count == 99 ? "       99       " : "      100       ");
    }
    EXPECT_TRUE(seen("[Labels Printed]"));
}

TEST_F(PrintLabelsTest, AnOverlongLineIsPrintedAsTwoLabels) {
    // A 300-character second line splits the record into two labels, so labels_printed counts 2.
    write_file("VORN.LBL", "2AB    $W6ABC$" + std::string(300, 'x') + "\r\n");
    ASSERT_EQ(run(print_all_labels), RAN_TO_END);
    EXPECT_EQ(labels_printed, 2);
}

TEST_F(PrintLabelsTest, AutomaticSortOnlyWhenAskedAndNeeded) {
    Label first = sample_label("K1ABC"), second = sample_label("W6ABC");
    // Keys in reverse of file order: a sort swaps the two labels.
    std::string file = "2Z     $" + first.call + "$a$b$c$d\r\n" + "1A     $" + second.call + "$a$b$c$d\r\n";
    struct Case {
        const char *auto_sort;
        bool already_sorted;
        bool sorts;
    } cases[] = {{"Y", false, true}, {"Y", true, false}, {"N", false, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.auto_sort) + (c.already_sorted ? " sorted" : " unsorted"));
        std::remove((work_dir + "/lpt1.out").c_str());
        write_file("VORN.LBL", file);
        std::strcpy(options.auto_sort, c.auto_sort);
        labels_sorted = c.already_sorted;
        ASSERT_EQ(run(print_all_labels), RAN_TO_END);
        std::string out = printed();
        // W6ABC printed before K1ABC means the sort ran.
        bool swapped = out.find("W6ABC") < out.find("K1ABC");
        EXPECT_EQ(swapped, c.sorts);
        // The flag must still be false after each run.
        EXPECT_FALSE(sort_called_from_print);
        EXPECT_EQ(window_count(), 0);
    }
}

// ---- printer errors ----------------------------------------------------------------

TEST_F(PrintLabelsTest, AKeyInTheErrorWindowRetriesTheSameByte) {
    use_scripted_port();
    std::vector<Label> labels = numbered_labels(3);
    write_labels(labels);
    // Byte index 40 fails twice in a row, first paper out and then timed out. Each queued key
    // retries that same byte.
    scripted.failures[40] = {PRINTER_PAPER_OUT, PRINTER_TIMED_OUT};
    keys({key_for_char('a'), key_for_char('b')});
    ASSERT_EQ(run(print_all_labels), RAN_TO_END);
    std::string expected = CAN;
    for (const Label &l : labels) expected += dot_label(l, "* *  ", l.call, "  * *");
    // The taken stream equals an undisturbed run: the retried byte is neither lost nor sent twice.
    EXPECT_EQ(scripted.taken, expected);
    EXPECT_EQ(error_beeps(), 2);
    EXPECT_TRUE(seen("Printer error - fix"));
    EXPECT_TRUE(seen("to main menu!"));
    EXPECT_EQ(notice_beeps(), 1);
    // The port is opened once and finished once despite the two failures.
    EXPECT_EQ(scripted.runs_opened, 1);
    EXPECT_EQ(scripted.finish_calls, 1);
}

TEST_F(PrintLabelsTest, EscInTheErrorWindowEndsTheRunAtOnce) {
    struct Case {
        char choice;
        std::size_t failing_byte;
    } cases[] = {{'E', 0}, {'E', 130}, {'3', 0}, {'3', 300}};
    std::vector<Label> labels = numbered_labels(3);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(1, c.choice) + " byte " + std::to_string(c.failing_byte));
        scripted = ScriptedPortState{};
        backend.tones.clear();
        set_printer(c.choice, false, 5);
        use_scripted_port();
        write_labels(labels);
        scripted.failures[c.failing_byte] = {PRINTER_IO_ERROR};
        keys({keys::ESC});
        ASSERT_EQ(run(print_all_labels), RAN_TO_END);

        // The same run without a failure, cut where the failure stood.
        std::string expected;
        if (c.choice == 'E') {
            expected = CAN;
            for (const Label &l : labels) expected += dot_label(l, "* *  ", l.call, "  * *");
        } else {
            expected = PAGE_SETUP_1 + PAGE_SETUP_2_SERIES3 + laser_row(FONT_SERIES3, labels[0], &labels[1]) +
                       laser_row(FONT_SERIES3, labels[2], nullptr);
        }
        // Each attempt, the failing one included, is counted, so k accepted bytes mean exactly k +
        // 1 attempts.
        EXPECT_EQ(scripted.taken, expected.substr(0, c.failing_byte));
        EXPECT_EQ(scripted.attempts, static_cast<int>(c.failing_byte) + 1);
        // Esc sets print_aborted and skips the port's finish. It also closes the label file and
        // leaves no window, with one error beep and no notice beep.
        EXPECT_TRUE(print_aborted);
        EXPECT_EQ(scripted.finish_calls, 0);
        EXPECT_FALSE(label_file_open());
        EXPECT_EQ(window_count(), 0);
        EXPECT_EQ(error_beeps(), 1);
        EXPECT_EQ(notice_beeps(), 0);
    }
}

TEST_F(PrintLabelsTest, APortThatRejectsWritesBringsUpTheErrorWindow) {
    // Every write to /dev/full fails, so printing hits the error window before any label counts as
    // printed.
    setenv("VORN_LPT1", "/dev/full", 1);
    write_labels({sample_label("W6ABC")});
    keys({keys::ESC});
    ASSERT_EQ(run(print_all_labels), RAN_TO_END);
    EXPECT_TRUE(seen("Printer error - fix"));
    EXPECT_TRUE(print_aborted);
    EXPECT_EQ(labels_printed, 0) << "the window comes up on the first text, not after the labels";
    EXPECT_EQ(window_count(), 0);
    EXPECT_EQ(notice_beeps(), 0);
    EXPECT_FALSE(label_file_open());
}

TEST_F(PrintLabelsTest, APortThatCannotBeOpenedActsAsAPrinterThatIsOff) {
    setenv("VORN_LPT1", (work_dir + "/no/such/directory/lpt").c_str(), 1);
    write_labels({sample_label("W6ABC")});
    // A space retries, the open fails again, and then Esc leaves. That gives two error beeps, one
    // for each failed attempt.
    keys({key_for_char(' '), keys::ESC});
    ASSERT_EQ(run(print_all_labels), RAN_TO_END);
    EXPECT_EQ(error_beeps(), 2);
    EXPECT_TRUE(print_aborted);
    EXPECT_EQ(window_count(), 0);
}

TEST_F(PrintLabelsTest, ACommandPortReceivesTheSameBytesAsAFilePort) {
    for (char choice : {'E', '2'}) {
        SCOPED_TRACE(choice);
        set_printer(choice, true, 2);
        write_labels(numbered_labels(5));
        std::remove((work_dir + "/lpt1.out").c_str());
        std::remove((work_dir + "/piped.out").c_str());
        ASSERT_EQ(run(print_all_labels), RAN_TO_END);
        // A leading '|' makes the port a shell command. Its output file, piped.out, is compared
        // byte for byte with the file port's lpt1.out.
        setenv("VORN_LPT1", "|cat > piped.out", 1);
        ASSERT_EQ(run(print_all_labels), RAN_TO_END);
        // This restores the file port, so printed() reads lpt1.out and the next choice starts from
        // the file port again.
        setenv("VORN_LPT1", (work_dir + "/lpt1.out").c_str(), 1);
        EXPECT_FALSE(printed().empty());
        EXPECT_EQ(read_file("piped.out"), printed());
    }
    EXPECT_EQ(error_beeps(), 0);
}

TEST_F(PrintLabelsTest, ACommandThatFailsIsAPrinterError) {
    // The command reads all its input, but its exit status 3 still counts as a printer error.
    setenv("VORN_LPT1", "|cat > /dev/null; exit 3", 1);
    write_labels({sample_label("W6ABC")});
    // The retry runs the command again, which fails again; only Esc leaves.
    keys({key_for_char('r'), keys::ESC});
    ASSERT_EQ(run(print_all_labels), RAN_TO_END);
    EXPECT_EQ(error_beeps(), 2);
    EXPECT_TRUE(print_aborted);
    EXPECT_EQ(notice_beeps(), 0);
    EXPECT_EQ(window_count(), 0);
}

}  // namespace
}  // namespace vorn::test
