// Enabling and disabling windows. Our windows carry a flag that keeps mouse and key messages away.
// A foreign window is disabled by an input-only window of ours laid over it as its top child, which
// takes every click; our top-level windows are transient for it meanwhile, so the window manager keeps
// them above it, and whenever it gets the keyboard focus our window takes it back. The X server destroys the cover with our connection, so a foreign window is never
// left blocked after this process ends.
#include "win32/window_enabling.h"

#include "win32/window_registry.h"
#include "win32/x_display.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <vector>

namespace win32 {

namespace {

// Wider and higher than any window: the parent clips it to its own size, whatever that becomes.
constexpr unsigned kCoverSize = 16384;

struct Cover {
    ::Window foreign;
    ::Window cover;
    long foreignEventMask; // what we selected on the foreign window before
};

std::vector<Cover>& Covers()
{
    static std::vector<Cover> covers;
    return covers;
}

Cover* FindCover(::Window foreign)
{
    for (Cover& cover : Covers())
        if (cover.foreign == foreign)
            return &cover;
    return nullptr;
}

// Makes our top-level windows without an owner transient for `target` (or not transient, None),
// where they were transient for `previous`.
void RetargetTransients(::Window previous, ::Window target)
{
    Display* display = xwin::XDisplay();
    xwin::XErrorTrap trap;
    for (HWND window : OurWindows()) {
        WindowState* state = FindOurWindow(window);
        if (state->isChild || state->parent || state->transientFor != previous)
            continue;
        if (target == None)
            XDeleteProperty(display, state->xid, XA_WM_TRANSIENT_FOR);
        else
            XSetTransientForHint(display, state->xid, target);
        state->transientFor = target;
    }
    trap.Failed();
}

// Our events on the foreign window: its focus changes as well while it is disabled.
long WatchFocusOf(::Window foreign)
{
    Display* display = xwin::XDisplay();
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, foreign, &attributes))
        return NoEventMask;
    XSelectInput(display, foreign, attributes.your_event_mask | FocusChangeMask);
    return attributes.your_event_mask;
}

bool CoverForeignWindow(::Window foreign)
{
    Display* display = xwin::XDisplay();
    XSetWindowAttributes attributes{};
    attributes.event_mask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask | StructureNotifyMask;
    attributes.do_not_propagate_mask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
    xwin::XErrorTrap trap;
    const ::Window cover = XCreateWindow(display, foreign, 0, 0, kCoverSize, kCoverSize, 0, 0, InputOnly,
                                         CopyFromParent, CWEventMask | CWDontPropagate, &attributes);
    XMapRaised(display, cover);
    const long eventMask = WatchFocusOf(foreign);
    if (trap.Failed())
        return false;
    const ::Window previous = DisabledForeignWindow();
    Covers().push_back(Cover{foreign, cover, eventMask});
    RetargetTransients(previous, foreign);
    return true;
}

void UncoverForeignWindow(::Window foreign)
{
    Cover* cover = FindCover(foreign);
    const ::Window coverWindow = cover->cover;
    const long eventMask = cover->foreignEventMask;
    std::erase_if(Covers(), [&](const Cover& each) { return each.foreign == foreign; });
    RetargetTransients(foreign, DisabledForeignWindow());
    xwin::XErrorTrap trap;
    XSelectInput(xwin::XDisplay(), foreign, eventMask);
    XDestroyWindow(xwin::XDisplay(), coverWindow);
    trap.Failed();
}

} // namespace

::Window DisabledForeignWindow() { return Covers().empty() ? None : Covers().back().foreign; }

bool HandleCoverDestroyed(::Window window)
{
    for (const Cover& cover : Covers()) {
        if (cover.cover != window)
            continue;
        const ::Window foreign = cover.foreign;
        std::erase_if(Covers(), [&](const Cover& each) { return each.cover == window; });
        RetargetTransients(foreign, DisabledForeignWindow());
        return true;
    }
    return false;
}

bool HandleDisabledWindowFocus(const XFocusChangeEvent& event)
{
    if (event.type != FocusIn || !FindCover(event.window))
        return false;
    if (event.mode == NotifyGrab || event.mode == NotifyUngrab)
        return true;
    for (HWND window : OurWindows()) {
        const WindowState* state = FindOurWindow(window);
        if (state && state->transientFor == event.window && IsWindowVisible(window)) {
            SetForegroundWindow(window);
            break;
        }
    }
    return true;
}

} // namespace win32

using namespace win32;

// Returns whether the window was disabled before.
BOOL EnableWindow(HWND window, BOOL enable)
{
    if (WindowState* state = FindOurWindow(window)) {
        const bool wasDisabled = !state->enabled;
        state->enabled = enable != FALSE;
        if (wasDisabled == (enable != FALSE))
            SendMessageA(window, WM_ENABLE, enable != FALSE, 0);
        return wasDisabled;
    }
    const ::Window foreign = xwin::XWindowOf(window);
    if (!xwin::XWindowExists(foreign)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    const bool wasDisabled = FindCover(foreign) != nullptr;
    if (!enable && !wasDisabled && !CoverForeignWindow(foreign))
        SetLastError(ERROR_ACCESS_DENIED);
    else if (enable && wasDisabled)
        UncoverForeignWindow(foreign);
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND window)
{
    if (const WindowState* state = FindOurWindow(window))
        return state->enabled;
    return IsWindow(window) && !FindCover(xwin::XWindowOf(window));
}
