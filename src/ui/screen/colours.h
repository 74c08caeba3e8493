// The colours of the program's screens, named by what they are for. The
// attribute byte is the PC's: background in the high nibble (bit 7 blink),
// foreground in the low one.
#pragma once

#include "kit/kit.h"

namespace vorn::colours {

// The background, the date line and the two title windows.
constexpr Attr WALLPAPER_BORDER = 0x00;
constexpr Attr WALLPAPER = 0x2A;       // light green on green
constexpr Attr DATE_LINE = 0x0F;       // bright white on black
constexpr Attr TITLE_BORDER = 0x4E;    // yellow on red
constexpr Attr TITLE_TEXT = 0x4F;      // bright white on red
constexpr Attr SORT_BANNER = 0x5E;     // yellow on magenta

// Every window's shadow.
constexpr Attr SHADOW = 0x07;

// The bar menus (main, import, modes, satellites).
constexpr Attr MENU_BORDER = 0x1E;     // yellow on blue
constexpr Attr MENU_TEXT = 0x1B;       // light cyan on blue
constexpr Attr MENU_HOT_KEY = 0x1F;    // bright white on blue
constexpr Attr MENU_BAR = 0x71;        // blue on grey

// Dialogs and forms: the entry form, Configure, the lines editor, About.
constexpr Attr DIALOG = 0x1B;          // light cyan on blue
constexpr Attr DIALOG_LABEL = 0x1F;    // bright white on blue
constexpr Attr FIELD = 0x74;           // red on grey; also a field's echo

// Messages.
constexpr Attr ERROR = 0x4F;           // bright white on red: refusals and errors
constexpr Attr ERROR_BLINK = 0xCF;     // the same, blinking
constexpr Attr KEY_WAIT = 0x0C;        // red on black: the "Press any key" box
constexpr Attr KEY_WAIT_TEXT = 0x8C;   // its text, blinking
constexpr Attr NOTICE = 0x74;          // red on grey: the label count, the delete question
constexpr Attr DONE_NOTICE = 0x6E;     // yellow on brown: "VORN.LBL was deleted"
constexpr Attr QUESTION = 0x60;        // black on brown: "Quit VORN?"
constexpr Attr BLINKING_PROMPT = 0x9F; // blinking bright white on blue
constexpr Attr ABOUT_KEY_WAIT = 0x9C;  // blinking light red on blue
constexpr Attr FAREWELL = 0x1F;        // bright white on blue
constexpr Attr FAREWELL_73 = 0x9F;     // the "73", blinking

// Work in progress.
constexpr Attr WORKING = 0x4F;         // bright white on red: "Saving", "Sorting"
constexpr Attr PRINT_PROGRESS = 0x30;  // black on cyan: labels printed
constexpr Attr ALIGN_PROGRESS = 0x60;  // black on brown: alignment labels printed
constexpr Attr NOTE_BORDER = 0xB0;     // blinking black on cyan
constexpr Attr NOTE_TEXT = 0x30;       // black on cyan
constexpr Attr IMPORT_COUNTS = 0x60;   // black on brown
constexpr Attr IMPORT_FIGURES = 0x6F;  // bright white on brown

}  // namespace vorn::colours
