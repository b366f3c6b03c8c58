// An IDirect3D9 with a chosen list of display modes, for the parts of the framework that only read
// the adapter's modes. It creates no devices.
#pragma once

#include <d3d9.h>

#include <vector>

// Serves a single adapter, number 0, whose modes keep the order they were given in. Counting and
// fetching both go through ModesIn(), so every index below the reported count is valid for the
// same format. Device types are accepted, but capabilities and devices are refused with
// D3DERR_NOTAVAILABLE.
class CFakeDirect3D final : public IDirect3D9 {
public:
    explicit CFakeDirect3D(std::vector<D3DDISPLAYMODE> modes, D3DDISPLAYMODE desktop = {})
        : m_modes(std::move(modes)), m_desktop(desktop) {}
    ~CFakeDirect3D() override = default;

    HRESULT QueryInterface(REFIID, void** object) override { *object = nullptr; return E_NOINTERFACE; }

    // No count is kept; the constant 1 tells a caller that the object is still alive after its
    // Release().
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; } // lives on the test's stack

    UINT GetAdapterCount() override { return 1; }
    UINT GetAdapterModeCount(UINT adapter, D3DFORMAT format) override
    {
        return adapter == 0 ? static_cast<UINT>(ModesIn(format).size()) : 0;
    }
    HRESULT EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* result) override
    {
        // mode counts within one format, not within m_modes: with X8R8G8B8, R5G6B5, X8R8G8B8
        // stored, index 1 of X8R8G8B8 is the third entry.
        const std::vector<D3DDISPLAYMODE> modes = ModesIn(format);
        if (adapter != 0 || mode >= modes.size())
            return D3DERR_INVALIDCALL;
        *result = modes[mode];
        return S_OK;
    }
    HRESULT GetAdapterDisplayMode(UINT, D3DDISPLAYMODE* mode) override
    {
        *mode = m_desktop;
        return S_OK;
    }
    HRESULT CheckDeviceType(UINT, D3DDEVTYPE, D3DFORMAT, D3DFORMAT, BOOL) override { return S_OK; }
    HRESULT GetDeviceCaps(UINT, D3DDEVTYPE, D3DCAPS9*) override { return D3DERR_NOTAVAILABLE; }
    HRESULT CreateDevice(UINT, D3DDEVTYPE, HWND, DWORD, D3DPRESENT_PARAMETERS*, IDirect3DDevice9**) override
    {
        return D3DERR_NOTAVAILABLE;
    }

private:
    // Filters afresh on each call and keeps the stored order and any duplicates, which lets a test
    // feed repeated modes to the enumeration.
    std::vector<D3DDISPLAYMODE> ModesIn(D3DFORMAT format) const
    {
        std::vector<D3DDISPLAYMODE> found;
        for (const D3DDISPLAYMODE& mode : m_modes) {
            if (mode.Format == format)
                found.push_back(mode);
        }
        return found;
    }

    std::vector<D3DDISPLAYMODE> m_modes;
    D3DDISPLAYMODE m_desktop;
};
