#include "d3d9/egl_context.h"

#include "win32/x_display.h"

namespace d3d9gl {

EglContext::EglContext(EglDisplay& display, EGLContext context, EGLSurface surface, bool hasWindow)
    : m_display(display), m_context(context), m_surface(surface), m_hasWindow(hasWindow)
{
}

EglContext* EglContext::CreateOffscreen(EglDisplay& display)
{
    EGLConfig config = display.OffscreenConfig();
    if (!config)
        return nullptr;
    EGLContext context = display.CreateCoreContext(config);
    if (context == EGL_NO_CONTEXT)
        return nullptr;
    EGLSurface surface = EGL_NO_SURFACE;
    if (!display.SupportsSurfacelessContexts()) {
        const EGLint attributes[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        surface = eglCreatePbufferSurface(display.Handle(), config, attributes);
        if (surface == EGL_NO_SURFACE) {
            eglDestroyContext(display.Handle(), context);
            return nullptr;
        }
    }
    return new EglContext(display, context, surface, false);
}

EglContext* EglContext::CreateForWindow(EglDisplay& display, ::Window window)
{
    Display* x = xwin::XDisplay();
    XWindowAttributes attributes;
    if (!x || !display.OnX11() || !XGetWindowAttributes(x, window, &attributes))
        return nullptr;
    EGLConfig config = display.WindowConfig(XVisualIDFromVisual(attributes.visual));
    if (!config)
        return nullptr;
    EGLContext context = display.CreateCoreContext(config);
    if (context == EGL_NO_CONTEXT)
        return nullptr;
    ::Window native = window;
    EGLSurface surface = eglCreatePlatformWindowSurfaceEXT(display.Handle(), config, &native, nullptr);
    if (surface == EGL_NO_SURFACE) {
        eglDestroyContext(display.Handle(), context);
        return nullptr;
    }
    return new EglContext(display, context, surface, true);
}

EglContext::~EglContext()
{
    EGLDisplay display = m_display.Handle();
    if (eglGetCurrentContext() == m_context)
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (m_surface != EGL_NO_SURFACE)
        eglDestroySurface(display, m_surface);
    eglDestroyContext(display, m_context);
}

bool EglContext::MakeCurrent()
{
    if (eglGetCurrentContext() == m_context && eglGetCurrentSurface(EGL_DRAW) == m_surface)
        return true;
    return eglMakeCurrent(m_display.Handle(), m_surface, m_surface, m_context) == EGL_TRUE;
}

void EglContext::SurfaceSize(int* width, int* height) const
{
    EGLint w = 0, h = 0;
    if (m_hasWindow) {
        eglQuerySurface(m_display.Handle(), m_surface, EGL_WIDTH, &w);
        eglQuerySurface(m_display.Handle(), m_surface, EGL_HEIGHT, &h);
    }
    *width = w;
    *height = h;
}

void EglContext::SetSwapInterval(int interval)
{
    if (m_hasWindow && MakeCurrent())
        eglSwapInterval(m_display.Handle(), interval);
}

bool EglContext::SwapBuffers()
{
    return m_hasWindow && eglSwapBuffers(m_display.Handle(), m_surface) == EGL_TRUE;
}

} // namespace d3d9gl
