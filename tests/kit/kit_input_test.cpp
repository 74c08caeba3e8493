// Menus, forms, the picker and the key waits on the virtual clock.
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "harness.h"

namespace vorn::test {
namespace {

// Records each callback by name, in order, so a test can check which callbacks ran and in what
// sequence; cleared in SetUp and again per case.
std::vector<std::string> events;
// Stays -1 unless an item callback runs; note_a and note_b store the open window count at that
// moment.
int windows_at_callback = -1;

// Item callbacks take no arguments, so they report through the globals, including whether the menu
// window was still on screen while they ran.
void note_a() {
    events.push_back("a");
    windows_at_callback = window_count();
}
void note_b() {
    events.push_back("b");
    windows_at_callback = window_count();
}
// Given to menu_begin as the menu's own callback; "open" coming first in events shows it runs
// before any item callback.
void note_open() { events.push_back("open"); }

class Menus : public KitTest {
protected:
    // Shared globals are reset before every test so one test's callbacks cannot leak into
    // another's checks.
    void SetUp() override {
        KitTest::SetUp();
        events.clear();
        windows_at_callback = -1;
    }
    // Builds a three-item menu tagged 1 to 3 with hot keys A, L and Q; only the middle item's
    // flags vary, and Quit has no callback. The definition is used up by each menu_get, so it must
    // be called again before every run.
    void define(int flags_b, int initial = 1) {
        menu_begin(5, 10, 9, 25, 1, 0x1E, 0x1E, note_open, 3);
        menu_item(0, 0, "Alpha", 'A', 1, MENU_CLOSE_FIRST, note_a, 0, 0);
        menu_item(1, 0, "aLign", 'L', 2, flags_b, note_b, 0, 0);
        menu_item(2, 0, "Quit", 'Q', 3, MENU_CLOSE_FIRST, nullptr, 0, 0);
        menu_end(initial, 2, 14, 1, 0x1B, 0x1F, 0, 0x71);
    }
};

// Each flag setting decides whether the menu window is gone (0 windows) or still open (1) during
// the callback, and whether the menu keeps reading keys after it.
TEST_F(Menus, ItemFlagsDecideWhenTheMenuCloses) {
    struct Case {
        int flags;
        int windows_during;  // windows open while the callback runs
        bool keeps_running;
    } cases[] = {{MENU_CLOSE_FIRST, 0, false}, {MENU_CLOSE_AFTER, 1, false}, {MENU_STAYS, 1, true}};
    for (const Case &c : cases) {
        events.clear();
        define(c.flags);
        // From the initial bar on Alpha (tag 1), Down moves to aLign and Enter chooses it, so a
        // closing menu returns 2.
        keys({keys::DOWN, keys::ENTER});
        // With MENU_STAYS the menu keeps reading after the callback; without this Esc the script
        // would run out and run would not report RAN_TO_END.
        if (c.keeps_running) keys({keys::ESC});
        // -99 shows whether menu_get returned at all.
        int result = -99;
        ASSERT_EQ(run([&] { result = menu_get(); }), RAN_TO_END);
        EXPECT_EQ(windows_at_callback, c.windows_during) << c.flags;
        // Whatever the flags, no window is left open once menu_get returns.
        EXPECT_EQ(window_count(), 0);
        if (c.keeps_running) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(kit_error, KE_ESC);
        } else {
            EXPECT_EQ(result, 2);
            EXPECT_EQ(kit_error, KE_OK);
        }
        // The open callback runs once, then only aLign's callback; Enter on aLign does not call
        // note_a.
        EXPECT_EQ(events, (std::vector<std::string>{"open", "b"}));
    }
}

TEST_F(Menus, HotKeysBarAndInitialTag) {
    int result = 0;
    // The bar starts on the initial tag; the hot key is shown in its attribute.
    menu_begin(5, 10, 9, 25, 1, 0x1E, 0x1E, nullptr, 3);
    menu_item(0, 0, "Alpha", 'A', 1, MENU_CLOSE_FIRST, nullptr, 0, 0);
    menu_item(1, 0, "aLign", 'L', 2, MENU_CLOSE_FIRST, nullptr, 0, 0);
    menu_item(2, 0, "Quit", 'Q', 3, MENU_CLOSE_FIRST, nullptr, 0, 0);
    menu_end(1, 2, 14, 1, 0x1B, 0x1F, 0, 0x71);
    // No keys are scripted, so the run stops while the menu waits and its drawing can be
    // inspected.
    ASSERT_EQ(run([&] { result = menu_get(); }), SCRIPT_EXHAUSTED);
    // The window border is at row 5, column 10, so the first item is drawn from row 6, column 11,
    // padded by one space each side.
    EXPECT_EQ(text_at(6, 11, 7), " Alpha ");
    EXPECT_EQ(attr_at(6, 12), 0x71) << "bar on the initial item";
    EXPECT_EQ(attr_at(6, 24), 0x71) << "the bar spans the interior";
    EXPECT_EQ(attr_at(7, 12), 0x1B);
    EXPECT_EQ(attr_at(7, 13), 0x1F) << "the L of aLign is the hot key";
    EXPECT_EQ(attr_at(8, 12), 0x1F);
    // The exhausted run left the menu window open; it must be closed before the next menu is
    // defined.
    close_all_windows();
    // A hot key chooses at once, without regard to case.
    define(MENU_CLOSE_FIRST, 1);
    // Lower-case l matches aLign's hot key L and chooses it without Enter.
    keys({key_for_char('l')});
    ASSERT_EQ(run([&] { result = menu_get(); }), RAN_TO_END);
    EXPECT_EQ(result, 2);
    // A menu definition is used up by its run.
    EXPECT_EQ(menu_get(), -1);
    EXPECT_GT(kit_error, 1);
}

TEST_F(Menus, NestedMenuFromACallback) {
    // Static, so the captureless lambda used as a callback can reach it.
    static int inner_result;
    inner_result = -1;
    auto inner = [] {
        menu_begin(3, 40, 6, 50, 0, 0x1E, 0x1E, nullptr, 2);
        menu_item(0, 0, "one", '1', 1, MENU_CLOSE_FIRST, nullptr, 0, 0);
        menu_item(1, 0, "two", '2', 2, MENU_CLOSE_FIRST, nullptr, 0, 0);
        menu_end(1, 2, 8, 1, 0x1B, 0x1F, 0, 0x71);
        inner_result = menu_get();
    };
    menu_begin(5, 10, 8, 25, 1, 0x1E, 0x1E, nullptr, 2);
    // MENU_CLOSE_AFTER keeps the outer window open while the inner menu runs on top of it.
    menu_item(0, 0, "More", 'M', 1, MENU_CLOSE_AFTER, inner, 0, 0);
    menu_item(1, 0, "Other", 'O', 2, MENU_CLOSE_FIRST, nullptr, 0, 0);
    menu_end(1, 2, 14, 1, 0x1B, 0x1F, 0, 0x71);
    // m chooses More, whose callback opens the inner menu; 2 then chooses "two" there.
    keys({key_for_char('m'), key_for_char('2')});
    int result = 0;
    ASSERT_EQ(run([&] { result = menu_get(); }), RAN_TO_END);
    EXPECT_EQ(inner_result, 2);
    // The outer menu still returns More's tag, 1, after the nested run ends.
    EXPECT_EQ(result, 1);
    EXPECT_EQ(window_count(), 0);
}

TEST_F(Menus, MouseClickChoosesAnItemAndRightButtonIsEsc) {
    // Mouse mode is pushed before the menu runs; the clicks pushed below then reach menu_get.
    mouse_mode_push(3);
    define(MENU_CLOSE_FIRST);
    backend.push_mouse(8, 15, 1);  // row 2 of the interior: Quit
    int result = 0;
    ASSERT_EQ(run([&] { result = menu_get(); }), RAN_TO_END);
    EXPECT_EQ(result, 3);
    define(MENU_CLOSE_FIRST);
    // A button-2 click, here outside the menu, ends it like Esc: result 0 and KE_ESC.
    backend.push_mouse(0, 0, 2);
    ASSERT_EQ(run([&] { result = menu_get(); }), RAN_TO_END);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(kit_error, KE_ESC);
}

// ---- forms -----------------------------------------------------------------------

int refuse_x_calls;
// Returns the 1-based position of the first X, or 0 to accept; "aXc" gives 2. Counts calls so
// tests can see when validation runs.
int refuse_x(char *text) {
    ++refuse_x_calls;
    const char *x = std::strchr(text, 'X');
    return x ? static_cast<int>(x - text) + 1 : 0;
}
// Shifts leading blanks to the end of the buffer and always accepts, so the form keeps whatever
// the validator wrote.
int upper_trim(char *text) {
    trim_left(text);
    return 0;
}

class Forms : public KitTest {
protected:
    // Each buffer holds its field's width plus the terminator: 6, 4 and 1 positions.
    char a[8], b[5], c[2];
    // form_key_hook writes here the key that ended the form.
    int last_key = 0;
    void SetUp() override {
        KitTest::SetUp();
        std::strcpy(a, "abc   ");
        std::strcpy(b, "12  ");
        std::strcpy(c, "N");
        refuse_x_calls = 0;
        // The form is drawn inside this window, whose interior starts at row 6, column 6; field
        // column 10 lands on screen column 16.
        open_window(5, 5, 12, 60, 1, 0x1B, 0x1B);
    }
    // Three fields: 6 printable, a 4-digit template, one Y/N position.
    void define(int mode_a = ENTRY_EDIT, Validator va = refuse_x) {
        form_begin(0x74, 0x74, 3);
        form_field(0, 10, a, "******", CONVERT_NONE, 1, mode_a, va, 0);
        // Each bracketed set limits one position: the tests show the first takes only 0-2 and the
        // third only 0-5, four positions in all.
        form_field(1, 10, b, "<012>#<012345>#", CONVERT_NONE, 2, ENTRY_EDIT, nullptr, 0);
        form_field(2, 10, c, "Y", CONVERT_UPPER, 3, ENTRY_EDIT, nullptr, 0);
        // A null reader keeps the default key reading; only the ending key is reported.
        form_key_hook(nullptr, &last_key);
    }
    // form_read must end within the scripted keys; -99 shows it never returned. Its result in
    // these tests is the number of the field the cursor was in when the form was accepted.
    int read(int start = 1) {
        int r = -99;
        EXPECT_EQ(run([&] { r = form_read(start); }), RAN_TO_END);
        return r;
    }
};

TEST_F(Forms, EditingKeys) {
    struct Case {
        const char *name;
        std::vector<int> script;  // keys in field 1, then Ctrl-Enter
        const char *result;
    } cases[] = {
        {"overwrite", {key_for_char('x'), key_for_char('y')}, "xyc   "},
        {"insert", {keys::INS, key_for_char('x')}, "xabc  "},
        {"end then type", {keys::END, key_for_char('d')}, "abcd  "},
        {"right left", {keys::RIGHT, keys::RIGHT, keys::LEFT, key_for_char('z')}, "azc   "},
        {"backspace", {keys::END, keys::BACKSPACE}, "ab    "},
        {"delete", {keys::DEL}, "bc    "},
        {"ctrl-u", {keys::RIGHT, keys::CTRL_U}, "a     "},
        {"ctrl-r", {key_for_char('q'), key_for_char('q'), keys::CTRL_R}, "abc   "},
        {"ctrl-t", {keys::CTRL_T}, "      "},
        {"ctrl-backspace", {keys::END, keys::CTRL_BACKSPACE}, "      "},
        {"home", {keys::END, keys::HOME, key_for_char('Q')}, "Qbc   "},
    };
    // Cursor starts at position 0. Insert shifts text right and drops the last blank; End goes
    // after the last non-blank (position 3); Ctrl-U clears from the cursor on; Ctrl-T clears the
    // field; Ctrl-Backspace clears everything before the cursor; Ctrl-R gives back the text the
    // field had on entry.
    for (const Case &k : cases) {
        // Every case edits a in place, so it is reset before the next definition.
        std::strcpy(a, "abc   ");
        define();
        for (int key : k.script) backend.push_key(key);
        keys({keys::CTRL_ENTER});
        EXPECT_EQ(read(), 1) << k.name;
        EXPECT_STREQ(a, k.result) << k.name;
        EXPECT_EQ(last_key, keys::CTRL_ENTER);
    }
}

TEST_F(Forms, TemplatesRefuseAndSpacesPassAfterTheFirstPosition) {
    define();
    // In the time field: 4 refused at position 1, then 1, space, 3 -> "1 3"
    keys({keys::ENTER, key_for_char('4'), key_for_char('1'), key_for_char(' '), key_for_char('7'),
          key_for_char('3'), keys::CTRL_ENTER});
    // Trace: Enter reaches field 2 at position 0; 4 is refused; 1 fills position 0, space position
    // 1; 7 is refused at position 2, 3 takes it; position 3 keeps its blank.
    read();
    EXPECT_STREQ(b, "1 3 ") << "7 is refused at the third position (0-5)";
    std::strcpy(b, "12  ");
    define();
    // A space at position 0 is refused, so the buffer keeps "12  ".
    keys({keys::ENTER, key_for_char(' '), keys::CTRL_ENTER});
    read();
    EXPECT_STREQ(b, "12  ") << "a space is refused at the first position";
}

TEST_F(Forms, AutoAdvanceAcceptsInTheLastField) {
    define();
    // Filling the 4-digit field moves on; y in the one-position last field accepts.
    keys({keys::ENTER, key_for_char('2'), key_for_char('3'), key_for_char('5'), key_for_char('9'),
          key_for_char('y')});
    // Four digits fill field 2 and move to field 3; y fills its only position and, as it is the
    // last field, accepts the form.
    EXPECT_EQ(read(), 3);
    EXPECT_EQ(kit_error, KE_OK);
    EXPECT_STREQ(b, "2359");
    EXPECT_STREQ(c, "Y") << "conversion 4 stores upper case";
    EXPECT_STREQ(a, "abc   ") << "an unchanged field keeps its buffer";
}

TEST_F(Forms, ValidatorRefusesAndPlacesTheCursor) {
    define();
    keys({key_for_char('a'), key_for_char('X'), keys::ENTER});  // refused: cursor on the X
    keys({key_for_char('b'), keys::ENTER, keys::CTRL_ENTER});
    // Trace: a and X give "aXc   "; Enter calls refuse_x, which returns 2 and leaves the cursor on
    // the X; b replaces it and the second Enter passes; Ctrl-Enter from field 2 checks field 1
    // once more.
    read();
    EXPECT_STREQ(a, "abc   ") << "b overwrote the X at position 2";
    EXPECT_EQ(refuse_x_calls, 3) << "on leaving twice, and once more on acceptance";
    // A changed field is validated again on acceptance, from anywhere.
    std::strcpy(a, "abc   ");
    refuse_x_calls = 0;
    define();
    // X at position 1 is refused when Ctrl-Enter accepts from field 1 itself; Esc then abandons
    // the form and restores the buffer.
    keys({keys::RIGHT, key_for_char('X'), keys::CTRL_ENTER, keys::ESC});
    EXPECT_EQ(read(), -1);
    EXPECT_EQ(refuse_x_calls, 1);
    EXPECT_STREQ(a, "abc   ");
}

TEST_F(Forms, CtrlRLeavesARestoredFieldUnchanged) {
    std::strcpy(a, "abc");  // shorter than the field: untouched buffers stay so
    define();
    // q changes the field, Ctrl-R restores it; leaving with Tab and coming back with Shift-Tab
    // then finds nothing to validate.
    keys({key_for_char('q'), keys::CTRL_R, keys::TAB, keys::SHIFT_TAB, keys::CTRL_ENTER});
    EXPECT_EQ(read(), 1);
    EXPECT_EQ(refuse_x_calls, 0) << "a restored field is not checked";
    // No padding is written, since a field that ends unchanged is not stored back.
    EXPECT_STREQ(a, "abc");
}

int refuse_blank_calls;
// Refuses with position 1 whenever the text starts with a blank.
int refuse_blank(char *text) {
    ++refuse_blank_calls;
    return text[0] == ' ' ? 1 : 0;
}

TEST_F(Forms, AFieldRefusedOnAcceptanceIsEnteredAfresh) {
    // Ctrl-Y blanks the later fields without the cursor ever entering them,
    // so only acceptance finds the second one invalid.
    form_begin(0x74, 0x74, 3);
    form_field(0, 10, a, "******", CONVERT_NONE, 1, ENTRY_EDIT, nullptr, 0);
    form_field(1, 10, b, "<012>#<012345>#", CONVERT_NONE, 2, ENTRY_EDIT, refuse_blank, 0);
    form_field(2, 10, c, "Y", CONVERT_UPPER, 3, ENTRY_EDIT, nullptr, 0);
    form_key_hook(nullptr, &last_key);
    refuse_blank_calls = 0;
    // Trace: Ctrl-Y blanks all three fields; Ctrl-Enter finds field 2 blank and enters it. 1, then
    // Ctrl-R restores the blank; 1, 2 overwrite to "12", Home and 0 give "02  ", and Ctrl-Enter
    // accepts.
    keys({keys::INS, keys::CTRL_Y, keys::CTRL_ENTER, key_for_char('1'), keys::CTRL_R, key_for_char('1'),
          key_for_char('2'), keys::HOME, key_for_char('0'), keys::CTRL_ENTER, keys::ESC});
    EXPECT_EQ(read(), 2);
    EXPECT_EQ(kit_error, KE_OK);
    EXPECT_EQ(refuse_blank_calls, 2);
    EXPECT_STREQ(a, "      ");
    EXPECT_STREQ(b, "02  ") << "Ctrl-R gave back the blank field; typed over: insert mode ended with the first field";
    // Acceptance stops reading, so the final Esc is still queued.
    EXPECT_EQ(backend.pending(), 1u);
}

TEST_F(Forms, ValidatorMayCorrectTheText) {
    std::strcpy(a, "      ");
    define(ENTRY_EDIT, upper_trim);
    // Two Rights and w6 give "  w6  "; the validator then moves the blanks to the end.
    keys({keys::RIGHT, keys::RIGHT, key_for_char('w'), key_for_char('6'), keys::CTRL_ENTER});
    read();
    EXPECT_STREQ(a, "w6    ");
}

TEST_F(Forms, EscRestoresEveryBuffer) {
    define();
    // z changes field 1 and 0 changes field 2 before Esc, so both buffers must be restored.
    keys({key_for_char('z'), keys::ENTER, key_for_char('0'), keys::ESC});
    EXPECT_EQ(read(), -1);
    EXPECT_EQ(kit_error, KE_ESC);
    EXPECT_EQ(last_key, keys::ESC);
    EXPECT_STREQ(a, "abc   ");
    EXPECT_STREQ(b, "12  ");
    EXPECT_EQ(text_at(6, 16, 6), "abc   ") << "the display is restored too";
}

// ENTRY_CLEAR_FIRST blanks the whole field when the first character is typed; ENTRY_EDIT only
// overwrites position 0.
TEST_F(Forms, EntryModeTwoClearsOnTheFirstCharacter) {
    define(ENTRY_CLEAR_FIRST);
    keys({key_for_char('K'), keys::CTRL_ENTER});
    read();
    EXPECT_STREQ(a, "K     ");
    std::strcpy(a, "abc   ");
    define(ENTRY_EDIT);
    keys({key_for_char('K'), keys::CTRL_ENTER});
    read();
    EXPECT_STREQ(a, "Kbc   ");
}

TEST_F(Forms, MovingBetweenFields) {
    define();
    // Ctrl-End, Shift-Tab, Up, Ctrl-Home, Down: each lands where the next key writes.
    keys({keys::CTRL_END, keys::SHIFT_TAB, key_for_char('0'), keys::UP, keys::CTRL_HOME, keys::DOWN, keys::DOWN,
          key_for_char('n')});
    EXPECT_EQ(read(), 3);
    EXPECT_STREQ(b, "02  ");
    EXPECT_STREQ(c, "N");
    EXPECT_STREQ(a, "abc   ");
    // Every scripted key was consumed.
    EXPECT_EQ(backend.pending(), 0u);
    // Backspace at the first position goes to the end of the previous field.
    std::strcpy(a, "abc   ");
    define();
    // Enter enters field 2; Backspace at its position 0 lands after "abc" in field 1, where d is
    // written.
    keys({keys::ENTER, keys::BACKSPACE, key_for_char('d'), keys::CTRL_ENTER});
    read();
    EXPECT_STREQ(a, "abcd  ");
}

TEST_F(Forms, CtrlYClearsToTheEndOfTheForm) {
    define();
    // Ctrl-Y from position 1 blanks the rest of field 1 and all later fields.
    keys({keys::RIGHT, keys::CTRL_Y, keys::CTRL_ENTER});
    read();
    EXPECT_STREQ(a, "a     ");
    EXPECT_STREQ(b, "    ");
    EXPECT_STREQ(c, " ");
}

TEST_F(Forms, KeyReaderDecidesTheKeys) {
    static int calls;
    calls = 0;
    // The reader is called for every key the form reads; mapping F6 to Ctrl-Enter makes it accept,
    // and last_key gets the mapped key, not F6.
    auto f6_accepts = []() -> int {
        ++calls;
        int k = get_key();
        return k == keys::F6 ? keys::CTRL_ENTER : k;
    };
    define();
    form_key_hook(f6_accepts, &last_key);
    keys({key_for_char('q'), keys::F6});
    EXPECT_EQ(read(), 1);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(last_key, keys::CTRL_ENTER);
    EXPECT_STREQ(a, "qbc   ");
}

TEST_F(Forms, StuffedKeysComeFirst) {
    define();
    // Stuffed keys are read before the script: Ctrl-Home and two Enters take the cursor to field 3
    // before y arrives.
    stuff_key(keys::CTRL_HOME);
    stuff_key(keys::ENTER);
    stuff_key(keys::ENTER);
    keys({key_for_char('y')});
    EXPECT_EQ(read(), 3) << "two Enters reach the last field; y accepts";
    EXPECT_STREQ(c, "Y");
}

TEST_F(Forms, ReadWithoutAWindowFailsInsteadOfCrashing) {
    define();
    close_all_windows();
    // Called without run: with no window it fails before reading any key and leaves the buffers
    // alone.
    EXPECT_EQ(form_read(1), -1);
    EXPECT_EQ(kit_error, KE_NO_WINDOW);
    EXPECT_STREQ(a, "abc   ");
}

TEST_F(Forms, MouseClickMovesToAField) {
    mouse_mode_push(3);
    define();
    // Row 7 is form row 1 (interior starts at row 6); column 17 is field column 11, the field's
    // second position.
    backend.push_mouse(7, 17, 1);  // second field, second position
    keys({key_for_char('0'), keys::CTRL_ENTER});
    read();
    EXPECT_STREQ(b, "10  ");
}

// ---- keys, choices, time ------------------------------------------------------------

class Keys : public KitTest {};

int idle_calls;
void count_idle() { ++idle_calls; }

TEST_F(Keys, TimeoutRunsOnTheVirtualClockWithTheIdleHook) {
    idle_calls = 0;
    set_idle_hook(count_idle);
    long long start = kit_ticks();
    // With no key scripted, the wait runs out after exactly its tick count, calling the idle hook
    // at least once per tick.
    EXPECT_EQ(get_key_timeout(1092), -1);
    EXPECT_EQ(kit_ticks() - start, 1092);
    EXPECT_GE(idle_calls, 1092);
    pause(5);
    keys({keys::F2});
    start = kit_ticks();
    // F2 arrives 5 ticks into the wait, so it ends then rather than after 18.
    EXPECT_EQ(get_key_timeout(18), keys::F2);
    EXPECT_EQ(kit_ticks() - start, 5);
}

TEST_F(Keys, TimeoutDiscardsPendingKeys) {
    stuff_key(key_for_char('a'));
    // The stuffed a is discarded by the wait; the next get_key sees only b.
    EXPECT_EQ(get_key_timeout(4), -1) << "a key queued before the wait does not end it";
    stuff_key(key_for_char('b'));
    EXPECT_EQ(get_key(), key_for_char('b'));
}

TEST_F(Keys, Choice) {
    open_window(10, 10, 14, 40, 1, 0x60, 0x60);
    goto_rc(1, 5);
    struct Case {
        std::vector<int> script;
        int result;
        int error;
        const char *echo;
    } cases[] = {
        {{keys::ENTER}, 'N', KE_OK, "N"},
        {{key_for_char('x'), key_for_char('y')}, 'Y', KE_OK, "y"},
        {{key_for_char('n')}, 'N', KE_OK, "n"},
        {{keys::ESC}, 0, KE_ESC, " "},
    };
    for (const Case &c : cases) {
        goto_rc(1, 5);
        // Blanks the echo cell so each case shows only its own echo.
        print_at(1, 5, 0x60, " ");
        for (int k : c.script) backend.push_key(k);
        int r = -1;
        ASSERT_EQ(run([&] { r = get_choice("YyNn", 'N'); }), RAN_TO_END);
        EXPECT_EQ(r, c.result);
        EXPECT_EQ(kit_error, c.error);
        // The echo row is the window interior row 1 (screen row 12), column 5 (screen column 16).
        // y is echoed as typed though the result is upper case; x is ignored; Esc echoes nothing.
        EXPECT_EQ(text_at(12, 16, 1), c.echo);
    }
}

TEST_F(Keys, StuffQueueIsFirstInFirstOut) {
    // The queue takes 64 keys; the 65th is refused with 1.
    for (int i = 0; i < 64; ++i) EXPECT_EQ(stuff_key(0x1E61 + i), 0);
    EXPECT_EQ(stuff_key(keys::ENTER), 1) << "full";
    EXPECT_EQ(get_key(), 0x1E61);
    // Empties the queue, so the scripted F6 is read next.
    flush_keys();
    keys({keys::F6});
    EXPECT_EQ(get_key(), keys::F6);
}

TEST_F(Keys, ClockStrings) {
    backend.set_wall_clock(1993, 12, 10, 14, 35, 7);
    EXPECT_STREQ(date_string(5), "12/10/93");
    EXPECT_STREQ(time_string(1), "14:35:07");
    pause(19);
    // The timed wait advances the virtual clock, which the time string follows.
    get_key_timeout(19);
    EXPECT_STREQ(time_string(1), "14:35:08");
}

TEST_F(Keys, SoundAndDelayTakeTheirTicks) {
    long long start = kit_ticks();
    sound(2200, 3);
    delay_ticks(1);
    delay_ticks(0);
    ASSERT_EQ(backend.tones.size(), 2u);
    EXPECT_EQ(backend.tones[0].divisor, 2200);
    EXPECT_EQ(backend.tones[0].ticks, 3);
    EXPECT_EQ(backend.tones[1].divisor, 0);
    // Three ticks of tone, one of delay and none for delay_ticks(0) make 4; the tone is followed
    // by a divisor-0 entry.
    EXPECT_EQ(kit_ticks() - start, 4);
}

// ---- picker ---------------------------------------------------------------------

class Picker : public KitTest {};

TEST_F(Picker, NoMatchIsError24WithoutAWindow) {
    // A file that does not match the pattern, so no entries are found.
    write_file("CONTEST.LOG", "x");
    char *p = pick_file(11, 29, 22, 50, 1, 0x1E, 0x1E, 0x71, 0, "*.RES", nullptr);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(kit_error, KE_NO_FILES);
    EXPECT_EQ(window_count(), 0);
}

TEST_F(Picker, ListsMatchingFilesSortedAndReturnsTheFullPath) {
    write_file("b.res", "x");
    write_file("A.RES", "x");
    write_file("c.log", "x");
    // A directory whose name matches the pattern, to check it is filtered out.
    ASSERT_EQ(mkdir((work_dir + "/D.RES").c_str(), 0755), 0);
    keys({keys::RIGHT});  // then look, then choose
    char *p = nullptr;
    // The script runs out with the list still on screen, so it can be read.
    ASSERT_EQ(run([&] { p = pick_file(11, 29, 22, 50, 1, 0x1E, 0x1E, 0x71, 0, "*.RES", nullptr); }),
              SCRIPT_EXHAUSTED);
    std::string shown = screen_text();
    EXPECT_NE(shown.find("A.RES"), std::string::npos);
    EXPECT_NE(shown.find("b.res"), std::string::npos) << "the wildcard ignores case";
    EXPECT_EQ(shown.find("c.log"), std::string::npos);
    EXPECT_EQ(shown.find("D.RES"), std::string::npos) << "directories are not offered";
    close_all_windows();
    // Sorted, A.RES comes first; Right moves to b.res and Enter chooses it.
    keys({keys::RIGHT, keys::ENTER});
    ASSERT_EQ(run([&] { p = pick_file(11, 29, 22, 50, 1, 0x1E, 0x1E, 0x71, 0, "*.RES", nullptr); }),
              RAN_TO_END);
    ASSERT_NE(p, nullptr);
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    // The result is the current directory joined to the chosen name.
    EXPECT_EQ(std::string(p), std::string(cwd) + "/b.res");
    EXPECT_EQ(window_count(), 0);
    // Hands the returned path back before the next pick.
    pick_file_release();
    keys({keys::ESC});
    // Esc leaves the picker with no path and KE_ESC.
    ASSERT_EQ(run([&] { p = pick_file(11, 29, 22, 50, 1, 0x1E, 0x1E, 0x71, 0, "*.*", nullptr); }), RAN_TO_END);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(kit_error, KE_ESC);
}

TEST_F(Picker, SortsNamesWithoutRegardToCase) {
    for (const char *name : {"b.res", "C.RES", "A.RES", "a2.res"}) write_file(name, "x");
    std::vector<std::string> chosen;
    for (int rights = 0; rights < 4; ++rights) {
        // Each run moves the bar right from the first entry, choosing entries in list order.
        for (int k = 0; k < rights; ++k) keys({keys::RIGHT});
        keys({keys::ENTER});
        char *p = nullptr;
        ASSERT_EQ(run([&] { p = pick_file(11, 29, 22, 50, 1, 0x1E, 0x1E, 0x71, 0, "*.RES", nullptr); }),
                  RAN_TO_END);
        ASSERT_NE(p, nullptr);
        std::string path = p;
        chosen.push_back(path.substr(path.rfind('/') + 1));
        pick_file_release();
    }
    // Byte order would put A.RES and C.RES before the lower-case names; case-free order
    // interleaves them.
    EXPECT_EQ(chosen, (std::vector<std::string>{"A.RES", "a2.res", "b.res", "C.RES"}));
}

TEST(Wildcards, DosPatterns) {
    struct Case {
        const char *pattern, *name;
        bool match;
    } cases[] = {{"*.RES", "WPX93.RES", true}, {"*.RES", "wpx93.res", true}, {"*.RES", "WPX93.RESX", false},
                 {"*.*", "RESULTS", true},     {"*.*", "a.b", true},         {"A?C.*", "abc.log", true},
                 {"*.RES", "RES", false}};
    // Matching ignores case; "*.*" matches a name without a dot, while "*.RES" needs the dot and
    // extension, and the extension must end with the name.
    for (const Case &c : cases) EXPECT_EQ(wildcard_match(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

}  // namespace
}  // namespace vorn::test
