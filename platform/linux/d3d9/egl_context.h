// One device's OpenGL 3.3 core context and its EGL surface: a window surface on an X window, or no
// surface at all (surfaceless, else a 1x1 pbuffer) for offscreen devices.
#pragma once

#include "d3d9/egl_display.h"

namespace d3d9gl {

class EglContext {
public:
    // Null when the context or the surface cannot be made.
    static EglContext* CreateOffscreen(EglDisplay& display);
    static EglContext* CreateForWindow(EglDisplay& display, ::Window window);
    ~EglContext();
    EglContext(const EglContext&) = delete;
    EglContext& operator=(const EglContext&) = delete;

    // Makes this context current on this thread (cheap when it already is).
    bool MakeCurrent();
    bool HasWindow() const { return m_hasWindow; }
    // The window surface's current size in pixels (0 x 0 offscreen).
    void SurfaceSize(int* width, int* height) const;
    void SetSwapInterval(int interval);
    bool SwapBuffers();

private:
    EglContext(EglDisplay& display, EGLContext context, EGLSurface surface, bool hasWindow);

    EglDisplay& m_display;
    EGLContext m_context;
    EGLSurface m_surface;
    bool m_hasWindow;
};

} // namespace d3d9gl
