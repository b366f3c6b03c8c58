/*
 * Sends pointer and key events to the X server through XTest, so that windows receive them as they
 * would from real devices. PressReturnOnShownWindow opens a connection for each call, while
 * MovePointer and PressKeyAt share one that stays open. Each of them ends its requests with XSync,
 * so the server has handled the events before the code goes on. Without a display the first
 * returns false and the other two do nothing.
 */
#include "x_input.h"

#include "wait_until.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <thread>

namespace xinput {

namespace {

struct Connection {
    Connection() : display(XOpenDisplay(nullptr)) {}
    ~Connection()
    {
        if (display)
            XCloseDisplay(display);
    }
    Display* display;
};

// Xlib's default handler ends the process on such an error. With this one the failed request just
// reports failure, and IsShown returns false.
int OnXError(Display*, XErrorEvent*) { return 0; } // windows of the child may vanish at any time

bool IsShown(Display* display, Window window, XWindowAttributes* attributes)
{
    // A viewable window is mapped along with all its ancestors. Input-only windows can be viewable
    // too but show nothing, so they are left out.
    return XGetWindowAttributes(display, window, attributes) && attributes->map_state == IsViewable &&
           attributes->c_class == InputOutput;
}

// The topmost viewable child of the root window not in `except`, or 0.
Window ShownTopLevel(Display* display, const std::vector<unsigned long>& except, XWindowAttributes* attributes)
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return 0;
    Window found = 0;
    // XQueryTree lists the children from bottom to top, so walking back from the end meets the
    // topmost first. With a count of 3 the loop visits 2, 1 and 0; with 0 it does not run.
    for (unsigned i = count; i-- > 0 && !found;) {
        if (std::find(except.begin(), except.end(), children[i]) == except.end() &&
            IsShown(display, children[i], attributes))
            found = children[i];
    }
    if (children)
        XFree(children);
    return found;
}

} // namespace

Display* TestConnection();

bool PressReturnOnShownWindow(std::chrono::milliseconds timeout, const std::vector<unsigned long>& except)
{
    Connection connection;
    if (!connection.display)
        return false;
    Display* display = connection.display;
    XSetErrorHandler(OnXError);
    XWindowAttributes attributes{};
    Window box = 0;
    if (!testsupport::WaitUntil([&] { return (box = ShownTopLevel(display, except, &attributes)) != 0; }, timeout,
                                std::chrono::milliseconds(50)))
        return false;
    // The target is the window's centre: x 100 and width 200 give 200. Screen -1 means the one the
    // pointer is on.
    XTestFakeMotionEvent(display, -1, attributes.x + attributes.width / 2, attributes.y + attributes.height / 2,
                         CurrentTime);
    XSync(display, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(100)); // let the box see the pointer arrive
    const KeyCode returnKey = XKeysymToKeycode(display, XK_Return);
    XTestFakeKeyEvent(display, returnKey, True, CurrentTime);
    XTestFakeKeyEvent(display, returnKey, False, CurrentTime);
    XSync(display, False);
    // Waiting here keeps a caller that polls from finding and counting the same box twice. After 5
    // seconds the function returns true all the same.
    testsupport::WaitUntil([&] { return !IsShown(display, box, &attributes); }, std::chrono::seconds(5),
                           std::chrono::milliseconds(20));
    return true;
}

Display* TestConnection()
{
    // Opened at the first use and closed when the process ends; if that first attempt fails, the
    // null display is kept for later calls.
    static Connection connection;
    return connection.display;
}

void MovePointer(int x, int y)
{
    if (Display* display = TestConnection()) {
        XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
        XSync(display, False);
    }
}

void PressKeyAt(int x, int y, unsigned long keysym)
{
    MovePointer(x, y);
    if (Display* display = TestConnection()) {
        const KeyCode key = XKeysymToKeycode(display, keysym);
        XTestFakeKeyEvent(display, key, True, CurrentTime);
        XTestFakeKeyEvent(display, key, False, CurrentTime);
        XSync(display, False);
    }
}

} // namespace xinput
