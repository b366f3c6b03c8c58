// IDirect3D9: adapter 0 (its display modes, capabilities) and device creation.
#pragma once

#include "ref_counted.h"

#include <d3d9.h>

#include <vector>

namespace d3d9gl {

class EglDisplay;

// One instance stands for the adapter as it was at construction. The private destructor keeps
// outside code from deleting the object or placing it on the stack.
class CDirect3D9 final : public CRefCounted<IDirect3D9, IID_IDirect3D9> {
public:
    explicit CDirect3D9(EglDisplay& display);

    UINT GetAdapterCount() override;
    UINT GetAdapterModeCount(UINT adapter, D3DFORMAT format) override;
    HRESULT EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* result) override;
    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) override;
    HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, D3DFORMAT backBufferFormat,
                            BOOL windowed) override;
    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) override;
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                         D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device) override;

    EglDisplay& Display() { return m_display; }
    const std::vector<D3DDISPLAYMODE>& Modes() const { return m_modes; }

private:
    ~CDirect3D9() override = default;

    // Held by reference and not owned, so the display must outlive this object.
    EglDisplay& m_display;
    // Sorted by width, height and refresh rate, without duplicates. The entries carry
    // D3DFMT_UNKNOWN, so a user of Modes() must supply the format itself.
    std::vector<D3DDISPLAYMODE> m_modes;
};

} // namespace d3d9gl
