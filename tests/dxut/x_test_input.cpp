/*
 * Drives a window from outside through one Xlib connection that the constructor opens and the
 * destructor closes. The HWND methods turn the handle into an X window id, and two of them pass it
 * on to their X variants. Requests that change something end in XSync, so the server has handled
 * them on return, but the receiving program may still have to react, and callers must wait for
 * that.
 */
#include "x_test_input.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <stdexcept>

namespace {

::Window XWindow(HWND window) { return static_cast<::Window>(reinterpret_cast<uintptr_t>(window)); }

// Xlib's default handler ends the process on an error, so a window that has just gone would take
// the test down.
int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

::Window Search(Display* display, ::Window window, const std::string& title)
{
    char* name = nullptr;
    if (XFetchName(display, window, &name) && name) {
        const bool found = title == name;
        XFree(name);
        if (found)
            return window;
    }
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return 0;
    ::Window found = 0;
    // Depth first, ending at the first match; a window is compared before its children.
    for (unsigned i = 0; i < count && !found; ++i)
        found = Search(display, children[i], title);
    if (children)
        XFree(children);
    return found;
}

} // namespace

XTestInput::XTestInput() : m_pDisplay(XOpenDisplay(nullptr))
{
    if (!m_pDisplay)
        throw std::runtime_error("no X display for the test's input");
}

XTestInput::~XTestInput() { XCloseDisplay(m_pDisplay); }

bool XTestInput::IsOnScreen(HWND window) { return IsOnScreenX(XWindow(window)); }

bool XTestInput::IsOnScreenX(::Window window)
{
    XErrorHandler previous = XSetErrorHandler(IgnoreXErrors);
    XWindowAttributes attributes{};
    // A failed query counts as not on screen, and IsViewable also requires every ancestor to be
    // mapped.
    const bool viewable =
        XGetWindowAttributes(m_pDisplay, window, &attributes) && attributes.map_state == IsViewable;
    XSetErrorHandler(previous);
    return viewable;
}

void XTestInput::Focus(HWND window) { FocusX(XWindow(window)); }

void XTestInput::FocusX(::Window window)
{
    XErrorHandler previous = XSetErrorHandler(IgnoreXErrors);
    XSetInputFocus(m_pDisplay, window, RevertToPointerRoot, CurrentTime);
    // Errors arrive asynchronously: without this sync, one from XSetInputFocus could reach the
    // restored handler.
    XSync(m_pDisplay, False);
    XSetErrorHandler(previous);
}

void XTestInput::Down(KeySym key)
{
    XTestFakeKeyEvent(m_pDisplay, XKeysymToKeycode(m_pDisplay, key), True, CurrentTime);
    XSync(m_pDisplay, False);
}

void XTestInput::Up(KeySym key)
{
    XTestFakeKeyEvent(m_pDisplay, XKeysymToKeycode(m_pDisplay, key), False, CurrentTime);
    XSync(m_pDisplay, False);
}

void XTestInput::Press(KeySym key)
{
    Down(key);
    Up(key);
}

void XTestInput::Resize(HWND window, int width, int height)
{
    XResizeWindow(m_pDisplay, XWindow(window), static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(m_pDisplay, False);
}

::Window XTestInput::FindByTitle(const std::string& title)
{
    return Search(m_pDisplay, DefaultRootWindow(m_pDisplay), title);
}
