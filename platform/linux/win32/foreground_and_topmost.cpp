// The foreground window (_NET_ACTIVE_WINDOW, else the X input focus) and the topmost state.
#include "win32/foreground_and_topmost.h"

#include "win32/window_manager_hints.h"
#include "win32/x_display.h"

namespace win32 {

void SetTopmostStyle(WindowState& state, bool topmost)
{
    if (!state.isChild && ((state.exStyle & WS_EX_TOPMOST) != 0) != topmost)
        ChangeNetWmState(state.xid, "_NET_WM_STATE_ABOVE", topmost);
    state.exStyle = topmost ? (state.exStyle | WS_EX_TOPMOST) : (state.exStyle & ~WS_EX_TOPMOST);
    if (topmost) {
        xwin::XErrorTrap trap;
        XRaiseWindow(xwin::XDisplay(), state.xid);
        trap.Failed();
    }
}

} // namespace win32

// Null when no window is active (or there is no display).
HWND GetForegroundWindow()
{
    Display* display = xwin::XDisplay();
    if (!display)
        return nullptr;
    bool supported = false;
    const ::Window active = win32::ActiveWindow(supported);
    if (supported)
        return active == None ? nullptr : xwin::HwndOf(active);
    ::Window focus = None;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    if (focus == None || focus == PointerRoot || focus == xwin::RootXWindow())
        return nullptr;
    return xwin::HwndOf(focus);
}

// Asks the window manager to activate the window, or without one raises it and gives it the focus.
BOOL SetForegroundWindow(HWND window)
{
    Display* display = xwin::XDisplay();
    if (!display || !IsWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    bool supported = false;
    win32::ActiveWindow(supported);
    if (supported) {
        win32::RequestActivation(xwin::XWindowOf(window));
        return TRUE;
    }
    xwin::XErrorTrap trap;
    XRaiseWindow(display, xwin::XWindowOf(window));
    XSetInputFocus(display, xwin::XWindowOf(window), RevertToParent, CurrentTime);
    return !trap.Failed();
}
