// IDirect3DSurface9 for the device's back buffer. It describes and reads whatever back buffer the
// device has at the time of the call; locks are read-only and deliver 32-bit B, G, R, A pixels,
// top row first.
#pragma once

#include "ref_counted.h"

#include <d3d9.h>

#include <cstdint>
#include <vector>

namespace d3d9gl {

class CDevice;

class CBackBufferSurface final : public CRefCounted<IDirect3DSurface9, IID_IDirect3DSurface9> {
public:
    explicit CBackBufferSurface(CDevice& device);

    HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect() override;

private:
    ~CBackBufferSurface() override;

    CDevice& m_device;
    std::vector<uint8_t> m_pixels;
    bool m_locked = false;
};

} // namespace d3d9gl
