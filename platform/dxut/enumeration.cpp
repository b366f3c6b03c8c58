// The display modes of each adapter, as the device settings and the settings dialog offer them.
#include "DXUT.h"

#include <algorithm>
#include <tuple>

namespace {

// The display formats an adapter may list modes in.
constexpr D3DFORMAT kDisplayFormats[] = {D3DFMT_X8R8G8B8, D3DFMT_X1R5G5B5, D3DFMT_R5G6B5, D3DFMT_A2R10G10B10};
// Both limits apply at once: 720x480 stays, while 1280x400 is dropped for its height.
constexpr UINT kMinimumWidth = 640;
constexpr UINT kMinimumHeight = 480;

// The key covers all four members of the mode, so two equal keys mean identical modes. Refresh
// rate comes last, so the rates of one size and format stand next to each other.
auto SortKey(const D3DDISPLAYMODE& mode)
{
    return std::make_tuple(mode.Width, mode.Height, static_cast<DWORD>(mode.Format), mode.RefreshRate);
}

std::vector<D3DDISPLAYMODE> UsableModes(IDirect3D9* direct3D, UINT adapter)
{
    std::vector<D3DDISPLAYMODE> modes;
    for (D3DFORMAT format : kDisplayFormats) {
        const UINT count = direct3D->GetAdapterModeCount(adapter, format);
        for (UINT index = 0; index < count; ++index) {
            D3DDISPLAYMODE mode{};
            // A mode that can't be read is skipped and the rest are still tried.
            if (FAILED(direct3D->EnumAdapterModes(adapter, format, index, &mode)))
                continue;
            if (mode.Width >= kMinimumWidth && mode.Height >= kMinimumHeight)
                modes.push_back(mode);
        }
    }
    std::sort(modes.begin(), modes.end(),
              [](const D3DDISPLAYMODE& a, const D3DDISPLAYMODE& b) { return SortKey(a) < SortKey(b); });
    // std::unique only drops neighbours that are equal, so it relies on the sort above using the
    // same key.
    modes.erase(std::unique(modes.begin(), modes.end(),
                            [](const D3DDISPLAYMODE& a, const D3DDISPLAYMODE& b) { return SortKey(a) == SortKey(b); }),
                modes.end());
    return modes;
}

} // namespace

HRESULT CD3DEnumeration::Enumerate(IDirect3D9* direct3D)
{
    // Checked before the clear, so a null argument leaves the earlier list intact.
    if (!direct3D)
        return E_POINTER;
    m_adapters.clear();
    const UINT adapterCount = direct3D->GetAdapterCount();
    // An adapter without a usable mode still gets an entry, with an empty mode list.
    for (UINT adapter = 0; adapter < adapterCount; ++adapter)
        m_adapters.push_back(CD3DEnumAdapterInfo{adapter, UsableModes(direct3D, adapter)});
    return S_OK;
}

// The pointer leads into m_adapters, so the next Enumerate invalidates it.
CD3DEnumAdapterInfo* CD3DEnumeration::GetAdapterInfo(UINT adapterOrdinal)
{
    for (CD3DEnumAdapterInfo& info : m_adapters) {
        if (info.AdapterOrdinal == adapterOrdinal)
            return &info;
    }
    return nullptr;
}

std::vector<CD3DEnumAdapterInfo>& CD3DEnumeration::GetAdapterInfoList() { return m_adapters; }
