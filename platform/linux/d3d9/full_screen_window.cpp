/*
 * Switches a device window to cover the primary output and back through Xlib requests. Enter
 * records the window's geometry, then either asks a running window manager for the full-screen
 * state or, without one, makes the window override-redirect; after that it places, maps and
 * focuses it. Leave undoes the same branch, which is why the choice is kept in m_managed, and
 * restores the recorded geometry. m_active makes a second Enter, or a Leave without an Enter,
 * return at once.
 */
#include "d3d9/full_screen_window.h"

#include "win32/x_display.h"

#include <X11/Xatom.h>

#include <chrono>
#include <thread>

namespace d3d9gl {

namespace {

// The action codes EWMH defines for the first data word of a _NET_WM_STATE message.
constexpr long kNetWmStateRemove = 0;
constexpr long kNetWmStateAdd = 1;

::Window WindowProperty(Display* display, ::Window window, Atom property)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    ::Window result = None;
    // A missing property still returns Success, with type None, so type, format and count are
    // checked too. Xlib delivers format 32 items as longs, also where a long has 64 bits, so the
    // item can be read as a ::Window.
    if (XGetWindowProperty(display, window, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                           &data) == Success &&
        data && type == XA_WINDOW && format == 32 && count == 1)
        result = *reinterpret_cast<::Window*>(data);
    if (data)
        XFree(data);
    return result;
}

// An EWMH window manager names a check window on the root that names itself again.
bool WindowManagerRuns(Display* display)
{
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    const ::Window child = WindowProperty(display, DefaultRootWindow(display), check);
    // The root property can outlast the manager that set it, so the window it names must confirm
    // it.
    return child != None && WindowProperty(display, child, check) == child;
}

// Asks the window manager to change the state of a window it already manages. The message goes to
// the root window with the substructure masks, because that is where a manager listens.
void SendNetWmState(Display* display, ::Window window, long action)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = action;
    event.xclient.data.l[1] = static_cast<long>(XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False));
    event.xclient.data.l[3] = 1; // a normal application
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

void SetDecorations(Display* display, ::Window window, bool decorated)
{
    const Atom hints = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    if (decorated) {
        XDeleteProperty(display, window, hints);
        return;
    }
    // Format 32 data is passed to Xlib as an array of long, whatever the size of a long.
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
    // Gives up after 200 waits of 5 ms, about one second, so a manager that never maps the window
    // cannot hang the caller.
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

void FullScreenWindow::Enter()
{
    Display* display = xwin::XDisplay();
    XWindowAttributes attributes;
    if (m_active || !display || !XGetWindowAttributes(display, m_window, &attributes))
        return;
    m_savedX = attributes.x;
    m_savedY = attributes.y;
    m_savedWidth = static_cast<unsigned>(attributes.width);
    m_savedHeight = static_cast<unsigned>(attributes.height);
    m_managed = WindowManagerRuns(display);
    const RECT output = xwin::PrimaryOutputRect();
    if (m_managed) {
        SetDecorations(display, m_window, false);
        // A manager reads the _NET_WM_STATE property when it maps a window, so an unmapped one
        // gets the state written directly, appended to keep other states. Once the window is
        // mapped the manager owns the property and has to be asked by message.
        if (attributes.map_state == IsUnmapped) {
            Atom fullScreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
            XChangeProperty(display, m_window, XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM, 32,
                            PropModeAppend, reinterpret_cast<unsigned char*>(&fullScreen), 1);
        } else {
            SendNetWmState(display, m_window, kNetWmStateAdd);
        }
    } else {
        // Has to come before the mapping below, since the server looks at this flag when a window
        // is mapped or configured.
        SetOverrideRedirect(display, m_window, true);
    }
    // A border would be drawn outside the width and height set next and push the picture off the
    // output's corner.
    XSetWindowBorderWidth(display, m_window, 0);
    XMoveResizeWindow(display, m_window, output.left, output.top, static_cast<unsigned>(output.right - output.left),
                      static_cast<unsigned>(output.bottom - output.top));
    XMapRaised(display, m_window);
    XSync(display, False);
    // Focusing a window that is not viewable is an X error (BadMatch), so the focus is skipped
    // when the wait fails.
    if (WaitUntilViewable(display, m_window))
        XSetInputFocus(display, m_window, RevertToParent, CurrentTime);
    XSync(display, False);
    m_active = true;
}

void FullScreenWindow::Leave()
{
    Display* display = xwin::XDisplay();
    if (!m_active || !display)
        return;
    m_active = false;
    if (m_managed) {
        SendNetWmState(display, m_window, kNetWmStateRemove);
        SetDecorations(display, m_window, true);
    } else {
        SetOverrideRedirect(display, m_window, false);
    }
    // Comes after the full-screen state is given up, as a manager may ignore a new geometry for a
    // window that is still full-screen.
    XMoveResizeWindow(display, m_window, m_savedX, m_savedY, m_savedWidth, m_savedHeight);
    XSync(display, False);
}

} // namespace d3d9gl
