// Disabled foreign windows: while one is disabled, our top-level windows are transient for it.
#pragma once

#include <X11/Xlib.h>

namespace win32 {

// The foreign window disabled last (that is still disabled), or None.
::Window DisabledForeignWindow();

// The X server destroyed one of our input-blocking covers (its foreign window is gone); true when
// `window` was one.
bool HandleCoverDestroyed(::Window window);

// A disabled foreign window got the keyboard focus: our window above it takes the focus back. True
// when `event` concerned a disabled foreign window.
bool HandleDisabledWindowFocus(const XFocusChangeEvent& event);

} // namespace win32
