/*
 * Starts openbox and holds the constructor back until the window manager really handles windows.
 * Readiness is polled over a separate X connection, closed again before the constructor returns or
 * throws, and needs two signs in a row: the property on the root window, then a probe window that
 * gets mapped.
 */
#include "window_manager.h"

#include "wait_until.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <stdexcept>

namespace testsupport {

namespace {

bool Announced(Display* display)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool found = XGetWindowProperty(display, DefaultRootWindow(display),
                                          XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False), 0, 1, False,
                                          XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
                       data && count == 1;
    if (data)
        XFree(data);
    return found;
}

// Openbox announces itself before it manages new windows: it is ready once it maps a window of ours.
bool MapsWindows(Display* display)
{
    const Window probe = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(display, probe, StructureNotifyMask);
    XMapWindow(display, probe);
    XSync(display, False);
    XEvent event;
    // The short limit lets a probe that openbox missed be given up, so that Manages can try again
    // with a new window.
    const bool mapped = WaitUntil([&] { return XCheckTypedWindowEvent(display, probe, MapNotify, &event) != False; },
                                  std::chrono::milliseconds(200), std::chrono::milliseconds(5));
    XDestroyWindow(display, probe);
    XSync(display, False);
    return mapped;
}

bool Manages(Display* display)
{
    // The order matters: with no window manager running, the X server maps the probe itself, so
    // MapsWindows alone would succeed too early.
    return WaitUntil([&] { return Announced(display) && MapsWindows(display); }, std::chrono::seconds(10),
                     std::chrono::milliseconds(20));
}

} // namespace

WindowManager::WindowManager()
    : m_openbox({"openbox", "--sm-disable"}, ChildOptions{{}, "/dev/null", "/dev/null"})
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        throw std::runtime_error("no X display for openbox");
    const bool ready = Manages(display);
    XCloseDisplay(display);
    if (!ready)
        throw std::runtime_error("openbox did not start");
}

WindowManager::~WindowManager() { m_openbox.Stop(); }

} // namespace testsupport
