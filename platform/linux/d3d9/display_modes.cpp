/*
 * Reads display modes from the X server through XRandR and turns them into D3D modes.
 * WithPrimaryOutput fetches the resources, picks the output, runs a callback and frees everything
 * again; WithCurrentMode builds on it to reach the mode of the active CRTC. The public functions
 * pass in callbacks that copy out what they need, because the XRandR data is gone once the
 * callback has returned. D3D modes carry a rounded refresh rate, while PrimaryOutputRefreshRate
 * gives the unrounded one.
 */
#include "d3d9/display_modes.h"

#include "win32/x_display.h"

#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace d3d9gl {

namespace {

double ExactRefreshRateOf(const XRRModeInfo& mode)
{
    // The totals include blanking, so they count the clock ticks of a whole frame. A dot clock of
    // 148,500,000 with totals of 2200 by 1125 gives 60 Hz. Zero totals give 0 instead of a
    // division by zero.
    const double pixels = static_cast<double>(mode.hTotal) * static_cast<double>(mode.vTotal);
    return pixels > 0.0 ? static_cast<double>(mode.dotClock) / pixels : 0.0;
}

UINT RefreshRateOf(const XRRModeInfo& mode) { return static_cast<UINT>(std::lround(ExactRefreshRateOf(mode))); }

// The result points into resources and is valid until those are freed; null means the id is not
// listed.
const XRRModeInfo* FindMode(const XRRScreenResources* resources, RRMode id)
{
    for (int i = 0; i < resources->nmode; ++i)
        if (resources->modes[i].id == id)
            return &resources->modes[i];
    return nullptr;
}

D3DDISPLAYMODE ModeOf(const XRRModeInfo& info, D3DFORMAT format)
{
    return D3DDISPLAYMODE{info.width, info.height, RefreshRateOf(info), format};
}

// Calls `use(resources, output info)` for the primary output (or the first one); false when there is
// no X server or no output.
template <typename Use>
bool WithPrimaryOutput(Use use)
{
    Display* display = xwin::XDisplay();
    if (!display)
        return false;
    const ::Window root = DefaultRootWindow(display);
    // The Current variant returns what the server already knows and does not poll the hardware,
    // which can be slow.
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, root);
    if (!resources)
        return false;
    RROutput output = XRRGetOutputPrimary(display, root);
    if (output == None && resources->noutput > 0)
        output = resources->outputs[0];
    XRROutputInfo* info = output != None ? XRRGetOutputInfo(display, resources, output) : nullptr;
    if (info) {
        use(display, resources, info);
        XRRFreeOutputInfo(info);
    }
    XRRFreeScreenResources(resources);
    // True says that an output was found, not that the callback did anything with it.
    return info != nullptr;
}

// Calls `use(mode)` for the primary output's current mode, when it has an active one.
template <typename Use>
void WithCurrentMode(Use use)
{
    WithPrimaryOutput([&](Display* x, XRRScreenResources* resources, XRROutputInfo* output) {
        // An output that is switched off has no CRTC. The callback is then not run, so callers set
        // their fallback value beforehand.
        if (output->crtc == None)
            return;
        if (XRRCrtcInfo* crtc = XRRGetCrtcInfo(x, resources, output->crtc)) {
            if (const XRRModeInfo* info = FindMode(resources, crtc->mode))
                use(*info);
            XRRFreeCrtcInfo(crtc);
        }
    });
}

// Compares the same fields as ModeBefore, so that equal modes end up side by side after sorting,
// where std::unique can find them.
bool SameMode(const D3DDISPLAYMODE& a, const D3DDISPLAYMODE& b)
{
    return a.Width == b.Width && a.Height == b.Height && a.RefreshRate == b.RefreshRate;
}

bool ModeBefore(const D3DDISPLAYMODE& a, const D3DDISPLAYMODE& b)
{
    return std::tie(a.Width, a.Height, a.RefreshRate) < std::tie(b.Width, b.Height, b.RefreshRate);
}

} // namespace

std::vector<D3DDISPLAYMODE> PrimaryOutputModes()
{
    std::vector<D3DDISPLAYMODE> modes;
    WithPrimaryOutput([&](Display*, XRRScreenResources* resources, XRROutputInfo* output) {
        for (int i = 0; i < output->nmode; ++i)
            if (const XRRModeInfo* info = FindMode(resources, output->modes[i]))
                modes.push_back(ModeOf(*info, D3DFMT_UNKNOWN));
    });
    // Rounding creates duplicates: 59.94 Hz and 60 Hz at one size both become 60 and are merged
    // into one entry.
    std::sort(modes.begin(), modes.end(), ModeBefore);
    modes.erase(std::unique(modes.begin(), modes.end(), SameMode), modes.end());
    return modes;
}

bool CurrentPrimaryOutputMode(D3DDISPLAYMODE* mode)
{
    Display* display = xwin::XDisplay();
    if (!display)
        return false;
    const int screen = DefaultScreen(display);
    // Without an active CRTC the screen itself is the mode.
    *mode = D3DDISPLAYMODE{static_cast<UINT>(DisplayWidth(display, screen)),
                           static_cast<UINT>(DisplayHeight(display, screen)), 0, D3DFMT_X8R8G8B8};
    // Replaces the screen-sized fallback, whose refresh rate is 0, if there is an active mode.
    WithCurrentMode([&](const XRRModeInfo& info) { *mode = ModeOf(info, D3DFMT_X8R8G8B8); });
    return true;
}

double PrimaryOutputRefreshRate()
{
    // Stays 0 without an X server or an active mode, so callers must check before dividing by it.
    double rate = 0.0;
    WithCurrentMode([&](const XRRModeInfo& info) { rate = ExactRefreshRateOf(info); });
    return rate;
}

bool IsDisplayFormat(D3DFORMAT format)
{
    return format == D3DFMT_X8R8G8B8 || format == D3DFMT_R5G6B5;
}

} // namespace d3d9gl
