/*
 * Opens the process's EGL display, finds out whether it can run OpenGL 3.3 core, and supplies the
 * configs and contexts that devices are built from. Shared creates the object once through
 * CreateShared, which checks process limits, then probes by making a throwaway context. The object
 * may come back not yet started: Start then initialises it, and must succeed before configs or
 * contexts are asked of it. Whether contexts can be current without a surface is learnt at
 * initialisation and steers both the probe and the choice of offscreen config.
 */
#include "d3d9/egl_display.h"

#include "d3d9/driver_limits.h"
#include "d3d9/rasteriser_threads.h"

#include "backend/display_backend.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace d3d9gl {

namespace {

// A platform that is missing and one that fails to initialise give the same EGL_NO_DISPLAY, so
// callers need a single test.
EGLDisplay InitialisedDisplay(EGLenum platform, void* native)
{
    EGLDisplay display = eglGetPlatformDisplayEXT(platform, native, nullptr);
    if (display == EGL_NO_DISPLAY)
        return EGL_NO_DISPLAY;
    EGLint major = 0, minor = 0;
    if (!eglInitialize(display, &major, &minor))
        return EGL_NO_DISPLAY;
    return display;
}

bool HasExtension(const char* list, const char* name)
{
    if (!list)
        return false;
    const size_t length = std::strlen(name);
    // Matches whole words, since one extension's name can be the start of another's: looking for
    // "EGL_EXT_platform_base" in a list holding "EGL_EXT_platform_base2" finds the text, sees '2'
    // after it and searches on. A null list, as a failed query returns, counts as having no
    // extensions.
    for (const char* p = std::strstr(list, name); p; p = std::strstr(p + length, name)) {
        const bool startsWord = p == list || p[-1] == ' ';
        const bool endsWord = p[length] == '\0' || p[length] == ' ';
        if (startsWord && endsWord)
            return true;
    }
    return false;
}

} // namespace

EglDisplay::EglDisplay(EGLDisplay display, bool onWindowSystem, bool started)
    : m_display(display), m_onWindowSystem(onWindowSystem), m_started(started)
{
    // An uninitialised display cannot be asked for its extensions, so for one not started this
    // waits until Start.
    if (started)
        m_surfaceless = HasExtension(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context");
}

// On a display system the probe runs on a display of its own (Mesa's surfaceless platform,
// rasterising on the calling thread), which stays initialised so that the driver stays loaded; the
// system's display starts with the first device, when the size it draws is known. Without that
// platform, or without a display system, one
// display probes and draws, started at once with the driver's own thread count. Limits that leave
// the driver too little room (driver_limits.h) are said once on standard error, and there is none.
EglDisplay* EglDisplay::CreateShared()
{
    // Has to precede the EGL calls below, which can load the driver that these limits would stop.
    if (const std::string problem = PrepareDriverLimits(); !problem.empty()) {
        std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, problem.c_str());
        return nullptr;
    }
    // Asked without a display, this lists the extensions of the EGL library itself. The one tested
    // next brings the platform display and window surface calls used here.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!HasExtension(clientExtensions, "EGL_EXT_platform_base"))
        return nullptr;
    backend::DisplayBackend& system = backend::TheBackend();
    void* native = system.Connected() ? system.EglNativeDisplay() : nullptr;
    const EGLenum platform = system.EglPlatform();
    if (native) {
        // Obtains the handle without initialising it; Start does that later.
        const EGLDisplay onSystem = eglGetPlatformDisplayEXT(platform, native, nullptr);
        EGLDisplay probe = EGL_NO_DISPLAY;
        {
            // The inner braces end this scope as soon as the probe display is initialised, so the
            // setting of 0 does not reach later displays.
            const RasteriserThreadsScope noThreads(0);
            probe = InitialisedDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY);
        }
        if (onSystem != EGL_NO_DISPLAY && probe != EGL_NO_DISPLAY) {
            EglDisplay probed(probe, false, true);
            if (!probed.ProbeCoreContext())
                return nullptr;
            EglDisplay* display = new EglDisplay(onSystem, true, false);
            // Copied from the probe because device caps can be asked for before Start has run on
            // this display.
            display->m_maxTextureSize = probed.m_maxTextureSize;
            return display;
        }
    }
    EGLDisplay display = native ? InitialisedDisplay(platform, native) : EGL_NO_DISPLAY;
    const bool onSystem = display != EGL_NO_DISPLAY;
    // Reached without a display system or when its display fails to initialise. The object is then
    // marked as not on a window system, and WindowConfig and CreateForWindow refuse to serve
    // windows.
    if (!onSystem)
        display = InitialisedDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY);
    if (display == EGL_NO_DISPLAY)
        return nullptr;
    EglDisplay* created = new EglDisplay(display, onSystem, true);
    if (!created->ProbeCoreContext()) {
        delete created;
        return nullptr;
    }
    return created;
}

