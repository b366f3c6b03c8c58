// Which of our windows holds the keyboard focus and the pointer confinement (an X pointer grab on the
// confining window, confined to it).
#pragma once

#include <windows.h>

namespace win32 {

HWND FocusWindow();
void SetFocusWindow(HWND window);

// Whether one of our windows holds the X input focus (WM_ACTIVATEAPP has told them so). Destroying the
// focused window ends it, as the focus then leaves the program.
bool ApplicationActive();
void SetApplicationActive(bool active);

// Null ends the confinement.
void SetConfiningWindow(HWND window);
// Grabs again what could not be grabbed before, e.g. once a window is mapped.
void RefreshPointerGrab();

// Drops every role the window has; called when it is destroyed.
void ForgetInputOwnership(HWND window);

} // namespace win32
