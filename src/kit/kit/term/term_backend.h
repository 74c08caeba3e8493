// The terminal backend: shows the virtual screen through ncursesw, decodes
// keys into BIOS codes, plays tones through the speaker stand-in.
#pragma once

#include "kit/backend.h"

namespace vorn {

// Creates the terminal backend (one per process).
Backend &terminal_backend();

}  // namespace vorn
