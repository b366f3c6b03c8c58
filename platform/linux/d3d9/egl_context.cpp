/*
 * Builds an OpenGL context together with the EGL surface it draws to, and owns both until
 * destruction. Each factory picks a config, makes the context, then the surface, and destroys the
 * context when the surface fails, so a constructed object is complete. The display must have been
 * started first, because configs and contexts need an initialised one. Swapping and the swap
 * interval act only on a context with a window.
 */
#include "d3d9/egl_context.h"

#include "win32/x_display.h"

namespace d3d9gl {

EglContext::EglContext(EglDisplay& display, EGLContext context, EGLSurface surface, ::Window window,
                       BufferSizes windowBuffers, bool preserved)
    : m_display(display), m_context(context), m_surface(surface), m_window(window), m_hasWindow(window != None),
      m_windowBuffers(windowBuffers), m_preserved(preserved)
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
    // A driver without surfaceless support needs some surface to make the context current, so a
    // 1x1 pbuffer fills that role.
    if (!display.SupportsSurfacelessContexts()) {
        const EGLint attributes[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        surface = eglCreatePbufferSurface(display.Handle(), config, attributes);
        if (surface == EGL_NO_SURFACE) {
            eglDestroyContext(display.Handle(), context);
            return nullptr;
        }
    }
    return new EglContext(display, context, surface, None);
}

EglContext* EglContext::CreateForWindow(EglDisplay& display, ::Window window, const BufferSizes& wanted)
{
    Display* x = xwin::XDisplay();
    XWindowAttributes attributes;
    if (!x || !display.OnX11() || !XGetWindowAttributes(x, window, &attributes))
        return nullptr;
    // The config is looked up by the window's own visual, because EGL can refuse a window surface
    // whose config does not match it.
    EGLConfig config = display.WindowConfig(XVisualIDFromVisual(attributes.visual), wanted);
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
    // The config must offer preserved swaps before the surface may ask for them: without the bit,
    // && skips a request that EGL would reject.
    const bool preserved = (display.ConfigAttribute(config, EGL_SURFACE_TYPE) & EGL_SWAP_BEHAVIOR_PRESERVED_BIT) &&
                           eglSurfaceAttrib(display.Handle(), surface, EGL_SWAP_BEHAVIOR, EGL_BUFFER_PRESERVED);
    return new EglContext(display, context, surface, window, display.SizesOf(config), preserved);
}

EglContext::~EglContext()
{
    EGLDisplay display = m_display.Handle();
    // EGL only defers the destruction of a context or surface that is still current, so this
    // thread lets go of them first.
    if (eglGetCurrentContext() == m_context)
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (m_surface != EGL_NO_SURFACE)
        eglDestroySurface(display, m_surface);
    eglDestroyContext(display, m_context);
}

bool EglContext::MakeCurrent()
{
    // The surface is compared as well as the context; checking the draw surface is enough, as draw
    // and read are bound to the same one below.
    if (eglGetCurrentContext() == m_context && eglGetCurrentSurface(EGL_DRAW) == m_surface)
        return true;
    return eglMakeCurrent(m_display.Handle(), m_surface, m_surface, m_context) == EGL_TRUE;
}

void EglContext::SurfaceSize(int* width, int* height) const
{
    *width = 0;
    *height = 0;
    Display* x = xwin::XDisplay();
    if (!m_hasWindow || !x)
        return;
    // Asked of the X server: EGL goes on telling the last size it knew of a window that is gone.
    xwin::XErrorTrap trap;
    ::Window root = 0;
    int left = 0, top = 0;
    unsigned w = 0, h = 0, border = 0, depth = 0;
    // A destroyed window makes this request raise an X error, which Xlib's default handler answers
    // by ending the process. With the trap in place the size stays 0 x 0.
    const Status status = XGetGeometry(x, m_window, &root, &left, &top, &w, &h, &border, &depth);
    if (trap.Failed() || status == 0)
        return;
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
}

void EglContext::SetSwapInterval(int interval)
{
    // eglSwapInterval applies to the surface current on the calling thread, hence MakeCurrent
    // first.
    if (m_hasWindow && MakeCurrent())
        eglSwapInterval(m_display.Handle(), interval);
}

bool EglContext::SwapBuffers()
{
    return m_hasWindow && eglSwapBuffers(m_display.Handle(), m_surface) == EGL_TRUE;
}

} // namespace d3d9gl
