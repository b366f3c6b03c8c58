// The foreground window (_NET_ACTIVE_WINDOW, else the X input focus) and the topmost state.
#include "win32/foreground_and_topmost.h"

#include "win32/input_ownership.h"
#include "win32/window_manager_hints.h"
#include "win32/x_display.h"

#include <X11/Xatom.h>

namespace win32 {

namespace {

// A window that can be in the foreground: an existing, viewable, managed top-level window. Not the
// window manager's own check window (some managers focus it while no client has the focus), not an
// override-redirect window, and not one of ours that is not active: the X server hands out the id of
// a destroyed window again, and a window manager may still name the destroyed one as active.
bool CanBeForeground(::Window window)
{
    if (window == None || window == PointerRoot || window == xwin::RootXWindow())
        return false;
    if (FindOurWindow(window))
        return ApplicationActive();
    const auto check = Property32(xwin::RootXWindow(), xwin::XAtom("_NET_SUPPORTING_WM_CHECK"), XA_WINDOW, 1);
    if (check.size() == 1 && check[0] == window)
        return false;
    XWindowAttributes attributes{};
    xwin::XErrorTrap trap;
    const Status status = XGetWindowAttributes(xwin::XDisplay(), window, &attributes);
    return !trap.Failed() && status != 0 && attributes.map_state == IsViewable && !attributes.override_redirect;
}

} // namespace

// Without an X display (Wayland) only the style changes: stacking is the compositor's.
void SetTopmostStyle(WindowState& state, bool topmost)
{
    const bool onX = xwin::XDisplay() != nullptr;
    if (onX && !state.isChild && ((state.exStyle & WS_EX_TOPMOST) != 0) != topmost)
        ChangeNetWmState(state.xid, "_NET_WM_STATE_ABOVE", topmost);
    state.exStyle = topmost ? (state.exStyle | WS_EX_TOPMOST) : (state.exStyle & ~WS_EX_TOPMOST);
    if (onX && topmost) {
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
    ::Window candidate = win32::ActiveWindow(supported);
    if (!supported) {
        int revert = 0;
        XGetInputFocus(display, &candidate, &revert);
    }
    return win32::CanBeForeground(candidate) ? xwin::HwndOf(candidate) : nullptr;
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
