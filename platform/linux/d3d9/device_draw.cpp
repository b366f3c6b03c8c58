// Drawing pretransformed vertices from user memory: one GL draw call per D3D draw.
#include "d3d9/device.h"

#include "d3d9/draw_bounds.h"
#include "d3d9/draw_statistics.h"
#include "d3d9/gl_render_states.h"
#include "d3d9/texture.h"

namespace d3d9gl {

namespace {

// Checks that every index lies in the range of vertexCount vertices starting at lowest. With
// lowest 4 and vertexCount 3, indices 4 to 6 pass, while 7 fails because 7 - 4 is not below 3.
// Subtracting avoids the sum lowest + vertexCount, which could overflow. A count of zero passes.
template <typename Index>
bool IndicesWithin(const void* indices, UINT count, UINT lowest, UINT vertexCount)
{
    const Index* index = static_cast<const Index*>(indices);
    for (UINT i = 0; i < count; ++i)
        if (index[i] < lowest || index[i] - lowest >= vertexCount)
            return false;
    return true;
}

} // namespace

// The layout is worked out here only to reject a bad code early; just the code is kept, and each
// draw derives the layout again. Zero is stored without that check.
HRESULT CDevice::SetFVF(DWORD fvf)
{
    FvfLayout layout;
    if (fvf != 0 && !LayoutOfFvf(fvf, &layout))
        return D3DERR_INVALIDCALL;
    m_fvf = fvf;
    return D3D_OK;
}

HRESULT CDevice::GetFVF(DWORD* fvf)
{
    if (!fvf)
        return D3DERR_INVALIDCALL;
    *fvf = m_fvf;
    return D3D_OK;
}

// Expects the context to be current, so both draws call MakeCurrent first. States guarded by a
// dirty flag reach GL only after a change; the framebuffer, texture and program are set for every
// draw.
void CDevice::PrepareDraw()
{
    glBindFramebuffer(GL_FRAMEBUFFER, m_backBuffer.Framebuffer());
    if (m_renderStatesDirty) {
        ApplyRenderStates(m_renderStates, m_backBuffer.HasDepth(), m_backBuffer.HasAlpha());
        m_renderStatesDirty = false;
    }
    if (m_samplerStatesDirty) {
        ApplySamplerStates(m_samplerStates, m_sampler);
        m_samplerStatesDirty = false;
    }
    if (m_rectsDirty) {
        // GL places a viewport by its bottom edge, counted up from the buffer's bottom. In a
        // buffer 600 high, Y 100 and Height 200 give 600 - 300 = 300.
        glViewport(static_cast<GLint>(m_viewport.X),
                   static_cast<GLint>(m_backBuffer.Height()) - static_cast<GLint>(m_viewport.Y + m_viewport.Height),
                   static_cast<GLsizei>(m_viewport.Width), static_cast<GLsizei>(m_viewport.Height));
        ScissorToRect(m_scissorRect);
        m_rectsDirty = false;
    }
    glBindTexture(GL_TEXTURE_2D, m_pTexture ? m_pTexture->Name() : 0);
    m_program.Use(m_viewport, m_pTexture ? &m_stageStates : nullptr,
                  m_renderStates.Get(D3DRS_ALPHATESTENABLE) != FALSE, m_renderStates.Get(D3DRS_ALPHAFUNC),
                  m_renderStates.Get(D3DRS_ALPHAREF));
}

HRESULT CDevice::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices, UINT stride)
{
    FvfLayout layout;
    GLenum mode = 0;
    UINT vertexCount = 0;
    // A stride larger than the layout is fine, a smaller one would make vertices overlap. These
    // checks also apply to a draw of zero primitives.
    if (!vertices || !LayoutOfFvf(m_fvf, &layout) || stride < layout.size ||
        !PrimitiveTopology(type, primitiveCount, &mode, &vertexCount))
        return D3DERR_INVALIDCALL;
    if (primitiveCount == 0)
        return D3D_OK;
    if (!MakeCurrent())
        return D3DERR_DRIVERINTERNALERROR;
    PrepareDraw();
    m_stream.SetVertices(vertices, vertexCount, stride, layout);
    glDrawArrays(mode, 0, static_cast<GLsizei>(vertexCount));
    CountGlDrawCall();
    // Tells the damage tracker what this draw may have changed, limited to the region a draw can
    // touch; ShowDamage and whole-buffer clears depend on that record.
    MarkDrawn(m_damage, ClearRegion(nullptr), mode,
              DrawnVertices{static_cast<const uint8_t*>(vertices), stride, nullptr, false, vertexCount});
    return D3D_OK;
}

HRESULT CDevice::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minVertexIndex, UINT vertexCount,
                                        UINT primitiveCount, const void* indices, D3DFORMAT indexFormat,
                                        const void* vertices, UINT stride)
{
    FvfLayout layout;
    GLenum mode = 0;
    UINT indexCount = 0;
    if (!vertices || !indices || !LayoutOfFvf(m_fvf, &layout) || stride < layout.size || vertexCount == 0 ||
        (indexFormat != D3DFMT_INDEX16 && indexFormat != D3DFMT_INDEX32) ||
        !PrimitiveTopology(type, primitiveCount, &mode, &indexCount))
        return D3DERR_INVALIDCALL;
    const bool wide = indexFormat == D3DFMT_INDEX32;
    // An index outside the given vertices would make GL read memory we never uploaded.
    const bool inRange = wide ? IndicesWithin<uint32_t>(indices, indexCount, minVertexIndex, vertexCount)
                              : IndicesWithin<uint16_t>(indices, indexCount, minVertexIndex, vertexCount);
    if (!inRange)
        return D3DERR_INVALIDCALL;
    if (primitiveCount == 0)
        return D3D_OK;
    if (!MakeCurrent())
        return D3DERR_DRIVERINTERNALERROR;
    PrepareDraw();
    // Only the vertices from minVertexIndex on are uploaded. With minVertexIndex 100 and stride 20
    // the upload starts at byte 2000, and the base vertex of -100 below makes index 102 read
    // uploaded vertex 2, so the indices need no rewriting.
    const uint8_t* first = static_cast<const uint8_t*>(vertices) + static_cast<size_t>(minVertexIndex) * stride;
    m_stream.SetVertices(first, vertexCount, stride, layout);
    const GLintptr offset = m_stream.SetIndices(indices, static_cast<size_t>(indexCount) * (wide ? 4 : 2));
    glDrawElementsBaseVertex(mode, static_cast<GLsizei>(indexCount), wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                             reinterpret_cast<const void*>(offset), -static_cast<GLint>(minVertexIndex));
    CountGlDrawCall();
    // The tracker gets the caller's original vertex pointer, not first, because the indices still
    // count from vertex 0.
    MarkDrawn(m_damage, ClearRegion(nullptr), mode,
              DrawnVertices{static_cast<const uint8_t*>(vertices), stride, indices, wide, indexCount});
    return D3D_OK;
}

} // namespace d3d9gl
