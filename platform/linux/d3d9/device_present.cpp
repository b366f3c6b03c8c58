// Presenting the back buffer and handing it out as a surface.
#include "d3d9/device.h"

#include "d3d9/back_buffer_surface.h"
#include "d3d9/present_statistics.h"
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
    // A frame drawn in the window before it changed its size is kept and shown scaled.
    if (m_backBuffer.InWindow() && WindowSizeChanged() && !m_backBuffer.MoveToWindow(false, true))
        return D3DERR_OUTOFVIDEOMEMORY;
    // What went through shared memory leaves the back buffer where it is, in a framebuffer of its
    // own: asking the window's size again would only wait for the server to take in the picture
    // just sent, which it can do while the next frame is drawn. The next present asks.
    const HRESULT presented = ShowDamage() ? D3D_OK : SwapWholeBackBuffer();
    m_pacer.WaitForPeriodEnd();
    return presented;
}

HRESULT CDevice::SwapWholeBackBuffer()
{
    const bool inWindow = m_backBuffer.InWindow();
    if (!inWindow)
        ShowScaled();
    const bool swapped = m_context->SwapBuffers();
    CountPresentedPixels(static_cast<uint64_t>(m_presentedWidth) * static_cast<uint64_t>(m_presentedHeight));
    m_damage.ForgetScreen();
    if (inWindow)
        m_damage.ForgetPicture(); // a swap need not keep the window's buffers
    const HRESULT placed = PlaceBackBuffer(true);
    if (FAILED(placed))
        return placed;
    return swapped ? D3D_OK : D3DERR_DRIVERINTERNALERROR;
}

// The driver gives the window's buffers the window's size when they are first used after a swap. A
// one-pixel read uses them right away, so that they keep the size just taken until the next swap
// even when the window changes its size in between, and the frame drawn in them survives that.
void CDevice::BindWindowBuffers()
{
    uint8_t pixel[4];
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadPixels(0, 0, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, pixel);
}

bool CDevice::WindowSizeChanged() const
{
    int width = 0, height = 0;
    m_context->SurfaceSize(&width, &height);
    return width != m_presentedWidth || height != m_presentedHeight;
}

bool CDevice::TakeWindowSize()
{
    int width = 0, height = 0;
    m_context->SurfaceSize(&width, &height);
    if (width == m_presentedWidth && height == m_presentedHeight)
        return false;
    m_presentedWidth = width;
    m_presentedHeight = height;
    UpdateScaledPicture(width, height);
    return true;
}

void CDevice::ShowScaled()
{
    // Some drivers (Mesa's software rasteriser) resize the window's buffers only after a swap:
    // repeat the last frame once so that this one is drawn at the window's new size.
    if (TakeWindowSize())
        m_context->SwapBuffers();
    PresentScaled(m_backBuffer.Framebuffer(), static_cast<int>(m_backBuffer.Width()),
                  static_cast<int>(m_backBuffer.Height()), m_presentedWidth, m_presentedHeight);
}

bool CDevice::WindowHoldsBackBuffer() const
{
    const BufferSizes& window = m_context->WindowBuffers();
    const D3DFORMAT format = m_backBuffer.Format(), depth = m_backBuffer.DepthFormat();
    // X8R8G8B8 needs a window without alpha, where destination alpha reads as 1.
    const bool eightBits = window.red == 8 && window.green == 8 && window.blue == 8;
    const bool color = eightBits && ((format == D3DFMT_X8R8G8B8 && window.alpha == 0) ||
                                     (format == D3DFMT_A8R8G8B8 && window.alpha == 8));
    const bool depthStencil = !m_backBuffer.HasDepth() || (depth == D3DFMT_D24S8 && window.depth == 24 && window.stencil == 8) ||
                              (depth == D3DFMT_D24X8 && window.depth == 24) || (depth == D3DFMT_D16 && window.depth == 16);
    const bool sameSize = m_presentedWidth == static_cast<int>(m_backBuffer.Width()) &&
                          m_presentedHeight == static_cast<int>(m_backBuffer.Height());
    // A swap that keeps the window's buffers keeps the back buffer as the copy swap effect does; one
    // that does not is only for the discarding swap effect.
    const bool swapEffect = m_parameters.SwapEffect == D3DSWAPEFFECT_DISCARD ||
                            (m_parameters.SwapEffect == D3DSWAPEFFECT_COPY && m_context->PreservesBuffers());
    return m_context->HasWindow() && !ShowsThroughSharedMemory() && swapEffect && color && depthStencil && sameSize;
}

HRESULT CDevice::PlaceBackBuffer(bool keepPicture)
{
    TakeWindowSize();
    const bool placed = m_backBuffer.MoveToWindow(WindowHoldsBackBuffer(), keepPicture);
    glBindFramebuffer(GL_FRAMEBUFFER, m_backBuffer.Framebuffer());
    if (m_backBuffer.InWindow())
        BindWindowBuffers();
    m_renderStatesDirty = true;
    m_rectsDirty = true;
    return placed ? D3D_OK : D3DERR_OUTOFVIDEOMEMORY;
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