EglDisplay* EglDisplay::Shared()
{
    // Initialised once, even when several threads arrive together. A null result is kept as well:
    // later calls return it without trying again.
    static EglDisplay* const shared = CreateShared();
    return shared;
}

bool EglDisplay::Start(long long pixels)
{
    if (m_started)
        return true;
    // Lives until the function returns, so it covers the driver's initialisation and its first
    // context. The pixel count matters up to the first successful start; later calls return above
    // whatever they pass. After a failure m_started stays false and the next call tries again.
    const RasteriserThreadsScope threads(RasteriserThreadsHere(pixels));
    EGLint major = 0, minor = 0;
    if (eglInitialize(m_display, &major, &minor) != EGL_TRUE)
        return false;
    // Must be set before the probe, which reads it directly and through OffscreenConfig.
    m_surfaceless = HasExtension(eglQueryString(m_display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context");
    // The probe again readies the driver's first context, so that making a device's (while its
    // window is held) is as quick as for later devices.
    m_started = ProbeCoreContext();
    return m_started;
}

// Needs an initialised display. Besides its answer it stores the largest texture size, and after a
// successful trial it leaves no context current on the thread, so it must not run while the caller
// relies on one.
bool EglDisplay::ProbeCoreContext()
{
    EGLConfig config = OffscreenConfig();
    if (!config)
        return false;
    EGLContext context = CreateCoreContext(config);
    if (context == EGL_NO_CONTEXT)
        return false;
    EGLSurface surface = EGL_NO_SURFACE;
    if (!m_surfaceless) {
        const EGLint attributes[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        surface = eglCreatePbufferSurface(m_display, config, attributes);
    }
    bool usable = false;
    // If the pbuffer could not be made this is skipped, usable stays false and the clean-up below
    // still runs.
    if ((m_surfaceless || surface != EGL_NO_SURFACE) && eglMakeCurrent(m_display, surface, surface, context)) {
        GLint major = 0, minor = 0;
        glGetIntegerv(GL_MAJOR_VERSION, &major);
        glGetIntegerv(GL_MINOR_VERSION, &minor);
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &m_maxTextureSize);
        // Major and minor are compared as a pair: 4.0 passes on its major number although its
        // minor is below 3, while 3.2 fails.
        usable = major > 3 || (major == 3 && minor >= 3);
        eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
    if (surface != EGL_NO_SURFACE)
        eglDestroySurface(m_display, surface);
    eglDestroyContext(m_display, context);
    return usable;
}

// Wayland's EGL has no pbuffers: there a window config serves, current without a surface.
EGLConfig EglDisplay::OffscreenConfig() const
{
    for (const EGLint surfaceType : {EGL_PBUFFER_BIT, EGL_WINDOW_BIT}) {
        // A window config is of use here if contexts can be current without a surface; otherwise a
        // pbuffer would be needed, which such a config does not promise.
        if (surfaceType == EGL_WINDOW_BIT && !m_surfaceless)
            break;
        const EGLint attributes[] = {EGL_SURFACE_TYPE, surfaceType, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                     EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        if (eglChooseConfig(m_display, attributes, &config, 1, &count) && count >= 1)
            return config;
    }
    return nullptr;
}

// Picks in order of preference: the wanted buffer sizes exactly, then the wanted colour depths,
// then the first config of the visual, then the first config of all. A caller therefore cannot
// assume it got what it wanted and reads the real sizes with SizesOf.
EGLConfig EglDisplay::WindowConfig(unsigned long visual, const BufferSizes& wanted) const
{
    if (!m_onWindowSystem)
        return nullptr;
    const EGLint attributes[] = {EGL_SURFACE_TYPE, EGL_WINDOW_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                 EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_NONE};
    EGLint count = 0;
    // The first call, without an array, just counts; the second fills an array of that size.
    if (!eglChooseConfig(m_display, attributes, nullptr, 0, &count) || count < 1)
        return nullptr;
    std::vector<EGLConfig> configs(static_cast<size_t>(count));
    eglChooseConfig(m_display, attributes, configs.data(), count, &count);
    // A visual of 0 sets no restriction, so configs without alpha are moved to the front. The sort
    // is stable and keeps EGL's own order within each group.
    if (visual == 0)
        std::stable_sort(configs.begin(), configs.end(), [this](EGLConfig a, EGLConfig b) {
            return ConfigAttribute(a, EGL_ALPHA_SIZE) == 0 && ConfigAttribute(b, EGL_ALPHA_SIZE) != 0;
        });
    // EGL lists deeper colour first: where the compositor takes 10-bit buffers (weston does), those
    // configs come before the 8-bit ones the back buffer has.
    EGLConfig ofVisual = nullptr, ofColour = nullptr;
    for (EGLConfig config : configs) {
        if (visual != 0 && static_cast<unsigned long>(ConfigAttribute(config, EGL_NATIVE_VISUAL_ID)) != visual)
            continue;
        const BufferSizes sizes = SizesOf(config);
        if (sizes == wanted)
            return config;
        // Suppose 8-bit colour with 24-bit depth is wanted, and the visual has a 10-bit config
        // followed by an 8-bit one without depth. The first becomes ofVisual, the second ofColour,
        // and the second is returned: matching colour outranks list order.
        if (!ofColour && sizes.red == wanted.red && sizes.green == wanted.green && sizes.blue == wanted.blue)
            ofColour = config;
        if (!ofVisual)
            ofVisual = config;
    }
    return ofColour ? ofColour : ofVisual ? ofVisual : configs.front();
}

EGLint EglDisplay::ConfigAttribute(EGLConfig config, EGLint attribute) const
{
    EGLint value = 0;
    // A failed query reads as 0, the same as a config that lacks the buffer or bit.
    return eglGetConfigAttrib(m_display, config, attribute, &value) ? value : 0;
}

BufferSizes EglDisplay::SizesOf(EGLConfig config) const
{
    return BufferSizes{ConfigAttribute(config, EGL_ALPHA_SIZE), ConfigAttribute(config, EGL_DEPTH_SIZE),
                       ConfigAttribute(config, EGL_STENCIL_SIZE), ConfigAttribute(config, EGL_RED_SIZE),
                       ConfigAttribute(config, EGL_GREEN_SIZE), ConfigAttribute(config, EGL_BLUE_SIZE)};
}

EGLContext EglDisplay::CreateCoreContext(EGLConfig config) const
{
    // The bound API is kept per thread and starts out as OpenGL ES, so it is set before each
    // creation; otherwise a thread's first context would be asked of the wrong API.
    if (!eglBindAPI(EGL_OPENGL_API))
        return EGL_NO_CONTEXT;
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                 EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                 EGL_NONE};
    return eglCreateContext(m_display, config, EGL_NO_CONTEXT, attributes);
}

} // namespace d3d9gl
