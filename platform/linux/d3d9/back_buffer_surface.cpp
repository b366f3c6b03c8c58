/*
 * Hands out a CPU copy of the back buffer's pixels and owns no GL object itself. Each call asks
 * the device for its back buffer, so the surface stays usable across a reset. LockRect reads the
 * region into m_pixels and UnlockRect only ends the lock. The surface holds a reference on the
 * device for its whole life.
 */
#include "d3d9/back_buffer_surface.h"

#include "d3d9/device.h"

namespace d3d9gl {

CBackBufferSurface::CBackBufferSurface(CDevice& device) : m_device(device) { m_device.AddRef(); }

CBackBufferSurface::~CBackBufferSurface() { m_device.Release(); }

HRESULT CBackBufferSurface::GetDesc(D3DSURFACE_DESC* desc)
{
    if (!desc)
        return D3DERR_INVALIDCALL;
    const BackBuffer& buffer = m_device.CurrentBackBuffer();
    *desc = D3DSURFACE_DESC{buffer.Format(), D3DRTYPE_SURFACE, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT,
                            D3DMULTISAMPLE_NONE, 0, buffer.Width(), buffer.Height()};
    return D3D_OK;
}

HRESULT CBackBufferSurface::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
    // Writes to the back buffer would never reach it, so only reading locks are offered.
    if (!locked || m_locked || (flags & D3DLOCK_READONLY) == 0)
        return D3DERR_INVALIDCALL;
    const BackBuffer& buffer = m_device.CurrentBackBuffer();
    const LONG width = static_cast<LONG>(buffer.Width()), height = static_cast<LONG>(buffer.Height());
    const RECT region = rect ? *rect : RECT{0, 0, width, height};
    // Right and bottom are exclusive, so 640 is valid for a width of 640; empty and inverted
    // rectangles are refused.
    if (region.left < 0 || region.top < 0 || region.left >= region.right || region.top >= region.bottom ||
        region.right > width || region.bottom > height)
        return D3DERR_INVALIDCALL;
    if (!m_device.MakeCurrent())
        return D3DERR_DRIVERINTERNALERROR;
    // Rows are packed without gaps: a 100 x 20 region gives a pitch of 400 and 8000 bytes.
    const int pitch = (region.right - region.left) * 4;
    m_pixels.resize(static_cast<size_t>(pitch) * static_cast<size_t>(region.bottom - region.top));
    buffer.ReadPixels(region, m_pixels.data(), pitch);
    locked->Pitch = pitch;
    locked->pBits = m_pixels.data();
    m_locked = true;
    return D3D_OK;
}

HRESULT CBackBufferSurface::UnlockRect()
{
    if (!m_locked)
        return D3DERR_INVALIDCALL;
    m_locked = false;
    return D3D_OK;
}

} // namespace d3d9gl
