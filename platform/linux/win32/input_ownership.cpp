/*
 * Remembers which window has the keyboard focus, whether the program is active and which window
 * confines the pointer. Focus and activity are only stored, while a change of the confining window
 * goes straight on to the X pointer grab. A grab that failed stays wanted, so a later refresh can
 * try it again.
 */
#include "win32/input_ownership.h"

#include "win32/x_display.h"

namespace win32 {

namespace {

HWND g_focus = nullptr;
bool g_applicationActive = false;
HWND g_confining = nullptr;
bool g_grabbed = false;

void ApplyPointerGrab()
{
    Display* display = xwin::XDisplay();
    if (!display)
        return;
    if (!g_confining) {
        if (g_grabbed)
            XUngrabPointer(display, CurrentTime);
        g_grabbed = false;
        XFlush(display);
        return;
    }
    xwin::XErrorTrap trap;
    const ::Window confining = xwin::XWindowOf(g_confining);
    const int result = XGrabPointer(display, confining, True,
                                    ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                                    GrabModeAsync, confining, None, CurrentTime);
    // A window that is not viewable yet gives GrabNotViewable; the flag then stays false, which is
    // what makes RefreshPointerGrab try again.
    g_grabbed = !trap.Failed() && result == GrabSuccess;
}

} // namespace

HWND FocusWindow() { return g_focus; }
void SetFocusWindow(HWND window) { g_focus = window; }

bool ApplicationActive() { return g_applicationActive; }
void SetApplicationActive(bool active) { g_applicationActive = active; }

void SetConfiningWindow(HWND window)
{
    g_confining = window;
    ApplyPointerGrab();
}

void RefreshPointerGrab()
{
    if (g_confining && !g_grabbed)
        ApplyPointerGrab();
}

void ForgetInputOwnership(HWND window)
{
    if (g_focus == window) {
        g_focus = nullptr;
        g_applicationActive = false;
    }
    if (g_confining == window) {
        g_confining = nullptr;
        ApplyPointerGrab();
    }
}

} // namespace win32
