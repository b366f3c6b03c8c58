// Turns a device window into a borderless window over the primary output and back. With a window
// manager (EWMH) the window asks for _NET_WM_STATE_FULLSCREEN; without one it becomes
// override-redirect and places itself. Every other output is covered in black meanwhile. The video
// mode is never changed.
#pragma once

#include "backend/display_backend.h"

#include <X11/Xlib.h>

namespace backend {

class FullScreenWindow final : public FullScreenSurface {
public:
    explicit FullScreenWindow(::Window window) : m_window(window) {}

    // Covers the primary output, raised, mapped and with the keyboard focus. While active: follows the
    // outputs' current layout.
    void Enter() override;
    // The outputs changed (a mode switch, an output added or moved) since the window was laid out.
    bool LayoutChanged() const override;
    // Gives the window back its frame, place and size.
    void Leave() override;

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

} // namespace backend
