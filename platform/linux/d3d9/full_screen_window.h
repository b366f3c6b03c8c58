// Turns a device window into a borderless window over the primary output and back. With a window
// manager (EWMH) the window asks for _NET_WM_STATE_FULLSCREEN; without one it becomes
// override-redirect and places itself. Every other output is covered in black meanwhile. The video
// mode is never changed.
#pragma once

#include <X11/Xlib.h>

namespace d3d9gl {

class FullScreenWindow {
public:
    explicit FullScreenWindow(::Window window) : m_window(window) {}

    bool IsActive() const { return m_active; }
    // Covers the primary output, raised, mapped and with the keyboard focus. While active: follows the
    // outputs' current layout.
    void Enter();
    // The outputs changed (a mode switch, an output added or moved) since the window was laid out.
    bool LayoutChanged() const;
    // Gives the window back its frame, place and size.
    void Leave();

private:
    void FollowOutputs();

    ::Window m_window;
    bool m_active = false;
    bool m_managed = false;
    unsigned long m_layoutGeneration = 0;
    int m_savedX = 0;
    int m_savedY = 0;
    unsigned m_savedWidth = 0;
    unsigned m_savedHeight = 0;
};

} // namespace d3d9gl
