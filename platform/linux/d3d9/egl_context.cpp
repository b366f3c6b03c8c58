/*
 * Pairs an OpenGL context with what it draws to and manages the two through current-making,
 * swapping and destruction. The two factories do the fallible work of choosing a config, creating
 * the context and then the surface, and call the private constructor once both are ready, so an
 * existing object is complete. Window questions and the pacing of frames go through the display
 * backend. The EglDisplay is held by reference and has to outlive the context.
 */
#include "d3d9/egl_context.h"

#include "backend/display_backend.h"

namespace d3d9gl {

EglContext::EglContext(EglDisplay& display, EGLContext context, EGLSurface surface, HWND window,
                       BufferSizes windowBuffers, bool preserved)
    : m_display(display), m_context(context), m_surface(surface), m_window(window), m_hasWindow(window != nullptr),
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
    if (!display.SupportsSurfacelessContexts()) {
        const EGLint attributes[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        surface = eglCreatePbufferSurface(display.Handle(), config, attributes);
        if (surface == EGL_NO_SURFACE) {
            // No EglContext owns the context yet, so each failure after its creation has to
            // destroy it by hand.
            eglDestroyContext(display.Handle(), context);
            return nullptr;
        }
    }
    return new EglContext(display, context, surface, nullptr);
}

EglContext* EglContext::CreateForWindow(EglDisplay& display, HWND window, const BufferSizes& wanted)
{
    backend::DisplayBackend& system = backend::TheBackend();
    unsigned long visual = 0;
    // The window's visual is needed before a config can be chosen, since the surface's config has
    // to suit the window.
    if (!display.OnWindowSystem() || !system.NativeVisual(window, &visual))
        return nullptr;
    EGLConfig config = display.WindowConfig(visual, wanted);
    if (!config)
        return nullptr;
    EGLContext context = display.CreateCoreContext(config);
    if (context == EGL_NO_CONTEXT)
        return nullptr;
    void* native = system.EglNativeWindow(window);
    EGLSurface surface = native ? eglCreatePlatformWindowSurfaceEXT(display.Handle(), config, native, nullptr) : EGL_NO_SURFACE;
    if (surface == EGL_NO_SURFACE) {
        eglDestroyContext(display.Handle(), context);
        return nullptr;
    }
    // Two conditions: the config must offer preserved swaps, and the driver must accept the
    // attribute on this surface. If either fails the surface is still used, with its contents
    // taken as lost after a swap.
    const bool preserved = (display.ConfigAttribute(config, EGL_SURFACE_TYPE) & EGL_SWAP_BEHAVIOR_PRESERVED_BIT) &&
                           eglSurfaceAttrib(display.Handle(), surface, EGL_SWAP_BEHAVIOR, EGL_BUFFER_PRESERVED);
    return new EglContext(display, context, surface, window, display.SizesOf(config), preserved);
}

EglContext::~EglContext()
{
    EGLDisplay display = m_display.Handle();
    // EGL puts off destroying a context or surface while it is current, so it is released first.
    // This looks at the calling thread alone; a context current on another thread stays alive
    // until released there.
    if (eglGetCurrentContext() == m_context)
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (m_surface != EGL_NO_SURFACE)
        eglDestroySurface(display, m_surface);
    eglDestroyContext(display, m_context);
}

bool EglContext::MakeCurrent()
{
    // The surface is compared as well, because a context can be current with another one.
    if (eglGetCurrentContext() == m_context && eglGetCurrentSurface(EGL_DRAW) == m_surface)
        return true;
    return eglMakeCurrent(m_display.Handle(), m_surface, m_surface, m_context) == EGL_TRUE;
}

void EglContext::SurfaceSize(int* width, int* height) const
{
    *width = 0;
    *height = 0;
    // Zeroed again on failure, so that the result does not depend on what the failed call left
    // behind.
    if (m_hasWindow && !backend::TheBackend().WindowSize(m_window, width, height))
        *width = *height = 0;
}

void EglContext::SetSwapInterval(int interval)
{
    m_swapInterval = interval;
    // eglSwapInterval acts on the current context's surface, hence MakeCurrent first. When the
    // backend paces presents, EGL gets 0 so that the swap does not wait as well. The member keeps
    // the requested interval either way, for SwapBuffers to read.
    if (m_hasWindow && MakeCurrent())
        eglSwapInterval(m_display.Handle(), backend::TheBackend().PacesPresents() ? 0 : interval);
}

// A window that shows nothing yet takes no frame: the swap is skipped, as an unmapped X window's
// frame is never seen either.
bool EglContext::SwapBuffers()
{
    backend::DisplayBackend& system = backend::TheBackend();
    if (!m_hasWindow)
        return false;
    if (!system.BeforeSwap(m_window))
        return true;
    // The context has to be current on this thread already; nothing here makes it so.
    const bool swapped = eglSwapBuffers(m_display.Handle(), m_surface) == EGL_TRUE;
    // Depends on the requested interval, not on the 0 that EGL may have been given, and runs
    // whether or not the swap succeeded.
    if (m_swapInterval > 0)
        system.AfterSwap(m_window);
    return swapped;
}

} // namespace d3d9gl
