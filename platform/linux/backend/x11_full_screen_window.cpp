/*
 * Makes a window fill the primary output and later gives it back its old place. Enter saves the
 * geometry, then either asks the window manager for its full-screen state or, where none runs,
 * sets override-redirect; after that it lays out, maps and focuses the window. Leave undoes the
 * same branch, remembered in m_managed. Enter on an active window just lays it out again, so the
 * saved geometry is not overwritten with the full-screen one.
 */
#include "backend/x11_full_screen_window.h"

#include "win32/output_covers.h"
#include "win32/window_manager_hints.h"
#include "win32/x_display.h"

#include <X11/Xatom.h>

#include <chrono>
#include <thread>
#include <vector>

namespace backend {

namespace {

::Window WindowProperty(::Window window, Atom property)
{
    const std::vector<unsigned long> items = win32::Property32(window, property, XA_WINDOW, 1);
    // Anything but exactly one item counts as no window.
    return items.size() == 1 ? items[0] : None;
}

// An EWMH window manager names a check window on the root that names itself again.
bool WindowManagerRuns(Display* display)
{
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    const ::Window child = WindowProperty(DefaultRootWindow(display), check);
    // The second look rules out a property left behind by a window manager that has ended, whose
    // check window no longer names itself.
    return child != None && WindowProperty(child, check) == child;
}

void SetDecorations(Display* display, ::Window window, bool decorated)
{
    const Atom hints = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    if (decorated) {
        // Without the property the window manager applies its own default decorations.
        XDeleteProperty(display, window, hints);
        return;
    }
    // Xlib takes format 32 data as an array of long, even where long has 64 bits.
    const long value[5] = {2 /* decorations field valid */, 0, 0 /* no decorations */, 0, 0};
    XChangeProperty(display, window, hints, hints, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(value), 5);
}

void SetOverrideRedirect(Display* display, ::Window window, bool on)
{
    XSetWindowAttributes attributes{};
    attributes.override_redirect = on ? True : False;
    XChangeWindowAttributes(display, window, CWOverrideRedirect, &attributes);
}

// A managed window is mapped by the window manager some time after the request; focus needs it viewable.
bool WaitUntilViewable(Display* display, ::Window window)
{
    // 200 tries 5 ms apart: gives up after about a second.
    for (int attempt = 0; attempt < 200; ++attempt) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, window, &attributes))
            return false;
        if (attributes.map_state == IsViewable)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

} // namespace

bool FullScreenWindow::LayoutChanged() const
{
    return m_active && xwin::OutputLayoutGeneration() != m_layoutGeneration;
}

// The window over the primary output as it is now, the other outputs covered.
void FullScreenWindow::FollowOutputs()
{
    Display* display = xwin::XDisplay();
    // Read before the rectangles, so that a change arriving in between still shows up in
    // LayoutChanged().
    m_layoutGeneration = xwin::OutputLayoutGeneration();
    const RECT primary = xwin::PrimaryOutputRect();
    XMoveResizeWindow(display, m_window, primary.left, primary.top, static_cast<unsigned>(primary.right - primary.left),
                      static_cast<unsigned>(primary.bottom - primary.top));
    std::vector<RECT> others = xwin::OutputRects();
    // All four edges are compared, so an output mirroring the primary one is dropped too; a cover
    // there would hide the window itself.
    std::erase_if(others, [&](const RECT& output) {
        return output.left == primary.left && output.top == primary.top && output.right == primary.right &&
               output.bottom == primary.bottom;
    });
    win32::CoverOutputs(xwin::HwndOf(m_window), others);
}

void FullScreenWindow::Enter()
{
    Display* display = xwin::XDisplay();
    if (m_active && display) {
        FollowOutputs();
        XSync(display, False);
        return;
    }
    XWindowAttributes attributes;
    if (m_active || !display || !XGetWindowAttributes(display, m_window, &attributes))
        return;
    // Must be read before anything below moves or resizes the window, since Leave restores these
    // values.
    m_savedX = attributes.x;
    m_savedY = attributes.y;
    m_savedWidth = static_cast<unsigned>(attributes.width);
    m_savedHeight = static_cast<unsigned>(attributes.height);
    m_managed = WindowManagerRuns(display);
    if (m_managed) {
        SetDecorations(display, m_window, false);
        win32::ChangeNetWmState(m_window, "_NET_WM_STATE_FULLSCREEN", true);
    } else {
        SetOverrideRedirect(display, m_window, true);
    }
    // An X border lies outside the window's width and height, so it would push the picture inward
    // and spill over the output's edge.
    XSetWindowBorderWidth(display, m_window, 0);
    FollowOutputs();
    XMapRaised(display, m_window);
    XSync(display, False);
    // Focusing a window that is not viewable is an X error (BadMatch), so focus is skipped when
    // the wait fails.
    if (WaitUntilViewable(display, m_window))
        XSetInputFocus(display, m_window, RevertToParent, CurrentTime);
    XSync(display, False);
    m_active = true;
}

void FullScreenWindow::Leave()
{
    Display* display = xwin::XDisplay();
    // A Leave without an Enter, or a second one, changes nothing.
    if (!m_active || !display)
        return;
    m_active = false;
    win32::UncoverOutputs(xwin::HwndOf(m_window));
    if (m_managed) {
        win32::ChangeNetWmState(m_window, "_NET_WM_STATE_FULLSCREEN", false);
        SetDecorations(display, m_window, true);
    } else {
        SetOverrideRedirect(display, m_window, false);
    }
    // Comes after the full-screen state is withdrawn, as a window manager may refuse to move a
    // window it still holds full screen.
    XMoveResizeWindow(display, m_window, m_savedX, m_savedY, m_savedWidth, m_savedHeight);
    XSync(display, False);
}

} // namespace backend
