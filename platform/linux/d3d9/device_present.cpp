// Presenting the back buffer and handing it out as a surface.
#include "d3d9/device.h"

#include "d3d9/back_buffer_surface.h"
#include "d3d9/presenter.h"

namespace d3d9gl {

HRESULT CDevice::Present(const RECT* sourceRect, const RECT* destRect, HWND destWindowOverride, const void* dirtyRegion)
{
    // The whole back buffer goes to the device window: no partial presents, no other window.
    if (sourceRect || destRect || dirtyRegion || (destWindowOverride && destWindowOverride != m_window))
        return D3DERR_INVALIDCALL;
    if (m_fullScreen && m_fullScreen->LayoutChanged())
        return D3DERR_DEVICELOST;
    if (!MakeCurrent())
        return D3DERR_DRIVERINTERNALERROR;
    if (!m_context->HasWindow()) {
        glFlush();
        return D3D_OK;
    }
    int width = 0, height = 0;
    m_context->SurfaceSize(&width, &height);
    if (width != m_presentedWidth || height != m_presentedHeight) {
        // Some drivers (Mesa's software rasteriser) resize the window's buffers only after a swap:
        // repeat the last frame once so that this one is drawn at the window's new size.
        m_context->SwapBuffers();
        m_presentedWidth = width;
        m_presentedHeight = height;
        UpdateScaledPicture(width, height);
    }
    ClearWindowFramebuffer();
    BlitAspectFit(m_backBuffer.Framebuffer(), static_cast<int>(m_backBuffer.Width()),
                  static_cast<int>(m_backBuffer.Height()), width, height);
    m_renderStatesDirty = true;
    m_rectsDirty = true;
    const bool swapped = m_context->SwapBuffers();
    glBindFramebuffer(GL_FRAMEBUFFER, m_backBuffer.Framebuffer());
    m_pacer.WaitForPeriodEnd();
    return swapped ? D3D_OK : D3DERR_DRIVERINTERNALERROR;
}

HRESULT CDevice::GetBackBuffer(UINT swapChain, UINT backBuffer, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface)
{
    if (!surface)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    if (swapChain != 0 || backBuffer != 0 || type != D3DBACKBUFFER_TYPE_MONO)
        return D3DERR_INVALIDCALL;
    *surface = new CBackBufferSurface(*this);
    return D3D_OK;
}

} // namespace d3d9gl
