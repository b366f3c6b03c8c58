#include "win32/window_manager_hints.h"

#include "win32/x_display.h"

#include <X11/Xatom.h>

#include <vector>

namespace win32 {

namespace {

constexpr long kNetWmStateRemove = 0;
constexpr long kNetWmStateAdd = 1;
constexpr long kSourceApplication = 1;

void SendRootClientMessage(::Window window, Atom type, long a, long b, long c)
{
    Display* display = xwin::XDisplay();
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    event.xclient.data.l[0] = a;
    event.xclient.data.l[1] = b;
    event.xclient.data.l[2] = c;
    event.xclient.data.l[3] = kSourceApplication;
    XSendEvent(display, xwin::RootXWindow(), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(display);
}

} // namespace

std::vector<unsigned long> Property32(::Window window, Atom property, Atom type, long maxCount)
{
    std::vector<unsigned long> items;
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    xwin::XErrorTrap trap;
    if (XGetWindowProperty(xwin::XDisplay(), window, property, 0, maxCount, False, type, &actualType, &format,
                           &count, &remaining, &data) == Success &&
        data && format == 32 && actualType == type) {
        const unsigned long* values = reinterpret_cast<const unsigned long*>(data);
        items.assign(values, values + count);
    }
    if (data)
        XFree(data);
    trap.Failed();
    return items;
}

bool IsMapped(::Window window)
{
    Display* display = xwin::XDisplay();
    XWindowAttributes attributes{};
    xwin::XErrorTrap trap;
    const Status status = XGetWindowAttributes(display, window, &attributes);
    return !trap.Failed() && status != 0 && attributes.map_state != IsUnmapped;
}

void ChangeNetWmState(::Window window, const char* state, bool add)
{
    Display* display = xwin::XDisplay();
    const Atom stateAtom = xwin::XAtom(state);
    const Atom property = xwin::XAtom("_NET_WM_STATE");
    // A window whose map request the window manager has not handled yet still looks unmapped, and the
    // manager may already have read its properties: tell it both ways. The message reaches it after
    // the map request, once it manages the window; a manager ignores it for a window it never managed.
    SendRootClientMessage(window, property, add ? kNetWmStateAdd : kNetWmStateRemove, static_cast<long>(stateAtom),
                          0);
    if (IsMapped(window))
        return;
    std::vector<unsigned long> states = Property32(window, property, XA_ATOM, 1024);
    std::erase(states, stateAtom);
    if (add)
        states.push_back(stateAtom);
    xwin::XErrorTrap trap;
    XChangeProperty(display, window, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(states.data()), static_cast<int>(states.size()));
    trap.Failed();
}

// A window manager runs while the window that _NET_SUPPORTING_WM_CHECK names exists; the root's
// properties outlive a manager that has ended, and their window ids may since name other windows.
bool WindowManagerRuns()
{
    const auto check = Property32(xwin::RootXWindow(), xwin::XAtom("_NET_SUPPORTING_WM_CHECK"), XA_WINDOW, 1);
    return check.size() == 1 && xwin::XWindowExists(check[0]);
}

::Window ActiveWindow(bool& supported)
{
    const auto active = Property32(xwin::RootXWindow(), xwin::XAtom("_NET_ACTIVE_WINDOW"), XA_WINDOW, 1);
    supported = active.size() == 1 && WindowManagerRuns();
    return supported ? active[0] : None;
}

void RequestActivation(::Window window)
{
    SendRootClientMessage(window, xwin::XAtom("_NET_ACTIVE_WINDOW"), kSourceApplication, CurrentTime, None);
}

void SetDecorations(::Window window, bool decorated)
{
    struct {
        unsigned long flags;
        unsigned long functions;
        unsigned long decorations;
        long inputMode;
        unsigned long status;
    } hints{2 /* decorations field valid */, 0, decorated ? 1ul : 0ul, 0, 0};
    const Atom property = xwin::XAtom("_MOTIF_WM_HINTS");
    xwin::XErrorTrap trap;
    XChangeProperty(xwin::XDisplay(), window, property, property, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&hints), 5);
    trap.Failed();
}

RECT FrameExtents(::Window window)
{
    const auto extents = Property32(window, xwin::XAtom("_NET_FRAME_EXTENTS"), XA_CARDINAL, 4);
    if (extents.size() != 4)
        return RECT{0, 0, 0, 0};
    return RECT{static_cast<LONG>(extents[0]), static_cast<LONG>(extents[2]), static_cast<LONG>(extents[1]),
                static_cast<LONG>(extents[3])};
}

} // namespace win32
