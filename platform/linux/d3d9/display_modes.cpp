/*
 * Converts the display backend's modes of the primary output to D3DDISPLAYMODE, whose refresh rate
 * is in whole hertz; callers that need the fraction take it from PrimaryOutputRefreshRate.
 */
#include "d3d9/display_modes.h"

#include "backend/display_backend.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace d3d9gl {

namespace {

D3DDISPLAYMODE ModeOf(const backend::OutputMode& mode, D3DFORMAT format)
{
    // Rounds to the nearest hertz, so 59.94 becomes 60 and can no longer be told from a true 60 of
    // the same size.
    return D3DDISPLAYMODE{mode.width, mode.height, static_cast<UINT>(std::lround(mode.refreshHz)), format};
}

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
    for (const backend::OutputMode& mode : backend::TheBackend().PrimaryOutputModes())
        modes.push_back(ModeOf(mode, D3DFMT_UNKNOWN));
    // std::unique drops equal neighbours and no others, so sorting must come first. ModeBefore and
    // SameMode compare the same three fields, which puts modes that became equal by rounding side
    // by side.
    std::sort(modes.begin(), modes.end(), ModeBefore);
    modes.erase(std::unique(modes.begin(), modes.end(), SameMode), modes.end());
    return modes;
}

bool CurrentPrimaryOutputMode(D3DDISPLAYMODE* mode)
{
    backend::OutputMode current;
    if (!backend::TheBackend().CurrentPrimaryOutputMode(&current))
        return false;
    *mode = ModeOf(current, D3DFMT_X8R8G8B8);
    return true;
}

double PrimaryOutputRefreshRate()
{
    backend::OutputMode current;
    return backend::TheBackend().CurrentPrimaryOutputMode(&current) ? current.refreshHz : 0.0;
}

bool IsDisplayFormat(D3DFORMAT format)
{
    return format == D3DFMT_X8R8G8B8 || format == D3DFMT_R5G6B5;
}

} // namespace d3d9gl
