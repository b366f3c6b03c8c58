// Presenting only what changed: the back buffer in a framebuffer of its own, its changed bands sent
// to the window through shared memory (see image_presenter.h and damage_tracker.h).
#include "d3d9/device.h"

#include "d3d9/fvf_layout.h"

#include <iterator>

namespace d3d9gl {

bool CDevice::ShowsThroughSharedMemory() const
{
    // Formats whose pixels GL reads back as they are, 8 bits a channel.
    const D3DFORMAT format = m_backBuffer.Format();
    return m_imagePresenter && (format == D3DFMT_X8R8G8B8 || format == D3DFMT_A8R8G8B8);
}

bool CDevice::ShowDamage()
{
    if (!ShowsThroughSharedMemory() || m_backBuffer.InWindow())
        return false;
    int width = 0, height = 0;
    m_context->SurfaceSize(&width, &height);
    if (width != static_cast<int>(m_backBuffer.Width()) || height != static_cast<int>(m_backBuffer.Height()))
        return false;
    if (m_imagePresenter->TakeExposure())
        m_damage.ForgetScreen();
    return m_imagePresenter->Show(m_backBuffer.Framebuffer(), width, height, m_damage.TakeDamage());
}

bool CDevice::ClearWholeColourBuffer(DWORD count, const D3DRECT* rects, GLbitfield mask, D3DCOLOR color)
{
    const RECT whole = m_backBuffer.Whole();
    bool covered = false;
    for (DWORD i = 0; i < (count > 0 ? count : 1) && !covered; ++i) {
        const RECT region = ClearRegion(count > 0 ? &rects[i] : nullptr);
        covered = region.left == whole.left && region.top == whole.top && region.right == whole.right &&
                  region.bottom == whole.bottom;
    }
    if (!covered || !(mask & GL_COLOR_BUFFER_BIT))
        return false;
    const std::vector<RECT>& stale = m_damage.ClearWhole(color);
    if (mask != GL_COLOR_BUFFER_BIT) {
        // Depth and stencil are not tracked: those are cleared whole.
        ScissorToRect(whole);
        glClear(mask);
        return true;
    }
    FillRects(stale, color);
    return true;
}

// Many small scissored clears cost the driver far more than one draw of as many quads: the quads
// cover whole pixels (edges on pixel boundaries) with the exact colour, as a clear writes it.
void CDevice::FillRects(const std::vector<RECT>& rects, D3DCOLOR color)
{
    if (rects.empty())
        return;
    const RECT whole = m_backBuffer.Whole();
    long long area = 0;
    for (const RECT& rect : rects)
        area += static_cast<long long>(rect.right - rect.left) * (rect.bottom - rect.top);
    // Past a quarter of the buffer one whole clear is cheaper (the rest has the colour already).
    if (area * 4 >= static_cast<long long>(whole.right) * whole.bottom) {
        ScissorToRect(whole);
        glClear(GL_COLOR_BUFFER_BIT);
        return;
    }
    m_fillVertices.clear();
    for (const RECT& rect : rects) {
        // D3D puts pixel centres on whole numbers: a pixel's edges lie half a pixel off them.
        const float left = static_cast<float>(rect.left) - 0.5f, right = static_cast<float>(rect.right) - 0.5f;
        const float top = static_cast<float>(rect.top) - 0.5f, bottom = static_cast<float>(rect.bottom) - 0.5f;
        const FillVertex corners[] = {{left, top, 0.5f, 1.0f, color},     {right, top, 0.5f, 1.0f, color},
                                      {left, bottom, 0.5f, 1.0f, color},  {right, top, 0.5f, 1.0f, color},
                                      {right, bottom, 0.5f, 1.0f, color}, {left, bottom, 0.5f, 1.0f, color}};
        m_fillVertices.insert(m_fillVertices.end(), std::begin(corners), std::end(corners));
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_CULL_FACE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glViewport(0, 0, static_cast<GLsizei>(whole.right), static_cast<GLsizei>(whole.bottom));
    const D3DVIEWPORT9 viewport{0, 0, m_backBuffer.Width(), m_backBuffer.Height(), 0.0f, 1.0f};
    m_program.Use(viewport, nullptr, false, D3DCMP_ALWAYS, 0);
    FvfLayout layout;
    LayoutOfFvf(D3DFVF_XYZRHW | D3DFVF_DIFFUSE, &layout);
    m_stream.SetVertices(m_fillVertices.data(), static_cast<UINT>(m_fillVertices.size()), sizeof(FillVertex), layout);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(m_fillVertices.size()));
}

} // namespace d3d9gl
