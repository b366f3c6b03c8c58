/*
 * Turns a device request into complete Direct3D 9 creation settings without touching a device or
 * window. Most values are fixed; the size comes from the request, with the client area or the
 * desktop as fallback for each side. Full screen also searches the adapter's mode list for a
 * refresh rate, and fails if the size is not listed.
 */
#include "device_settings.h"

#include <algorithm>
#include <optional>

namespace dxut {

namespace {

// A minimised window reports a client side of 0, which becomes 1 so that the back buffer gets an
// explicit size.
UINT AtLeastOne(LONG value) { return value > 0 ? static_cast<UINT>(value) : 1u; }

// The refresh rate of a listed mode of that size and format: the desktop's own when listed, else the
// highest; none when the adapter lists no such mode.
std::optional<UINT> ListedRefreshRate(const CD3DEnumAdapterInfo& adapter, UINT width, UINT height,
                                      D3DFORMAT format, UINT desktopRefresh)
{
    std::optional<UINT> best;
    for (const D3DDISPLAYMODE& mode : adapter.displayModeList) {
        if (mode.Width != width || mode.Height != height || mode.Format != format)
            continue;
        // With a 60 Hz desktop, listed rates of 75 and 60 give 60, while 75 and 85 give 85.
        if (mode.RefreshRate == desktopRefresh)
            return desktopRefresh;
        best = std::max(best.value_or(0), mode.RefreshRate);
    }
    return best;
}

} // namespace

HRESULT BuildDeviceSettings(const DeviceRequest& request, const CD3DEnumAdapterInfo& adapter,
                            DXUTDeviceSettings* settings)
{
    // Built in a local, so the caller's settings stay untouched on failure.
    DXUTDeviceSettings result{};
    result.AdapterOrdinal = request.adapterOrdinal;
    result.DeviceType = D3DDEVTYPE_HAL;
    result.AdapterFormat = request.desktopMode.Format;
    result.BehaviorFlags = D3DCREATE_HARDWARE_VERTEXPROCESSING;

    D3DPRESENT_PARAMETERS& pp = result.pp;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.BackBufferCount = 1;
    pp.MultiSampleType = D3DMULTISAMPLE_NONE;
    pp.MultiSampleQuality = 0;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.hDeviceWindow = request.deviceWindow;
    pp.Windowed = request.windowed ? TRUE : FALSE;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D24S8;
    pp.Flags = 0;
    pp.PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;

    if (request.windowed) {
        // Each side falls back on its own, so a request of 800 x 0 takes its height from the
        // client area.
        pp.BackBufferWidth = request.width ? request.width : AtLeastOne(request.clientSize.cx);
        pp.BackBufferHeight = request.height ? request.height : AtLeastOne(request.clientSize.cy);
        // Direct3D 9 requires a refresh rate of 0 for a windowed device.
        pp.FullScreen_RefreshRateInHz = 0;
    } else {
        pp.BackBufferWidth = request.width ? request.width : request.desktopMode.Width;
        pp.BackBufferHeight = request.height ? request.height : request.desktopMode.Height;
        // The size must be settled first, since the search matches it exactly, together with the
        // desktop's format.
        const std::optional<UINT> refresh = ListedRefreshRate(
            adapter, pp.BackBufferWidth, pp.BackBufferHeight, result.AdapterFormat, request.desktopMode.RefreshRate);
        if (!refresh)
            return DXUTERR_NOCOMPATIBLEDEVICES;
        pp.FullScreen_RefreshRateInHz = *refresh;
    }
    *settings = result;
    return S_OK;
}

} // namespace dxut
