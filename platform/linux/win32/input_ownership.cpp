/*
 * Keeps the focus, capture and confinement windows in file-level variables and turns the last two
 * into one X pointer grab. The functions that change capture or confinement store the new value
 * first and then call ApplyPointerGrab, which works from the variables alone. A failed grab leaves
 * g_grabbed false, and that is what lets RefreshPointerGrab try again later.
 */
#include "win32/input_ownership.h"

#include "win32/x_display.h"

namespace win32 {

namespace {

HWND g_focus = nullptr;
bool g_applicationActive = false;
HWND g_capture = nullptr;
HWND g_confining = nullptr;
bool g_grabbed = false;

void ApplyPointerGrab()
{
    Display* display = xwin::XDisplay();
    if (!display)
        return;
    const HWND grabWindow = g_capture ? g_capture : g_confining;
    if (!grabWindow) {
        if (g_grabbed)
            XUngrabPointer(display, CurrentTime);
        g_grabbed = false;
        XFlush(display);
        return;
    }
    xwin::XErrorTrap trap;
    const int result =
        XGrabPointer(display, xwin::XWindowOf(grabWindow), True,
                     ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync, GrabModeAsync,
                     g_confining ? xwin::XWindowOf(g_confining) : None, None, CurrentTime);
    // A refusal such as GrabNotViewable comes back as the status, a bad window as an X error, so
    // both have to be clear.
    g_grabbed = !trap.Failed() && result == GrabSuccess;
}

} // namespace

HWND FocusWindow() { return g_focus; }
void SetFocusWindow(HWND window) { g_focus = window; }

bool ApplicationActive() { return g_applicationActive; }
void SetApplicationActive(bool active) { g_applicationActive = active; }

HWND CaptureWindow() { return g_capture; }

void SetCaptureWindow(HWND window)
{
    const HWND previous = g_capture;
    g_capture = window;
    ApplyPointerGrab();
    // Sent last, when g_capture already names the new window, so a handler that asks CaptureWindow
    // sees the new holder.
    if (previous && previous != window)
        SendMessageA(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
}

void ReleaseCaptureWindow()
{
    const HWND previous = g_capture;
    if (!previous)
        return;
    g_capture = nullptr;
    ApplyPointerGrab();
    SendMessageA(previous, WM_CAPTURECHANGED, 0, 0);
}

void SetConfiningWindow(HWND window)
{
    g_confining = window;
    ApplyPointerGrab();
}

void RefreshPointerGrab()
{
    if ((g_capture || g_confining) && !g_grabbed)
        ApplyPointerGrab();
}

void ForgetInputOwnership(HWND window)
{
    if (g_focus == window) {
        g_focus = nullptr;
        g_applicationActive = false;
    }
    // Noted before the variables are cleared, as afterwards nothing tells whether the window had a
    // part in the grab.
    const bool grabbed = g_capture == window || g_confining == window;
    if (g_capture == window)
        g_capture = nullptr;
    if (g_confining == window)
        g_confining = nullptr;
    if (grabbed)
        ApplyPointerGrab();
}

} // namespace win32
