// The parts of the settings that the screen shows: the window of the
// Configure dialog and the lines editor, the save keys and notices, and the
// colour mode the options choose.
#include "config/config.h"
#include "config/config_screens.h"
#include "kit/kit.h"
#include "screen/colours.h"
#include "screen/screen.h"

namespace vorn {

SaveState save_state;

namespace {

void show_save_notice(const char *first, const char *second) {
    sound_on = options.sound_option[0] == 'Y';
    lift_form_window();
    open_message_window(19, 7, 22, 28, colours::ERROR, colours::ERROR, {first, second});
    beep_notice();
    acknowledge_form_message();
}

}  // namespace

void open_settings_window(int top, int bottom, const char *title) {
    open_window_or_die(top, 7, bottom, 71, 1, colours::DIALOG, colours::DIALOG);
    shadow_if_colour();
    window_title(title, 2, colours::DIALOG);
    border_text("<Esc> Main", 1, 3, colours::DIALOG);
    border_text("[F2] Save temporary", 1, 19, colours::DIALOG);
    border_text("[F6] Save permanent", 1, 43, colours::DIALOG);
}

void apply_options() {
    apply_option_values();
    set_colour_mode(options.color[0] == 'N' ? 3 : 4);
}

int read_save_key() {
    int key = get_key();
    if (key == keys::F2 || key == keys::CTRL_ENTER) {
        save_request = 2;
        return keys::CTRL_ENTER;
    }
    if (key == keys::F6) {
        save_request = 6;
        return keys::CTRL_ENTER;
    }
    return key;
}

void notify_temporary() { show_save_notice("Changes are for   ", "this session only!"); }

void notify_saved() { show_save_notice("Changes have been ", "permanently saved!"); }

void config_reset_state() {
    options_reset_state();
    save_state = {};
}

}  // namespace vorn
