// The cursor shown over our windows, and the pointer confinement of ClipCursor.
#pragma once

#include "backend/native_window.h"

#include <windows.h>

#include <X11/Xlib.h>

namespace win32 {

// Defines on the window the cursor it should show now: none while ShowCursor's count is negative,
// else the cursor of the last SetCursor, else its class cursor.
void ApplyCursor(::Window window);
// What that rule shows over the window.
backend::CursorLook CursorLookOver(HWND window);

// Confines the pointer to the rectangle of the last ClipCursor once a window of ours covers it (for
// example after the window is mapped).
void RetryCursorClip();

} // namespace win32
