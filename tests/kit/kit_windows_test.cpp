// Windows, text output, shadows, colour mapping and the string operations.
#include <cstring>

#include "harness.h"

namespace vorn::test {
namespace {

class Windows : public KitTest {
protected:
    // A patterned background, so that every shaded or restored cell shows.
    void fill_background() {
        // Every cell holds 'x' at 0x1E, so any attribute a shadow sets or a close restores shows.
        for (int r = 0; r < SCREEN_ROWS; ++r) print_screen_at(r, 0, 0x1E, std::string(80, 'x').c_str());
    }
};

TEST_F(Windows, CloseRestoresTheCellsBeneath) {
    print_screen_at(5, 10, 0x1E, "underneath text");
    std::string before = screen_text();
    Attr attr_before = attr_at(5, 12);
    ASSERT_NE(open_window(3, 8, 9, 30, 1, 0x4F, 0x1B), 0);
    window_shadow(1, 0x07);
    print_at(0, 0, 0x1F, "inside");
    EXPECT_NE(screen_text(), before);
    // close_window puts back both text and attributes; with none left open it fails with
    // KE_NO_WINDOW.
    EXPECT_EQ(close_window(), 0);
    EXPECT_EQ(screen_text(), before);
    EXPECT_EQ(attr_at(5, 12), attr_before);
    EXPECT_EQ(close_window(), -1);
    EXPECT_EQ(kit_error, KE_NO_WINDOW);
}

TEST_F(Windows, BorderStylesUseTheLineCharacters) {
    struct Case {
        int style;
        unsigned char top_left, horizontal, vertical;
    } cases[] = {{0, 0xDA, 0xC4, 0xB3}, {1, 0xC9, 0xCD, 0xBA}, {2, 0xD6, 0xC4, 0xBA}, {3, 0xD5, 0xCD, 0xB3}};
    for (const Case &c : cases) {
        ASSERT_NE(open_window(2, 2, 6, 12, c.style, 0x1E, 0x17), 0);
        EXPECT_EQ(char_at(2, 2), c.top_left) << c.style;
        EXPECT_EQ(char_at(2, 5), c.horizontal) << c.style;
        EXPECT_EQ(char_at(4, 2), c.vertical) << c.style;
        EXPECT_EQ(attr_at(2, 2), 0x1E);
        EXPECT_EQ(attr_at(3, 3), 0x17);
        close_window();
    }
    // Both failures return 0 instead of a window and set kit_error.
    EXPECT_EQ(open_window(2, 2, 6, 12, 6, 0x1E, 0x17), 0);
    EXPECT_EQ(kit_error, KE_BORDER_STYLE);
    EXPECT_EQ(open_window(-1, 2, 6, 12, 1, 0x1E, 0x17), 0);
    EXPECT_EQ(kit_error, KE_POSITION);
    // Style 5 has no border: the interior is the whole rectangle.
    ASSERT_NE(open_window(23, 65, 23, 77, 5, 0x0C, 0x0C), 0);
    print_at(0, 0, 0x0C, "X");
    EXPECT_EQ(char_at(23, 65), 'X');
    // A borderless window has nowhere to put a title.
    EXPECT_EQ(window_title("t", 2, 0x0C), -1);
    EXPECT_EQ(kit_error, KE_NO_BORDER);
}

TEST_F(Windows, ShadowCoversTwoColumnsAndTheRowBelow) {
    fill_background();
    ASSERT_NE(open_window(2, 10, 5, 20, 1, 0x1E, 0x1E), 0);
    // For rows 2-5, columns 10-20, the shadow covers columns 21-22 on rows 3-5 and row 6 from
    // column 12 to 22; only attributes change.
    window_shadow(1, 0x07);
    EXPECT_EQ(attr_at(2, 21), 0x1E) << "the first row has no shadow";
    for (int r = 3; r <= 5; ++r) {
        EXPECT_EQ(attr_at(r, 21), 0x07);
        EXPECT_EQ(attr_at(r, 22), 0x07);
        EXPECT_EQ(attr_at(r, 23), 0x1E);
    }
    EXPECT_EQ(attr_at(6, 11), 0x1E) << "the row below starts at the third column";
    EXPECT_EQ(attr_at(6, 12), 0x07);
    EXPECT_EQ(attr_at(6, 22), 0x07);
    EXPECT_EQ(attr_at(6, 23), 0x1E);
    EXPECT_EQ(attr_at(7, 15), 0x1E);
    EXPECT_EQ(char_at(6, 15), 'x') << "characters are kept";
    window_shadow(1, 0x70);
    EXPECT_EQ(attr_at(6, 15), 0x07) << "a second shadow changes nothing";
    close_window();
    EXPECT_EQ(attr_at(6, 15), 0x1E);
    EXPECT_EQ(attr_at(4, 22), 0x1E);
}

TEST_F(Windows, ShadowAtTheScreenEdge) {
    fill_background();
    ASSERT_NE(open_window(20, 60, 24, 78, 1, 0x1E, 0x1E), 0);
    // The right border is at column 78, so only column 79 of the two shadow columns is on screen.
    window_shadow(1, 0x07);
    EXPECT_EQ(attr_at(22, 79), 0x07) << "one column where the screen ends";
    EXPECT_EQ(attr_at(20, 79), 0x1E);
    close_window();
    EXPECT_EQ(attr_at(22, 79), 0x1E);
    EXPECT_EQ(char_at(22, 79), 'x');
}

TEST_F(Windows, TitlesAndBorderTexts) {
    ASSERT_NE(open_window(5, 10, 10, 29, 1, 0x1B, 0x1B), 0);  // 20 wide
    window_title("[ T ]", 2, 0x1E);
    // Centered on the top border: 10 + (20 - 5) / 2 gives column 17.
    EXPECT_EQ(text_at(5, 10 + (20 - 5) / 2, 5), "[ T ]");
    EXPECT_EQ(attr_at(5, 17), 0x1E);
    border_text("<Esc>", 1, 3, 0x1B);
    // Drawn on the bottom border, row 10, at column 10 + 3.
    EXPECT_EQ(text_at(10, 13, 5), "<Esc>");
    EXPECT_EQ(border_text("much too long for it", 1, 3, 0x1B), -1);
    EXPECT_EQ(kit_error, KE_TOO_LONG);
}

TEST_F(Windows, PrintCenteredAndCutting) {
    ASSERT_NE(open_window(0, 0, 4, 11, 1, 0x17, 0x17), 0);  // interior 10 wide
    print_centered(0, 0x17, "abcd");
    EXPECT_EQ(text_at(1, 1, 10), "   abcd   ");
    print_centered(1, 0x17, "abc");
    // Width 10: "abcd" starts at 10/2 - 4/2 = 3, "abc" at 5 - 1 = 4.
    EXPECT_EQ(text_at(2, 1, 10), "    abc   ") << "width div 2 - length div 2";
    EXPECT_EQ(print_centered(2, 0x17, "abcdefghijk"), -1);
    EXPECT_EQ(kit_error, KE_TOO_LONG);
    EXPECT_EQ(text_at(3, 1, 10), "          ") << "too long: nothing written";
    print_at(2, 7, 0x17, "xyzw");
    EXPECT_EQ(kit_error, KE_TOO_LONG);
    // Text is cut at the interior edge: w is dropped and the border character stays.
    EXPECT_EQ(text_at(3, 1, 11), "       xyz" "\u2551");
}

TEST_F(Windows, PutsControlsAndEscapes) {
    ASSERT_NE(open_window(0, 0, 3, 11, 1, 0x07, 0x2A), 0);  // interior 10x2
    window_puts("ab\bc\td\rZ\nline2");
    // Backspace lets c overwrite b, tab moves to column 8, carriage return lets Z overwrite a,
    // newline starts the next row.
    EXPECT_EQ(text_at(1, 1, 10), "Zc      d ");
    EXPECT_EQ(text_at(2, 1, 10), "line2     ");
    window_puts("\x1b" "F" "\x01" "x" "\x1b" "I" "y");
    EXPECT_EQ(attr_at(2, 6), 0x29) << "foreground 1, intensity kept";
    EXPECT_EQ(attr_at(2, 7), 0x21) << "intensity toggled";
    close_window();
    // Filling the last cell does not scroll; the next character does.
    ASSERT_NE(open_window(0, 0, 1, 2, 5, 0x07, 0x07), 0);
    window_puts("abcdef");
    EXPECT_EQ(text_at(0, 0, 3) + text_at(1, 0, 3), "abcdef");
    window_puts("g");
    // Six characters fill the 2x3 interior; g scrolls up one row first.
    EXPECT_EQ(text_at(0, 0, 3) + text_at(1, 0, 3), "defg  ");
}

TEST_F(Windows, MoveKeepsContentsAndShadow) {
    fill_background();
    std::string before = screen_text();
    ASSERT_NE(open_window(7, 7, 12, 30, 1, 0x1B, 0x1B), 0);
    window_shadow(1, 0x07);
    print_at(0, 0, 0x1F, "form");
    // Moves up one row; contents and shadow move with it and the old bottom row is restored.
    EXPECT_EQ(move_window(6, 7), 0);
    EXPECT_EQ(text_at(7, 8, 4), "form");
    EXPECT_EQ(char_at(12, 8), 'x') << "the old bottom row is restored";
    EXPECT_EQ(attr_at(12, 31), 0x07);
    EXPECT_EQ(attr_at(12, 20), 0x07) << "the row below moved up";
    EXPECT_EQ(attr_at(13, 20), 0x1E);
    EXPECT_EQ(move_window(-1, 7), -1);
    EXPECT_EQ(kit_error, KE_POSITION);
    move_window(7, 7);
    close_window();
    // Moving back and closing leaves the screen as before.
    EXPECT_EQ(screen_text(), before);
    EXPECT_EQ(attr_at(13, 20), 0x1E);
}

TEST_F(Windows, MonochromeMapping) {
    struct Case {
        Attr in, out;
    } cases[] = {{0x1E, 0x0F}, {0x4F, 0x0F}, {0x2A, 0x70}, {0x74, 0x70}, {0x9C, 0x8F}, {0x60, 0x70}, {0x0C, 0x0F},
                 {0x31, 0x70}, {0x17, 0x07}};
    // Mode 3 maps each attribute to a monochrome one; mode 4 leaves it unchanged.
    set_colour_mode(3);
    for (const Case &c : cases) {
        print_screen_at(0, 0, c.in, "m");
        EXPECT_EQ(attr_at(0, 0), c.out) << std::hex << int(c.in);
    }
    set_colour_mode(4);
    print_screen_at(0, 0, 0x1E, "m");
    EXPECT_EQ(attr_at(0, 0), 0x1E);
}

TEST(Strings, FixedWidthOperations) {
    char a[16] = "  W6ABC  ";
    // trim_left keeps the length, moving blanks to the end; delete_leading and
    // insert_leading_spaces also keep it, dropping or padding the tail.
    trim_left(a);
    EXPECT_STREQ(a, "W6ABC    ");
    trim_right(a);
    EXPECT_STREQ(a, "W6ABC");
    char b[8] = " 80";
    trim_left(b);
    set_length(b, 3);
    EXPECT_STREQ(b, "80 ");
    char c[8] = "abcdef";
    delete_leading(c, 2);
    EXPECT_STREQ(c, "cdef  ");
    insert_leading_spaces(c, 3);
    EXPECT_STREQ(c, "   cde");
    char d[8] = "ab  ";
    right_justify(d);
    EXPECT_STREQ(d, "  ab");
    EXPECT_EQ(count_char("a$b$c$", '$'), 3);
    // Counts without overlap: "aa" fits twice in five a's.
    EXPECT_EQ(count_substring("aa", "aaaaa"), 2);
    EXPECT_EQ(find_substring("SAT", "xxSAT"), 2);
    EXPECT_EQ(find_substring("G", "144"), -1);
    char e[8] = "a0b0c";
    EXPECT_EQ(replace_char(e, '0', 'O'), 2);
    EXPECT_STREQ(e, "aObOc");
    char f[8] = "SaTs";
    EXPECT_EQ(replace_char_nocase(f, 's', '-'), 2);
    EXPECT_STREQ(f, "-aT-");
}

TEST(KeyCodes, CharactersGiveTheirBiosCodes) {
    // Each code carries its character in the low byte, as 0x61 for 'a'.
    EXPECT_EQ(key_for_char('a'), 0x1E61);
    EXPECT_EQ(key_for_char('Y'), 0x1559);
    EXPECT_EQ(key_for_char('0'), 0x0B30);
    EXPECT_EQ(key_for_char('?'), 0x353F);
    EXPECT_EQ(key_for_char(' '), keys::SPACE);
    EXPECT_EQ(key_ctrl_letter('u'), keys::CTRL_U);
    EXPECT_EQ(key_ctrl_letter('T'), keys::CTRL_T);
    EXPECT_EQ(key_ctrl_letter('r'), keys::CTRL_R);
    EXPECT_EQ(key_ctrl_letter('y'), keys::CTRL_Y);
}

}  // namespace
}  // namespace vorn::test
