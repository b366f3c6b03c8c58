/*
 * Acts on an X server and reads its state through one Xlib connection, held from construction to
 * destruction. Windows are found by walking the tree from the root and matching names; keys,
 * clicks and pointer moves are injected with the XTest extension, so they take the same way
 * through the server as real input. Calls that send input end with a sync, which means the server
 * has processed them, not that the program has reacted. Tests therefore poll for the effect with
 * WaitUntil. X errors are ignored for the whole process, so a window that vanishes in the middle
 * of a query shows up as a failed call.
 */
#include "x_driver.h"

#include "wait_until.h"

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>


namespace e2e {

namespace {

// Xlib's default handler ends the process. Windows of the program under test can disappear between
// being listed and being queried, and that must not end the test run.
int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

// Prefers the UTF-8 _NET_WM_NAME and falls back to WM_NAME when the first is absent or empty; a
// window with neither gives an empty string.
std::string WindowName(Display* display, ::Window window)
{
    std::string name;
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    const Atom netWmName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    // The length is in units of four bytes, so up to 4096 bytes of the name are read.
    if (XGetWindowProperty(display, window, netWmName, 0, 1024, False, utf8, &type, &format, &count, &after,
                           &data) == Success &&
        data) {
        name.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
        if (!name.empty())
            return name;
    }
    char* plain = nullptr;
    if (XFetchName(display, window, &plain) && plain) {
        name = plain;
        XFree(plain);
    }
    return name;
}

// Depth first, a parent before its children. The whole tree is searched because a window manager
// may put a program's window inside a frame of its own, below the root's direct children.
void Collect(Display* display, ::Window window, const std::string& title, std::vector<::Window>& found)
{
    XWindowAttributes attributes;
    // IsViewable also requires all ancestors to be mapped, so a window in a hidden frame does not
    // count. For a window that has gone the call returns 0 and it is passed over.
    if (XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable &&
        WindowName(display, window) == title)
        found.push_back(window);
    ::Window root, parent;
    ::Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return;
    for (unsigned int i = 0; i < count; ++i)
        Collect(display, children[i], title, found);
    if (children)
        XFree(children);
}

} // namespace

// The empty name becomes a null pointer below, which makes XOpenDisplay use $DISPLAY.
XDriver::XDriver() : XDriver(std::string()) {}

XDriver::XDriver(const std::string& displayName)
    : m_display(XOpenDisplay(displayName.empty() ? nullptr : displayName.c_str()))
{
    // Thrown from the constructor, so the destructor does not run and XCloseDisplay gets no null
    // pointer.
    if (!m_display)
        throw std::runtime_error("cannot open the test display");
    // The handler belongs to the process, not to this connection: it also covers other displays
    // the test opens.
    XSetErrorHandler(IgnoreXErrors);
}

XDriver::~XDriver() { XCloseDisplay(m_display); }

::Window XDriver::Root() const { return DefaultRootWindow(m_display); }
int XDriver::ScreenWidth() const { return DisplayWidth(m_display, DefaultScreen(m_display)); }
int XDriver::ScreenHeight() const { return DisplayHeight(m_display, DefaultScreen(m_display)); }

std::vector<::Window> XDriver::ViewableWindowsNamed(const std::string& title)
{
    std::vector<::Window> found;
    Collect(m_display, Root(), title, found);
    return found;
}

namespace {

// The same walk as Collect without the tests for name and visibility. The starting window itself
// is not added.
void CollectAll(Display* display, ::Window window, std::vector<::Window>& found)
{
    ::Window root = None, parent = None, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return;
    for (unsigned i = 0; i < count; ++i) {
        found.push_back(children[i]);
        CollectAll(display, children[i], found);
    }
    if (children)
        XFree(children);
}

} // namespace

std::vector<::Window> XDriver::AllWindows()
{
    std::vector<::Window> found;
    CollectAll(m_display, Root(), found);
    return found;
}

// With several matches this is the first in tree order; among siblings X lists the lowest in the
// stack first.
std::optional<::Window> XDriver::FindWindow(const std::string& title)
{
    const std::vector<::Window> found = ViewableWindowsNamed(title);
    if (found.empty())
        return std::nullopt;
    return found.front();
}

std::optional<::Window> XDriver::WaitForWindow(const std::string& title, std::chrono::milliseconds timeout)
{
    std::optional<::Window> window;
    // The condition stores what it finds, so no second search is needed; after a timeout the
    // result stays empty.
    WaitUntil([&] { return (window = FindWindow(title)).has_value(); }, timeout);
    return window;
}

bool XDriver::WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    return testsupport::WaitUntil(condition, timeout, std::chrono::milliseconds(20));
}

WindowBox XDriver::Box(::Window window)
{
    XWindowAttributes attributes{};
    XGetWindowAttributes(m_display, window, &attributes);
    int x = 0, y = 0;
    ::Window child;
    // The position in the attributes is relative to the parent, which may be a window manager's
    // frame. Translating the window's own corner gives the place on the screen.
    XTranslateCoordinates(m_display, window, Root(), 0, 0, &x, &y, &child);
    return WindowBox{x, y, attributes.width, attributes.height};
}

