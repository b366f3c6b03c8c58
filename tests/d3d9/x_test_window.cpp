/*
 * Makes mapped X windows for tests and reads back their pixels, all over the connection of
 * xwin::XDisplay(). The constructor returns only once the window is mapped, which ScreenPixel
 * depends on, as XGetImage needs a viewable window. The XSync calls make the server catch up
 * before a test goes on.
 */
#include "x_test_window.h"

#include "win32/x_display.h"

#include <X11/Xutil.h>

#include <stdexcept>
#include <thread>

namespace d3d9test {

namespace {

// Xlib calls this while it searches the event queue, so it must not call Xlib itself.
Bool IsMapNotifyOf(Display*, XEvent* event, XPointer window)
{
    return event->type == MapNotify && event->xmap.window == *reinterpret_cast<::Window*>(window);
}

} // namespace

XTestWindow::XTestWindow(int width, int height)
{
    Display* display = xwin::XDisplay();
    if (!display)
        throw std::runtime_error("no X display");
    m_window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, static_cast<unsigned>(width),
                                   static_cast<unsigned>(height), 0, 0, 0);
    XSelectInput(display, m_window, StructureNotifyMask);
    XMapWindow(display, m_window);
    if (!WaitForMapNotify(display, m_window, std::chrono::seconds(5))) {
        // A constructor that throws gets no destructor call, so the window is destroyed here.
        XDestroyWindow(display, m_window);
        throw std::runtime_error("the test window was not mapped");
    }
}

bool WaitForMapNotify(Display* display, ::Window window, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    XEvent event;
    // Does not block, and takes only the matching event out of the queue; other windows' events
    // stay.
    while (!XCheckIfEvent(display, &event, IsMapNotifyOf, reinterpret_cast<XPointer>(&window))) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

XTestWindow::~XTestWindow()
{
    XDestroyWindow(xwin::XDisplay(), m_window);
    XSync(xwin::XDisplay(), False);
}

HWND XTestWindow::Handle() const { return xwin::HwndOf(m_window); }

unsigned long ScreenPixel(::Window drawable, int x, int y)
{
    Display* display = xwin::XDisplay();
    XSync(display, False);
    XImage* image = XGetImage(display, drawable, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return 0xdeadbeef;
    // Keeps 24 bits, so no real pixel can equal the 0xdeadbeef returned without an image.
    const unsigned long pixel = XGetPixel(image, 0, 0) & 0xffffffu;
    XDestroyImage(image);
    return pixel;
}

XWindowAttributes AttributesOf(::Window window)
{
    XWindowAttributes attributes{};
    XGetWindowAttributes(xwin::XDisplay(), window, &attributes);
    return attributes;
}

} // namespace d3d9test
