// The topmost state of our top-level windows.
#pragma once

#include "win32/window_registry.h"

namespace win32 {

// Sets or clears WS_EX_TOPMOST and the window manager's _NET_WM_STATE_ABOVE.
void SetTopmostStyle(WindowState& state, bool topmost);

} // namespace win32
