/*
 * Validates presentation parameters and fills in their defaults. ResolvePresentationParameters
 * first checks the fields common to both modes, then completes a windowed request or checks a
 * full-screen one against the mode list, and last tests format and size. It works on a copy that
 * is written back only at the end, so a failure at any step leaves the caller's structure as it
 * was.
 */
#include "d3d9/presentation_parameters.h"

#include "backend/display_backend.h"

namespace d3d9gl {

namespace {

bool WindowClientSize(HWND window, UINT* width, UINT* height)
{
    int w = 0, h = 0;
    if (!backend::TheBackend().WindowSize(window, &w, &h))
        return false;
    *width = static_cast<UINT>(w);
    *height = static_cast<UINT>(h);
    return true;
}

bool IsListedMode(const D3DPRESENT_PARAMETERS& p, const std::vector<D3DDISPLAYMODE>& modes)
{
    for (const D3DDISPLAYMODE& mode : modes) {
        // A requested rate of 0 accepts the mode at any rate.
        const bool refreshMatches = p.FullScreen_RefreshRateInHz == 0 || p.FullScreen_RefreshRateInHz == mode.RefreshRate;
        if (mode.Width == p.BackBufferWidth && mode.Height == p.BackBufferHeight && refreshMatches)
            return true;
    }
    return false;
}

bool IsPresentationInterval(UINT interval)
{
    return interval == D3DPRESENT_INTERVAL_DEFAULT || interval == D3DPRESENT_INTERVAL_ONE ||
           interval == D3DPRESENT_INTERVAL_IMMEDIATE;
}

bool AreCommonFieldsValid(const D3DPRESENT_PARAMETERS& p)
{
    // A count of 0 passes here and becomes 1 later. The swap effects are consecutive values
    // starting at 1, so the range test also refuses a zeroed field.
    return p.BackBufferCount <= 3 && p.MultiSampleType == D3DMULTISAMPLE_NONE &&
           p.SwapEffect >= D3DSWAPEFFECT_DISCARD && p.SwapEffect <= D3DSWAPEFFECT_COPY &&
           (!p.EnableAutoDepthStencil || IsDepthStencilFormat(p.AutoDepthStencilFormat)) &&
           IsPresentationInterval(p.PresentationInterval);
}

HRESULT CompleteWindowed(D3DPRESENT_PARAMETERS& p, const PresentationTarget& target)
{
    // Only a side that is zero is filled in: 0 x 480 in a window of 800 x 600 becomes 800 x 480.
    // An offscreen device has no window to ask, so it must give both sides.
    if (p.BackBufferWidth == 0 || p.BackBufferHeight == 0) {
        UINT width = 0, height = 0;
        if (!target.window || !WindowClientSize(target.window, &width, &height))
            return D3DERR_INVALIDCALL;
        if (p.BackBufferWidth == 0)
            p.BackBufferWidth = width;
        if (p.BackBufferHeight == 0)
            p.BackBufferHeight = height;
    }
    if (p.BackBufferFormat == D3DFMT_UNKNOWN)
        p.BackBufferFormat = D3DFMT_X8R8G8B8;
    return D3D_OK;
}

HRESULT CheckFullScreen(const D3DPRESENT_PARAMETERS& p, const PresentationTarget& target)
{
    // Nothing is filled in for full screen: size and format must be given. The mode list is
    // dereferenced here, so it may not be null for such a request.
    if (!target.window || p.BackBufferFormat == D3DFMT_UNKNOWN || !IsListedMode(p, *target.modes))
        return D3DERR_INVALIDCALL;
    return D3D_OK;
}

} // namespace

bool IsBackBufferFormat(D3DFORMAT format)
{
    return format == D3DFMT_X8R8G8B8 || format == D3DFMT_A8R8G8B8 || format == D3DFMT_R5G6B5;
}

bool IsDepthStencilFormat(D3DFORMAT format)
{
    return format == D3DFMT_D16 || format == D3DFMT_D24X8 || format == D3DFMT_D24S8 || format == D3DFMT_D32;
}

HRESULT ResolvePresentationParameters(D3DPRESENT_PARAMETERS* parameters, const PresentationTarget& target)
{
    if (!parameters || !AreCommonFieldsValid(*parameters))
        return D3DERR_INVALIDCALL;
    D3DPRESENT_PARAMETERS p = *parameters;
    const HRESULT hr = p.Windowed ? CompleteWindowed(p, target) : CheckFullScreen(p, target);
    if (FAILED(hr))
        return hr;
    // Runs after completion, so a size taken from the window is held to the limit too. The cast
    // needs maxSize not to be negative.
    if (!IsBackBufferFormat(p.BackBufferFormat) || p.BackBufferWidth > static_cast<UINT>(target.maxSize) ||
        p.BackBufferHeight > static_cast<UINT>(target.maxSize))
        return D3DERR_INVALIDCALL;
    if (p.BackBufferCount == 0)
        p.BackBufferCount = 1;
    *parameters = p;
    return D3D_OK;
}

} // namespace d3d9gl
