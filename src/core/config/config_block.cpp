// The configuration block inside the program image, the options in force,
// the values derived from them and the user label lines.
#include <array>
#include <cstring>

#include "config/config.h"

namespace vorn {

namespace {

constexpr int OPTIONS_AT = 0;
constexpr int LINE4_AT = CONFIG_MARKER_OFFSET + 14;
constexpr int BOTTOM_AT = LINE4_AT + USER_LINE4_WIDTH;
static_assert(BOTTOM_AT + USER_BOTTOM_WIDTH == CONFIG_BLOCK_SIZE);

// Evaluated by the compiler only, so the text below never lands in the
// program file a second time: the block itself is the one copy.
consteval std::array<unsigned char, CONFIG_BLOCK_SIZE> initial_block() {
    constexpr char text[] =
        "YENE1YYY5"
        "\0\0\0\0\0\0\0\0\0"
        "$#@!>>[]<<*&^%"
        " - 73 de the op, Rig: 100 W, Ant: dipole "
        ">>>  QSL label printed by VORN(tm) Version 5.5  <<<";
    static_assert(sizeof(text) == CONFIG_BLOCK_SIZE + 1);
    std::array<unsigned char, CONFIG_BLOCK_SIZE> block{};
    for (int i = 0; i < CONFIG_BLOCK_SIZE; ++i) block[i] = static_cast<unsigned char>(text[i]);
    return block;
}

// Writable initialised data: stored in the file byte for byte, found there by
// its marker and patched by the permanent save. Every read goes through a
// volatile view so that a patched file is what the program sees.
__attribute__((used)) std::array<unsigned char, CONFIG_BLOCK_SIZE> block_bytes = initial_block();

// The option bytes as the program file held them, for options_reset_state.
const std::array<unsigned char, OPTION_COUNT> start_options = [] {
    std::array<unsigned char, OPTION_COUNT> bytes{};
    const volatile unsigned char *view = block_bytes.data();
    for (int i = 0; i < OPTION_COUNT; ++i) bytes[i] = view[OPTIONS_AT + i];
    return bytes;
}();

const volatile unsigned char *block_view() { return block_bytes.data(); }

// The Options fields in block order.
char (Options::*const option_fields[OPTION_COUNT])[2] = {
    &Options::sound_option, &Options::month_format, &Options::slash_zero,
    &Options::printer,      &Options::lpt_port,     &Options::color,
    &Options::wallpaper,    &Options::auto_sort,    &Options::blank_labels,
};

void copy_from_block(char *to, int at, int width) {
    const volatile unsigned char *view = block_view();
    for (int i = 0; i < width; ++i) to[i] = static_cast<char>(view[at + i]);
    to[width] = '\0';
}

// A one-character option read as a decimal number; a patched-in non-digit
// reads as 0, as a number read from text would.
int decimal_value(const char *option) { return option[0] >= '0' && option[0] <= '9' ? option[0] - '0' : 0; }

}  // namespace

OptionState option_state;

const char *const month_names[13][2] = {
    {"", ""},        {"Jan", "I"},   {"Feb", "II"},  {"Mar", "III"}, {"Apr", "IV"},
    {"May", "V"},    {"Jun", "VI"},  {"Jul", "VII"}, {"Aug", "VIII"}, {"Sep", "IX"},
    {"Oct", "X"},    {"Nov", "XI"},  {"Dec", "XII"},
};

const char *month_name(int month_number) {
    if (month_number < 1 || month_number > 12) return "";
    return month_names[month_number][options.month_format[0] == 'E' ? 0 : 1];
}

unsigned char *config_block() { return block_bytes.data(); }

void apply_option_values() {
    for (int i = 0; i < OPTION_COUNT; ++i) copy_from_block(options.*option_fields[i], OPTIONS_AT + i, 1);
    sound_on = options.sound_option[0] == 'Y';
    slash_zero_on = options.slash_zero[0] != 'N';
    std::strcpy(line_end, options.printer[0] == 'I' ? "\n\r" : "\n");
    printer_port = decimal_value(options.lpt_port) - 1;
    blank_label_count = decimal_value(options.blank_labels);
}

void load_user_lines() {
    copy_from_block(user_line4, LINE4_AT, USER_LINE4_WIDTH);
    copy_from_block(user_bottom_line, BOTTOM_AT, USER_BOTTOM_WIDTH);
}

void store_options() {
    volatile unsigned char *view = block_bytes.data();
    for (int i = 0; i < OPTION_COUNT; ++i)
        view[OPTIONS_AT + i] = static_cast<unsigned char>((options.*option_fields[i])[0]);
}

void options_reset_state() {
    volatile unsigned char *view = block_bytes.data();
    for (int i = 0; i < OPTION_COUNT; ++i) view[OPTIONS_AT + i] = start_options[i];
    option_state = {};
}

}  // namespace vorn
