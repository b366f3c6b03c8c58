// The process's one EGL display: on the display system's shared connection (X11 or Wayland) when
// there is one, else Mesa's surfaceless platform, so that offscreen devices work without any display.
#pragma once

#include <epoxy/egl.h>

namespace d3d9gl {

// The bits of a config's buffers. Back buffers have 8-bit red, green and blue.
struct BufferSizes {
    int alpha = 0;
    int depth = 0;
    int stencil = 0;
    int red = 8;
    int green = 8;
    int blue = 8;
    bool operator==(const BufferSizes&) const = default;
};

class EglDisplay {
public:
    // Made and probed on first use and kept for the life of the process; null when EGL cannot start
    // or cannot make an OpenGL 3.3 core context. On a display system it is started only by Start.
    static EglDisplay* Shared();
    // Starts the driver (once: later calls only tell whether it runs), its rasteriser threads chosen
    // for drawing `pixels` pixels (see rasteriser_threads.h). Configs, contexts and surfaces need it.
    bool Start(long long pixels);

    EGLDisplay Handle() const { return m_display; }
    // True when window surfaces on the display system's windows can be made.
    bool OnWindowSystem() const { return m_onWindowSystem; }
    bool SupportsSurfacelessContexts() const { return m_surfaceless; }
    int MaxTextureSize() const { return m_maxTextureSize; }

    // A config for offscreen rendering (pbuffer capable).
    EGLConfig OffscreenConfig() const;
    // The window-capable config whose native visual is `visual` (one with exactly the wanted buffers
    // when there is, else one with their colour sizes), else any window config; null when there is
    // none. Visual 0 takes any visual, the opaque configs first (a compositor shows the alpha of a
    // config that has it).
    EGLConfig WindowConfig(unsigned long visual, const BufferSizes& wanted) const;
    // One attribute of a config (0 when EGL does not tell).
    EGLint ConfigAttribute(EGLConfig config, EGLint attribute) const;
    BufferSizes SizesOf(EGLConfig config) const;

    // An OpenGL 3.3 core context on `config`, or EGL_NO_CONTEXT.
    EGLContext CreateCoreContext(EGLConfig config) const;

private:
    // `started`: the display is initialised.
    EglDisplay(EGLDisplay display, bool onWindowSystem, bool started);
    static EglDisplay* CreateShared();
    bool ProbeCoreContext();

    EGLDisplay m_display;
    bool m_onWindowSystem;
    bool m_surfaceless = false;
    bool m_started = false;
    int m_maxTextureSize = 0;
};

} // namespace d3d9gl
