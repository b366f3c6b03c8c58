// Plain X windows for device tests, and what the X server shows of them.
#pragma once

#include <X11/Xlib.h>

#include <windows.h>

#include <chrono>

namespace d3d9test {

// A mapped top-level window of the given size on the shared connection; destroyed with the object.
class XTestWindow {
public:
    XTestWindow(int width, int height);
    ~XTestWindow();
    XTestWindow(const XTestWindow&) = delete;
    XTestWindow& operator=(const XTestWindow&) = delete;

    ::Window Id() const { return m_window; }
    HWND Handle() const;

private:
    ::Window m_window = 0;
};

// Waits for the MapNotify of `window` (which selected StructureNotifyMask).
bool WaitForMapNotify(Display* display, ::Window window, std::chrono::milliseconds limit);

// The pixel at (x, y) of `drawable` as 0xRRGGBB (after all requests reached the server).
unsigned long ScreenPixel(::Window drawable, int x, int y);

XWindowAttributes AttributesOf(::Window window);

} // namespace d3d9test
