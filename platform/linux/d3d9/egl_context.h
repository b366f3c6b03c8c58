// One device's OpenGL 3.3 core context and its EGL surface: a window surface on a window, or no
// surface at all (surfaceless, else a 1x1 pbuffer) for offscreen devices.
#pragma once

#include "d3d9/egl_display.h"

#include <windows.h>

namespace d3d9gl {

class EglContext {
public:
    // Null when the context or the surface cannot be made.
    static EglContext* CreateOffscreen(EglDisplay& display);
    // A window surface with the wanted buffers when the window's visual has them; its buffers keep
    // their contents over a swap when the driver can.
    static EglContext* CreateForWindow(EglDisplay& display, HWND window, const BufferSizes& wanted);
    ~EglContext();
    EglContext(const EglContext&) = delete;
    EglContext& operator=(const EglContext&) = delete;

    // Makes this context current on this thread (cheap when it already is).
    bool MakeCurrent();
    bool HasWindow() const { return m_hasWindow; }
    // The window's current size in pixels (0 x 0 offscreen or once the window is gone).
    void SurfaceSize(int* width, int* height) const;
    // What the window surface's buffers hold (all 0 offscreen).
    const BufferSizes& WindowBuffers() const { return m_windowBuffers; }
    // Whether a swap keeps the window's buffers as they were.
    bool PreservesBuffers() const { return m_preserved; }
    void SetSwapInterval(int interval);
    bool SwapBuffers();

private:
    EglContext(EglDisplay& display, EGLContext context, EGLSurface surface, HWND window,
               BufferSizes windowBuffers = {}, bool preserved = false);

    EglDisplay& m_display;
    EGLContext m_context;
    EGLSurface m_surface;
    HWND m_window;
    bool m_hasWindow;
    BufferSizes m_windowBuffers;
    bool m_preserved;
    int m_swapInterval = 1;
};

} // namespace d3d9gl
