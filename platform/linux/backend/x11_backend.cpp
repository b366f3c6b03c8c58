/*
 * Answers questions about the connection, the outputs and EGL, mostly by asking the X server
 * through Xlib and XRandR. The connection is shared and comes from xwin::XDisplay(); methods that
 * make Xlib calls on it here test it for null first and return false or -1. Window handles are
 * turned into X window ids before they reach X or EGL. The swap hooks do nothing, which leaves
 * pacing to EGL's swap interval.
 */
#include "backend/x11_backend.h"

#include "backend/x11_full_screen_window.h"
#include "backend/x11_shm_image.h"
#include "win32/display_identity.h"
#include "win32/x_display.h"
#include "win32/x_event_translation.h"

#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>
#include <epoxy/egl.h>

#include <cstdlib>

namespace backend {

namespace {

double ExactRefreshRateOf(const XRRModeInfo& mode)
{
    // Pixels per frame, blanking included: a 148500000 Hz clock over 2200 x 1125 gives 60 Hz. Zero
    // totals give 0.0, the value for an unknown rate.
    const double pixels = static_cast<double>(mode.hTotal) * static_cast<double>(mode.vTotal);
    return pixels > 0.0 ? static_cast<double>(mode.dotClock) / pixels : 0.0;
}

// The result points into `resources` and lives no longer than they do; callers copy it with ModeOf
// while still inside their callback.
const XRRModeInfo* FindMode(const XRRScreenResources* resources, RRMode id)
{
    for (int i = 0; i < resources->nmode; ++i)
        if (resources->modes[i].id == id)
            return &resources->modes[i];
    return nullptr;
}

OutputMode ModeOf(const XRRModeInfo& info) { return OutputMode{info.width, info.height, ExactRefreshRateOf(info)}; }

} // namespace

bool X11Backend::Connected() { return xwin::XDisplay() != nullptr; }


void X11Backend::EndProcessWhenLost() { xwin::EndProcessWhenDisplayIsLost(); }

std::string X11Backend::LockName() { return win32::CanonicalDisplayName(std::getenv("DISPLAY")); }

int X11Backend::EventFd()
{
    Display* display = xwin::XDisplay();
    return display ? ConnectionNumber(display) : -1;
}

bool X11Backend::EventsWaiting()
{
    Display* display = xwin::XDisplay();
    // With an empty queue this mode flushes the output buffer and reads what has arrived, so
    // buffered requests reach the server before a caller goes to sleep on EventFd().
    return display && XEventsQueued(display, QueuedAfterFlush) > 0;
}

void X11Backend::TranslatePendingEvents() { win32::TranslatePendingXEvents(); }

RECT X11Backend::PrimaryOutputRect() { return xwin::PrimaryOutputRect(); }

std::vector<OutputMode> X11Backend::PrimaryOutputModes()
{
    std::vector<OutputMode> modes;
    xwin::WithPrimaryOutput([&](XRRScreenResources* resources, XRROutputInfo* output) {
        // The output lists mode ids alone; sizes and timings are in the screen's resources. An id
        // not found there is skipped.
        for (int i = 0; i < output->nmode; ++i)
            if (const XRRModeInfo* info = FindMode(resources, output->modes[i]))
                modes.push_back(ModeOf(*info));
    });
    return modes;
}

// Without an active CRTC the screen itself is the mode (its rate unknown).
bool X11Backend::CurrentPrimaryOutputMode(OutputMode* mode)
{
    Display* display = xwin::XDisplay();
    if (!display)
        return false;
    const int screen = DefaultScreen(display);
    *mode = OutputMode{static_cast<UINT>(DisplayWidth(display, screen)), static_cast<UINT>(DisplayHeight(display, screen)), 0.0};
    // Replaces the screen's size set above when the CRTC's mode is found; otherwise that size
    // stands and the call still succeeds.
    xwin::WithPrimaryCrtc([&](XRRScreenResources* resources, XRRCrtcInfo* crtc) {
        if (const XRRModeInfo* info = FindMode(resources, crtc->mode))
            *mode = ModeOf(*info);
    });
    return true;
}

// Must match EglNativeDisplay(), whose pointer EGL takes as an Xlib Display for this platform.
unsigned X11Backend::EglPlatform() { return EGL_PLATFORM_X11_KHR; }

void* X11Backend::EglNativeDisplay() { return xwin::XDisplay(); }

bool X11Backend::WindowExists(HWND window) { return xwin::XWindowExists(xwin::XWindowOf(window)); }

// Asked of the X server: EGL goes on telling the last size it knew of a window that is gone.
bool X11Backend::WindowSize(HWND window, int* width, int* height)
{
    Display* display = xwin::XDisplay();
    if (!display || !window)
        return false;
    // Must stand before the request: a window that is gone raises an X error, and Xlib's default
    // handler would end the process.
    xwin::XErrorTrap trap;
    ::Window root = 0;
    int left = 0, top = 0;
    unsigned w = 0, h = 0, border = 0, depth = 0;
    const Status status = XGetGeometry(display, xwin::XWindowOf(window), &root, &left, &top, &w, &h, &border, &depth);
    if (trap.Failed() || status == 0)
        return false;
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    return true;
}

bool X11Backend::NativeVisual(HWND window, unsigned long* visual)
{
    Display* display = xwin::XDisplay();
    XWindowAttributes attributes;
    if (!display || !XGetWindowAttributes(display, xwin::XWindowOf(window), &attributes))
        return false;
    *visual = XVisualIDFromVisual(attributes.visual);
    return true;
}

// EGL on X takes a pointer to the window id, read during the call that creates the surface.
void* X11Backend::EglNativeWindow(HWND window)
{
    // Static, so the pointer outlives the call; per thread, so that two threads creating surfaces
    // don't overwrite each other's id.
    static thread_local ::Window native;
    native = xwin::XWindowOf(window);
    return &native;
}

bool X11Backend::BeforeSwap(HWND) { return true; }

void X11Backend::AfterSwap(HWND) {}

bool X11Backend::PacesPresents() { return false; }

std::unique_ptr<FullScreenSurface> X11Backend::FullScreen(HWND window)
{
    return std::make_unique<FullScreenWindow>(xwin::XWindowOf(window));
}

std::unique_ptr<WindowImage> X11Backend::SharedMemoryImage(HWND window)
{
    return X11ShmImage::Create(xwin::XWindowOf(window));
}

} // namespace backend