bool XDriver::IsShown(::Window window)
{
    XWindowAttributes attributes{};
    return XGetWindowAttributes(m_display, window, &attributes) && attributes.map_state == IsViewable;
}

bool XDriver::HasNetWmState(::Window window, const char* stateAtom)
{
    const Atom wanted = XInternAtom(m_display, stateAtom, False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(m_display, window, XInternAtom(m_display, "_NET_WM_STATE", False), 0, 64, False,
                           XA_ATOM, &type, &format, &count, &after, &data) == Success &&
        data) {
        // Xlib hands out 32-bit items as an array of long, even where long has 64 bits, and Atom
        // has that same size.
        const Atom* atoms = reinterpret_cast<const Atom*>(data);
        found = std::find(atoms, atoms + count, wanted) != atoms + count;
        XFree(data);
    }
    return found;
}

bool XDriver::CursorVisible()
{
    XFixesCursorImage* cursor = XFixesGetCursorImage(m_display);
    if (!cursor)
        return false;
    const unsigned long* pixels = cursor->pixels;
    // Each element holds one ARGB pixel, with alpha in bits 24 to 31: 0xff000000 counts as
    // visible, 0x00ffffff does not. A fully transparent cursor is therefore reported as hidden.
    const bool visible = std::any_of(pixels, pixels + cursor->width * cursor->height,
                                     [](unsigned long argb) { return (argb >> 24 & 0xff) != 0; });
    XFree(cursor);
    return visible;
}

void XDriver::SendDeleteWindow(::Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(m_display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(m_display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window. It is a request: the program decides whether to close.
    XSendEvent(m_display, window, False, NoEventMask, &event);
    Sync();
}

void XDriver::Activate(::Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(m_display, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2; // a request from a pager: always honoured
    // Sent to the root with these masks because that is where a window manager listens; with none
    // running, nobody acts on it.
    XSendEvent(m_display, Root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    Sync();
}

void XDriver::PressKey(unsigned long keysym)
{
    // No modifier is pressed, so pass a keysym that its key gives without Shift. The key goes to
    // whichever window has the focus.
    const KeyCode code = XKeysymToKeycode(m_display, keysym);
    XTestFakeKeyEvent(m_display, code, True, CurrentTime);
    XTestFakeKeyEvent(m_display, code, False, CurrentTime);
    Sync();
}

void XDriver::MovePointer(int x, int y)
{
    XTestFakeMotionEvent(m_display, DefaultScreen(m_display), x, y, CurrentTime);
    Sync();
}

void XDriver::Click(int button, int x, int y)
{
    MovePointer(x, y);
    XTestFakeButtonEvent(m_display, button, True, CurrentTime);
    XTestFakeButtonEvent(m_display, button, False, CurrentTime);
    Sync();
}

// X reports one notch of the wheel as a click of button 4 (up) or 5 (down).
void XDriver::Wheel(int x, int y, bool up) { Click(up ? 4 : 5, x, y); }

// False keeps the events already queued; discarding them would lose the presses that
// TakeButtonPresses counts.
void XDriver::Sync() { XSync(m_display, False); }

ScreenImage XDriver::Capture() { return Capture(WindowBox{0, 0, ScreenWidth(), ScreenHeight()}); }

ScreenImage XDriver::Capture(const WindowBox& box)
{
    return CaptureScreen(m_display, box.x, box.y, box.width, box.height);
}

::Window XDriver::CreatePlainWindow(int x, int y, int width, int height, const std::string& title)
{
    const int screen = DefaultScreen(m_display);
    // White without a border, so the window shows up as lit pixels in a capture.
    const ::Window window = XCreateSimpleWindow(m_display, Root(), x, y, width, height, 0,
                                                BlackPixel(m_display, screen), WhitePixel(m_display, screen));
    XStoreName(m_display, window, title.c_str());
    XSelectInput(m_display, window, ButtonPressMask | StructureNotifyMask);
    XMapWindow(m_display, window);
    XSync(m_display, False);
    // A window manager may map the window later than the request, so the sync alone does not prove
    // that it shows.
    WaitUntil([&] { return IsShown(window); }, std::chrono::seconds(5));
    return window;
}

void XDriver::ResizePlainWindow(::Window window, int width, int height)
{
    XResizeWindow(m_display, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(m_display, False);
}

void XDriver::DestroyPlainWindow(::Window window)
{
    XDestroyWindow(m_display, window);
    XSync(m_display, False);
}

int XDriver::TakeButtonPresses(::Window window)
{
    // Brings in the presses the server has already sent. The loop then removes them from the queue
    // without blocking, so the next call starts from zero and other kinds of event stay queued.
    XSync(m_display, False);
    int presses = 0;
    XEvent event;
    while (XCheckTypedWindowEvent(m_display, window, ButtonPress, &event))
        ++presses;
    return presses;
}

} // namespace e2e
