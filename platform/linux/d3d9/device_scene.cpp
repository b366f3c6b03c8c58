// Scenes, clearing, the viewport and the scissor rectangle.
#include "d3d9/device.h"

#include <algorithm>

namespace d3d9gl {

namespace {

constexpr DWORD kClearFlags = D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL;

// Right and bottom edges are exclusive. Rectangles that miss each other, or merely touch, come
// back as 0, 0, 0, 0 instead of with crossed edges, so a width or height taken from the result
// cannot be negative. {0, 0, 100, 100} with {50, 60, 200, 80} gives {50, 60, 100, 80}.
RECT Intersect(const RECT& a, const RECT& b)
{
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    if (r.right <= r.left || r.bottom <= r.top)
        return RECT{0, 0, 0, 0};
    return r;
}

bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// The shift picks a byte of the packed colour: 24 for alpha, 16 for red, 8 for green, 0 for blue.
// A byte of 0x80 becomes 128 / 255, about 0.502.
float Channel(D3DCOLOR color, int shift) { return static_cast<float>((color >> shift) & 0xffu) / 255.0f; }

} // namespace

HRESULT CDevice::BeginScene()
{
    // BeginScene and EndScene have to alternate; a call out of turn fails and leaves the flag as
    // it was.
    if (m_inScene)
        return D3DERR_INVALIDCALL;
    m_inScene = true;
    return D3D_OK;
}

HRESULT CDevice::EndScene()
{
    if (!m_inScene)
        return D3DERR_INVALIDCALL;
    m_inScene = false;
    return D3D_OK;
}

// Works in Direct3D's coordinates, with row 0 at the top. A null rect leaves the viewport, cut by
// the scissor rectangle while that test is on.
RECT CDevice::ClearRegion(const D3DRECT* rect) const
{
    RECT region{static_cast<LONG>(m_viewport.X), static_cast<LONG>(m_viewport.Y),
                static_cast<LONG>(m_viewport.X + m_viewport.Width), static_cast<LONG>(m_viewport.Y + m_viewport.Height)};
    if (m_renderStates.Get(D3DRS_SCISSORTESTENABLE))
        region = Intersect(region, m_scissorRect);
    if (rect)
        region = Intersect(region, RECT{rect->x1, rect->y1, rect->x2, rect->y2});
    return region;
}

void CDevice::ScissorToRect(const RECT& rect) const
{
    // GL counts rows from the bottom, so the rectangle's bottom edge becomes GL's y: in a buffer
    // 600 high, top 100 and bottom 250 give y 350 and height 150. Clamping comes first because
    // glScissor rejects negative sizes.
    const RECT clamped = Intersect(rect, m_backBuffer.Whole());
    glScissor(clamped.left, static_cast<GLint>(m_backBuffer.Height()) - clamped.bottom, clamped.right - clamped.left,
              clamped.bottom - clamped.top);
}

HRESULT CDevice::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil)
{
    // The depth range is tested in the positive and then negated, so a NaN is refused too.
    if ((count > 0 && !rects) || flags == 0 || (flags & ~kClearFlags) != 0 || !(z >= 0.0f && z <= 1.0f))
        return D3DERR_INVALIDCALL;
    if (!MakeCurrent())
        return D3DERR_DRIVERINTERNALERROR;
    GLbitfield mask = 0;
    if (flags & D3DCLEAR_TARGET)
        mask |= GL_COLOR_BUFFER_BIT;
    if ((flags & D3DCLEAR_ZBUFFER) && m_backBuffer.HasDepth())
        mask |= GL_DEPTH_BUFFER_BIT;
    if ((flags & D3DCLEAR_STENCIL) && m_backBuffer.HasStencil())
        mask |= GL_STENCIL_BUFFER_BIT;
    // Asking just for depth or stencil that the back buffer lacks succeeds and does nothing.
    if (mask == 0)
        return D3D_OK;
    // Without an alpha channel alpha stays 1, whatever the colour says.
    if (!m_backBuffer.HasAlpha())
        color |= 0xff000000u;
    glBindFramebuffer(GL_FRAMEBUFFER, m_backBuffer.Framebuffer());
    // A clear writes every channel whatever the write masks of drawing say.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xffffffffu);
    glClearColor(Channel(color, 16), Channel(color, 8), Channel(color, 0), Channel(color, 24));
    glClearDepth(z);
    glClearStencil(static_cast<GLint>(stencil));
    // glClear obeys the scissor test, which is what confines each clear to its region.
    glEnable(GL_SCISSOR_TEST);
    if (!ClearWholeColourBuffer(count, rects, mask, color)) {
        // With no rectangles the loop still runs once, with a null one.
        for (DWORD i = 0; i < (count > 0 ? count : 1); ++i) {
            const RECT region = ClearRegion(count > 0 ? &rects[i] : nullptr);
            if (IsEmpty(region))
                continue;
            ScissorToRect(region);
            glClear(mask);
            if (mask & GL_COLOR_BUFFER_BIT)
                m_damage.MarkWritten(region);
        }
    }
    // The masks and the scissor set above no longer match the tracked state, so both flags ask for
    // it to be put into GL again.
    m_renderStatesDirty = true;
    m_rectsDirty = true;
    return D3D_OK;
}

HRESULT CDevice::SetViewport(const D3DVIEWPORT9* viewport)
{
    // The sums are made in 64 bits: X 0xffffffff with Width 2 would wrap to 1 in 32 bits and pass.
    // The negated comparisons refuse NaN depths. MinZ may be greater than MaxZ.
    if (!viewport || viewport->Width == 0 || viewport->Height == 0 ||
        uint64_t{viewport->X} + viewport->Width > m_backBuffer.Width() ||
        uint64_t{viewport->Y} + viewport->Height > m_backBuffer.Height() || !(viewport->MinZ >= 0.0f) ||
        !(viewport->MinZ <= 1.0f) || !(viewport->MaxZ >= 0.0f) || !(viewport->MaxZ <= 1.0f))
        return D3DERR_INVALIDCALL;
    m_viewport = *viewport;
    m_rectsDirty = true;
    return D3D_OK;
}

HRESULT CDevice::GetViewport(D3DVIEWPORT9* viewport)
{
    if (!viewport)
        return D3DERR_INVALIDCALL;
    *viewport = m_viewport;
    return D3D_OK;
}

HRESULT CDevice::SetScissorRect(const RECT* rect)
{
    // An empty rectangle is accepted, and so is one reaching past the back buffer.
    if (!rect || rect->left < 0 || rect->top < 0 || rect->right < rect->left || rect->bottom < rect->top)
        return D3DERR_INVALIDCALL;
    m_scissorRect = *rect;
    m_rectsDirty = true;
    return D3D_OK;
}

HRESULT CDevice::GetScissorRect(RECT* rect)
{
    if (!rect)
        return D3DERR_INVALIDCALL;
    *rect = m_scissorRect;
    return D3D_OK;
}

} // namespace d3d9gl
