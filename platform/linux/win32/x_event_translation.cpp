/*
 * Drains the X connection and turns its events into Win32 window state and messages.
 * TranslatePendingXEvents pulls events one at a time and TranslateXEvent hands each to a handler,
 * which finds the window through FindOurWindow and generally ignores windows it does not know.
 * Handlers update the shared state (client size, position, focus window, active flag) before they
 * send a message, so a window procedure that asks sees the new values. Sent messages run program
 * code that may destroy windows, so a WindowState pointer must not be used after a send without a
 * new lookup.
 */
#include "win32/x_event_translation.h"

#include "win32/cursor_state.h"
#include "win32/input_ownership.h"
#include "win32/keyboard_input.h"
#include "win32/mouse_input.h"
#include "win32/window_enabling.h"
#include "win32/window_lifecycle.h"
#include "win32/window_manager_hints.h"
#include "win32/window_registry.h"
#include "win32/x_display.h"

namespace win32 {

namespace {

void SendToTopLevelWindows(UINT message, WPARAM wParam)
{
    // Each handle is looked up again just before its message, because the procedure run for an
    // earlier window may have destroyed this one.
    for (HWND window : OurWindows()) {
        const WindowState* state = FindOurWindow(window);
        if (state && !state->isChild)
            SendMessageA(window, message, wParam, 0);
    }
}

void TranslateConfigure(const XConfigureEvent& event)
{
    WindowState* state = FindOurWindow(event.window);
    if (!state)
        return;
    const HWND window = xwin::HwndOf(event.window);
    POINT position{event.x, event.y};
    // A child's event coordinates are relative to its parent and are kept as they are. A top-level
    // window may sit inside a window manager's frame, which makes its event coordinates relative
    // to that frame, so its client origin is converted to screen coordinates instead.
    if (!state->isChild) {
        position = POINT{0, 0};
        ClientToScreen(window, &position);
    }
    // Both comparisons must come before the state is overwritten. An 800 x 600 window going from
    // (10, 20) to (10, 50) at the same size gets WM_MOVE alone.
    const bool resized = event.width != state->clientWidth || event.height != state->clientHeight;
    const bool moved = position.x != state->position.x || position.y != state->position.y;
    state->clientWidth = event.width;
    state->clientHeight = event.height;
    state->position = position;
    if (resized)
        SendMessageA(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(event.width, event.height));
    // The WM_SIZE handler may have destroyed the window, hence the second lookup.
    if (moved && FindOurWindow(event.window))
        SendMessageA(window, WM_MOVE, 0, MAKELPARAM(position.x, position.y));
}

// Focus changes caused by grabs, or handed out by pointer position, move no Win32 focus.
bool IsRealFocusChange(const XFocusChangeEvent& event)
{
    return event.mode != NotifyGrab && event.mode != NotifyUngrab && event.detail != NotifyPointer &&
           event.detail != NotifyPointerRoot && event.detail != NotifyDetailNone;
}

void TranslateFocusIn(const XFocusChangeEvent& event)
{
    // Nothing is sent when the window already has the recorded focus, so a repeated FocusIn has no
    // effect. Otherwise the order is WM_ACTIVATEAPP (only if the application was inactive),
    // WM_ACTIVATE for a top-level window, then WM_SETFOCUS with the previous focus window.
    const WindowState* state = FindOurWindow(event.window);
    const HWND window = xwin::HwndOf(event.window);
    const HWND previous = FocusWindow();
    if (!state || !IsRealFocusChange(event) || previous == window)
        return;
    // Read now, because the messages below may destroy the window and its state.
    const bool isTopLevel = !state->isChild;
    SetFocusWindow(window);
    if (!ApplicationActive()) {
        SetApplicationActive(true);
        SendToTopLevelWindows(WM_ACTIVATEAPP, TRUE);
    }
    if (isTopLevel)
        SendMessageA(window, WM_ACTIVATE, WA_ACTIVE, 0);
    SendMessageA(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
}

void TranslateFocusOut(const XFocusChangeEvent& event)
{
    const WindowState* state = FindOurWindow(event.window);
    const HWND window = xwin::HwndOf(event.window);
    // A FocusOut for a window that no longer holds the recorded focus is stale and must not clear
    // the focus of another.
    if (!state || !IsRealFocusChange(event) || FocusWindow() != window)
        return;
    const bool isTopLevel = !state->isChild;
    SetFocusWindow(nullptr);
    SendMessageA(window, WM_KILLFOCUS, 0, 0);
    if (isTopLevel)
        SendMessageA(window, WM_ACTIVATE, WA_INACTIVE, 0);
    ::Window focus = None;
    int revert = 0;
    // Asks the server where the focus is now. If it went to another of our windows the application
    // stays active and WM_ACTIVATEAPP is not sent; a foreign window, None or PointerRoot is not in
    // the registry and deactivates it.
    XGetInputFocus(event.display, &focus, &revert);
    if (ApplicationActive() && !FindOurWindow(focus)) {
        SetApplicationActive(false);
        SendToTopLevelWindows(WM_ACTIVATEAPP, FALSE);
    }
}

// A top-level window shown with an activating command takes the keyboard focus once it is mapped; a
// window manager does that itself.
void TranslateMap(const XMapEvent& event)
{
    WindowState* state = FindOurWindow(event.window);
    if (state && state->activateWhenMapped) {
        // Cleared at once, so that a later unmap and map does not take the focus again.
        state->activateWhenMapped = false;
        if (!WindowManagerRuns()) {
            // The window may be gone or no longer viewable when the request arrives, which X
            // answers with an error. Failed() syncs so that the error comes in while the trap
            // lives; its result is not needed, as the focus then stays where it was.
            xwin::XErrorTrap trap;
            XSetInputFocus(event.display, event.window, RevertToParent, CurrentTime);
            trap.Failed();
        }
    }
    // X refuses a pointer grab on a window that is not viewable, so both are tried again after
    // each mapping.
    RefreshPointerGrab();
    RetryCursorClip();
}

void TranslateClientMessage(const XClientMessageEvent& event)
{
    // Only format 32 fills data.l, so it is tested before the first element is read as an atom.
    // The window is not destroyed here: its procedure decides what WM_CLOSE does.
    if (event.message_type == xwin::XAtom("WM_PROTOCOLS") && event.format == 32 &&
        static_cast<Atom>(event.data.l[0]) == xwin::XAtom("WM_DELETE_WINDOW") && FindOurWindow(event.window))
        SendMessageA(xwin::HwndOf(event.window), WM_CLOSE, 0, 0);
}

void TranslateDestroy(const XDestroyWindowEvent& event)
{
    if (!HandleCoverDestroyed(event.window))
        HandleWindowDestroyedByX(event.window);
}

} // namespace

void TranslateXEvent(XEvent& event)
{
    if (xwin::TakeOutputLayoutEvent(event))
        return;
    switch (event.type) {
    case KeyPress:
    case KeyRelease:
        TranslateKeyEvent(event.xkey);
        break;
    case ButtonPress:
    case ButtonRelease:
        TranslateButtonEvent(event.xbutton);
        break;
    case MotionNotify:
        TranslateMotionEvent(event.xmotion);
        break;
    case ConfigureNotify:
        TranslateConfigure(event.xconfigure);
        break;
    case Expose:
        // Only a flag is set, so a burst of Expose events costs one mark.
        if (WindowState* state = FindOurWindow(event.xexpose.window))
            state->needsPaint = true;
        break;
    case MapNotify:
        TranslateMap(event.xmap);
        break;
    case FocusIn:
        if (!HandleDisabledWindowFocus(event.xfocus))
            TranslateFocusIn(event.xfocus);
        break;
    case FocusOut:
        TranslateFocusOut(event.xfocus);
        break;
    case ClientMessage:
        TranslateClientMessage(event.xclient);
        break;
    case DestroyNotify:
        TranslateDestroy(event.xdestroywindow);
        break;
    case MappingNotify:
        // Xlib caches the keyboard mapping; without this, key lookups would go on using the old
        // layout.
        XRefreshKeyboardMapping(&event.xmapping);
        break;
    default:
        break;
    }
}

void TranslatePendingXEvents()
{
    Display* display = xwin::XDisplay();
    if (!display)
        return;
    SetUpKeyboard(display);
    // XPending also flushes buffered requests and does not wait, whereas XNextEvent would block on
    // an empty queue. Events that arrive while handlers run are taken in the same loop.
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        TranslateXEvent(event);
    }
}

} // namespace win32
