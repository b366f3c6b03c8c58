// A key of the compositor's xkb keymap as the key messages take it: the keysyms with the modifiers
// in force and at the first level (xkb keysyms have the X keysym values), the X keycode and the
// Latin-1 characters it types, as X's lookup gives them.
#pragma once

#include "win32/keyboard_input.h"

#include <xkbcommon/xkbcommon.h>

namespace wl {

// `key` is the evdev code the compositor sends (the xkb keycode less 8).
win32::KeyEvent KeyEventOf(xkb_state* state, uint32_t key, bool down);

} // namespace wl
