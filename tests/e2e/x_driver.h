// Drives and reads the test's X server as a user would: finds windows, types keys, clicks, and reads
// the pixels on screen.
#pragma once

#include "screen_image.h"
#include "window_manager.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

using XWindow = unsigned long; // an X window id


struct WindowBox {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

class XDriver {
public:
    XDriver(); // opens $DISPLAY
    explicit XDriver(const std::string& displayName); // opens another display, ":N"
    ~XDriver();
    XDriver(const XDriver&) = delete;
    XDriver& operator=(const XDriver&) = delete;

    Display* Connection() const { return m_display; }
    XWindow Root() const;
    int ScreenWidth() const;
    int ScreenHeight() const;

    // A viewable window whose name (WM_NAME or _NET_WM_NAME) is `title`, searched in the whole tree.
    std::optional<XWindow> FindWindow(const std::string& title);
    std::optional<XWindow> WaitForWindow(const std::string& title, std::chrono::milliseconds timeout);
    bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout);
    WindowBox Box(XWindow window); // in root coordinates
    bool IsShown(XWindow window);
    std::vector<XWindow> ViewableWindowsNamed(const std::string& title);
    // Every window below the root, mapped or not.
    std::vector<XWindow> AllWindows();
    bool HasNetWmState(XWindow window, const char* stateAtom);
    // Whether the pointer's current cursor image has any visible pixel.
    bool CursorVisible();

    // What a click on the window manager's close box sends: WM_DELETE_WINDOW.
    void SendDeleteWindow(XWindow window);
    // Asks the window manager to make `window` the active (foreground) window.
    void Activate(XWindow window);

    void PressKey(unsigned long keysym);   // press and release
    void MovePointer(int x, int y);        // root coordinates
    void Click(int button, int x, int y);  // move, press, release
    void Wheel(int x, int y, bool up);
    void Sync();

    ScreenImage Capture(); // the whole screen
    ScreenImage Capture(const WindowBox& box);

    // A plain X window of the test's own (a "foreign" window for the program).
    XWindow CreatePlainWindow(int x, int y, int width, int height, const std::string& title);
    void ResizePlainWindow(XWindow window, int width, int height);
    void DestroyPlainWindow(XWindow window);
    // Events the test's own window received since the last call: button presses.
    int TakeButtonPresses(XWindow window);

private:
    Display* m_display = nullptr;
};

using testsupport::WindowManager;

} // namespace e2e
