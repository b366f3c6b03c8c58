// Keyboard focus of our windows: the X input focus.
#include "win32/input_ownership.h"
#include "win32/window_registry.h"
#include "win32/x_display.h"

using namespace win32;

// Returns the window that had the focus before. The focus moves when the X server confirms it
// (FocusIn), which brings WM_SETFOCUS.
HWND SetFocus(HWND window)
{
    const HWND previous = FocusWindow();
    Display* display = xwin::XDisplay();
    if (!window || !display)
        return previous;
    if (!FindOurWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    xwin::XErrorTrap trap;
    XSetInputFocus(display, xwin::XWindowOf(window), RevertToParent, CurrentTime);
    if (trap.Failed())
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return previous;
}

HWND GetFocus() { return FocusWindow(); }
