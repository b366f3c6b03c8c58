// The sprite batcher: queues textured quads in call order and draws each run of one texture with a
// single indexed draw from buffers that are reused from batch to batch.
#include "d3dx9.h"

#include "device_child.h"
#include "sprite_device_state.h"
#include "sprite_vertex.h"

#include <algorithm>
#include <new>
#include <vector>

namespace {

using d3dx::SpriteDeviceState;
using d3dx::SpriteVertex;

constexpr FLOAT kHalfPixel = 0.5f;

constexpr DWORD kSupportedBeginFlags =
    D3DXSPRITE_ALPHABLEND | D3DXSPRITE_DONOTSAVESTATE | D3DXSPRITE_DONOTMODIFY_RENDERSTATE;

// Consecutive quads of one texture.
struct TextureRun {
    IDirect3DTexture9* texture; // one reference held while queued
    // Counted in quads, not vertices: a run with firstQuad 5 starts at m_vertices[20].
    size_t firstQuad;
    size_t quadCount;
};

// A batch runs from Begin to End. Begin saves and sets the device states, Draw turns each call
// into four finished vertices and extends or opens a run, and Flush draws the runs in order and
// empties the queue. End flushes once more and puts the states back. m_inBatch guards that order:
// Draw, Flush and End fail outside a batch, and Begin fails inside one.
class CSprite final : public CDeviceChild<ID3DXSprite, IID_ID3DXSprite> {
public:
    explicit CSprite(IDirect3DDevice9* device) : CDeviceChild(device)
    {
        D3DXMatrixIdentity(&m_transform);
        ReadDeviceLimits();
    }

    HRESULT STDMETHODCALLTYPE GetTransform(D3DXMATRIX* transform) override
    {
        if (!transform) {
            return D3DERR_INVALIDCALL;
        }
        *transform = m_transform;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE SetTransform(const D3DXMATRIX* transform) override
    {
        if (!transform) {
            return D3DERR_INVALIDCALL;
        }
        // Draw applies the transform as it queues, so a change here affects later quads only and
        // needs no Flush first.
        m_transform = *transform;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE Begin(DWORD flags) override;
    HRESULT STDMETHODCALLTYPE Draw(IDirect3DTexture9* texture, const RECT* sourceRect, const D3DXVECTOR3* center,
                                   const D3DXVECTOR3* position, D3DCOLOR color) override;
    HRESULT STDMETHODCALLTYPE Flush() override;
    HRESULT STDMETHODCALLTYPE End() override;

    // Abandons an open batch without drawing or writing states back. Both the queued textures and
    // the saved texture 0 are released, since a reference to a default-pool resource would make
    // the device's Reset fail. A new Begin is needed afterwards.
    HRESULT STDMETHODCALLTYPE OnLostDevice() override
    {
        if (m_inBatch) {
            DropQueue();
            m_savedState.Forget();
            m_inBatch = false;
        }
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE OnResetDevice() override
    {
        ReadDeviceLimits();
        return S_OK;
    }

private:
    // A sprite destroyed in mid-batch gives back its texture references but leaves the batch's
    // states set on the device.
    ~CSprite() override
    {
        DropQueue();
        m_savedState.Forget();
    }

    void ReadDeviceLimits();
    HRESULT TextureSize(IDirect3DTexture9* texture, UINT* width, UINT* height);
    HRESULT AppendQuad(IDirect3DTexture9* texture, const SpriteVertex (&corners)[4]);
    void EnsureIndices(size_t quadCount);
    HRESULT DrawRun(const TextureRun& run);
    void DropQueue();

    D3DXMATRIX m_transform;
    bool m_inBatch = false;
    SpriteDeviceState m_savedState;
    // Must be at least 1 before DrawRun is called, as it is the step of that loop.
    size_t m_maxQuadsPerDraw = 0;

    std::vector<SpriteVertex> m_vertices; // four per quad, in call order
    std::vector<UINT> m_indices;          // two triangles per quad, shared by every run
    std::vector<TextureRun> m_runs;

    IDirect3DTexture9* m_pSizedTexture = nullptr; // not held: compared only, while it is queued
    UINT m_sizedWidth = 0;
    UINT m_sizedHeight = 0;
};

// A draw's primitives and vertex indices stay within the device's limits.
void CSprite::ReadDeviceLimits()
{
    // Used when the caps cannot be read or give no tighter limit; four vertices for each of 2^28
    // quads still fit a 32-bit index.
    constexpr size_t kUnlimited = size_t(1) << 28;
    size_t quads = kUnlimited;
    D3DCAPS9 caps = {};
    if (SUCCEEDED(m_pDevice->GetDeviceCaps(&caps))) {
        // A limit too small for even one quad is ignored, here and below, so the result never
        // drops to 0 through these divisions.
        if (caps.MaxPrimitiveCount >= 2) {
            quads = std::min<size_t>(quads, caps.MaxPrimitiveCount / 2);
        }
        if (caps.MaxVertexIndex >= 3) {
            // The highest index is one less than the vertex count: 65535 allows 65536 vertices,
            // hence 16384 quads.
            quads = std::min<size_t>(quads, (size_t(caps.MaxVertexIndex) + 1) / 4);
        }
    }
    m_maxQuadsPerDraw = quads;
}

HRESULT STDMETHODCALLTYPE CSprite::Begin(DWORD flags)
{
    // Unknown flags are refused before the device is touched.
    if (m_inBatch || (flags & ~kSupportedBeginFlags)) {
        return D3DERR_INVALIDCALL;
    }
    if (!(flags & D3DXSPRITE_DONOTSAVESTATE)) {
        const HRESULT hr = m_savedState.Save(m_pDevice);
        if (FAILED(hr)) {
            m_savedState.Forget();
            return hr;
        }
    }
    const HRESULT hr = SpriteDeviceState::Apply(m_pDevice, flags);
    if (FAILED(hr)) {
        // Undoes whatever part of Apply succeeded. With D3DXSPRITE_DONOTSAVESTATE nothing was
        // saved, so this writes nothing and the states already set remain.
        m_savedState.Restore(m_pDevice);
        return hr;
    }
    m_inBatch = true;
    return S_OK;
}

HRESULT CSprite::TextureSize(IDirect3DTexture9* texture, UINT* width, UINT* height)
{
    // Repeated draws of one texture ask for its size once. The pointer is trusted only while
    // something is queued: a Draw that failed before queuing its texture may have left a pointer
    // that no reference keeps alive.
    if (texture != m_pSizedTexture || m_runs.empty()) {
        D3DSURFACE_DESC desc = {};
        const HRESULT hr = texture->GetLevelDesc(0, &desc);
        if (FAILED(hr)) {
            return hr;
        }
        m_pSizedTexture = texture;
        m_sizedWidth = desc.Width;
        m_sizedHeight = desc.Height;
    }
    *width = m_sizedWidth;
    *height = m_sizedHeight;
    return S_OK;
}

// The quad has the source rectangle's size; its corner at the source's top left is placed at
// position - centre, and every corner then goes through the current transform.
HRESULT STDMETHODCALLTYPE CSprite::Draw(IDirect3DTexture9* texture, const RECT* sourceRect,
                                        const D3DXVECTOR3* center, const D3DXVECTOR3* position, D3DCOLOR color)
{
    if (!m_inBatch || !texture) {
        return D3DERR_INVALIDCALL;
    }
    UINT textureWidth = 0;
    UINT textureHeight = 0;
    const HRESULT hr = TextureSize(texture, &textureWidth, &textureHeight);
    if (FAILED(hr)) {
        return hr;
    }
    // Both sizes are divisors for the texture coordinates below.
    if (textureWidth == 0 || textureHeight == 0) {
        return D3DERR_INVALIDCALL;
    }
    const RECT source = sourceRect ? *sourceRect
                                   : RECT{0, 0, static_cast<LONG>(textureWidth), static_cast<LONG>(textureHeight)};
    const D3DXVECTOR3 c = center ? *center : D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    const D3DXVECTOR3 p = position ? *position : D3DXVECTOR3(0.0f, 0.0f, 0.0f);

    // With an identity transform, source (32, 0, 64, 32) of a 128x64 texture, centre (16, 16) and
    // position (100, 50) give x 84 to 116, y 34 to 66, u 0.25 to 0.5 and v 0 to 0.5. The
    // half-pixel shift then puts the top left corner at (83.5, 33.5).
    const FLOAT x0 = p.x - c.x;
    const FLOAT y0 = p.y - c.y;
    const FLOAT z = p.z - c.z;
    const FLOAT x1 = x0 + static_cast<FLOAT>(source.right - source.left);
    const FLOAT y1 = y0 + static_cast<FLOAT>(source.bottom - source.top);
    const FLOAT u0 = static_cast<FLOAT>(source.left) / static_cast<FLOAT>(textureWidth);
    const FLOAT u1 = static_cast<FLOAT>(source.right) / static_cast<FLOAT>(textureWidth);
    const FLOAT v0 = static_cast<FLOAT>(source.top) / static_cast<FLOAT>(textureHeight);
    const FLOAT v1 = static_cast<FLOAT>(source.bottom) / static_cast<FLOAT>(textureHeight);

    // Direct3D 9 puts pixel centres on whole numbers and texel centres half a texel in: the quad
    // moves half a pixel up and left, so a sprite placed on whole pixels shows its texels exactly.
    const D3DXMATRIX& m = m_transform;
    // Row vector times matrix, leaving out the fourth column: rhw is fixed at 1, so a projective
    // transform gives no perspective.
    auto corner = [&](FLOAT x, FLOAT y, FLOAT u, FLOAT v) {
        return SpriteVertex{x * m._11 + y * m._21 + z * m._31 + m._41 - kHalfPixel,
                            x * m._12 + y * m._22 + z * m._32 + m._42 - kHalfPixel,
                            x * m._13 + y * m._23 + z * m._33 + m._43,
                            1.0f,
                            color,
                            u,
                            v};
    };
    // Top left, top right, bottom left, bottom right: EnsureIndices relies on this order.
    const SpriteVertex corners[4] = {corner(x0, y0, u0, v0), corner(x1, y0, u1, v0),
                                     corner(x0, y1, u0, v1), corner(x1, y1, u1, v1)};
    return AppendQuad(texture, corners);
}

HRESULT CSprite::AppendQuad(IDirect3DTexture9* texture, const SpriteVertex (&corners)[4])
{
    const size_t quad = m_vertices.size() / 4;
    try {
        // Only the last run can grow, so textures A, A, B, A make three runs; merging the A quads
        // would change which sprite covers which.
        if (m_runs.empty() || m_runs.back().texture != texture) {
            m_runs.push_back(TextureRun{texture, quad, 0});
            // Taken after push_back, so a failed allocation leaves no reference that DropQueue
            // would miss.
            texture->AddRef();
        }
        m_vertices.insert(m_vertices.end(), std::begin(corners), std::end(corners));
    } catch (const std::bad_alloc&) {
        // Stops the exception at the COM boundary. If the vertices failed after a run was opened,
        // that run stays with a count of 0, draws no quads and is released by DropQueue.
        return E_OUTOFMEMORY;
    }
    ++m_runs.back().quadCount;
    return S_OK;
}

// Quad q uses vertices 4q..4q+3 as the triangles (0, 1, 2) and (2, 1, 3).
void CSprite::EnsureIndices(size_t quadCount)
{
    // Continues after the quads already indexed, as the pattern depends only on q: quad 2 is
    // always 8, 9, 10, 10, 9, 11. The buffer grows to the largest draw so far and is never
    // cleared.
    for (size_t quad = m_indices.size() / 6; quad < quadCount; ++quad) {
        const UINT base = static_cast<UINT>(quad * 4);
        const UINT quadIndices[6] = {base, base + 1, base + 2, base + 2, base + 1, base + 3};
        m_indices.insert(m_indices.end(), std::begin(quadIndices), std::end(quadIndices));
    }
}

HRESULT CSprite::DrawRun(const TextureRun& run)
{
    HRESULT hr = m_pDevice->SetTexture(0, run.texture);
    // Splits a run that exceeds the limit: 2500 quads at 1000 per draw go out as 1000, 1000 and
    // 500, stopping at the first failure.
    for (size_t done = 0; SUCCEEDED(hr) && done < run.quadCount; done += m_maxQuadsPerDraw) {
        const size_t quads = std::min(m_maxQuadsPerDraw, run.quadCount - done);
        // The vertex pointer moves to the first quad of this piece, so indices start from 0 in
        // every draw and all runs can share one index buffer.
        hr = m_pDevice->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, static_cast<UINT>(quads * 4),
                                               static_cast<UINT>(quads * 2), m_indices.data(),
                                               D3DFMT_INDEX32, &m_vertices[(run.firstQuad + done) * 4],
                                               sizeof(SpriteVertex));
    }
    return hr;
}

HRESULT STDMETHODCALLTYPE CSprite::Flush()
{
    if (!m_inBatch) {
        return D3DERR_INVALIDCALL;
    }
    HRESULT result = S_OK;
    try {
        size_t longestRun = 0;
        for (const TextureRun& run : m_runs) {
            longestRun = std::max(longestRun, run.quadCount);
        }
        // No single draw needs more indices than the longest run or the per-draw limit, whichever
        // is smaller.
        EnsureIndices(std::min(longestRun, m_maxQuadsPerDraw));
    } catch (const std::bad_alloc&) {
        result = E_OUTOFMEMORY;
    }
    for (size_t i = 0; SUCCEEDED(result) && i < m_runs.size(); ++i) {
        result = DrawRun(m_runs[i]);
    }
    // Runs after a failure too: those quads are lost rather than drawn again by the next Flush,
    // and their texture references are released.
    DropQueue();
    return result;
}

HRESULT STDMETHODCALLTYPE CSprite::End()
{
    if (!m_inBatch) {
        return D3DERR_INVALIDCALL;
    }
    // Must come before Restore, because the queued quads need the batch's states, and before
    // m_inBatch is cleared, because Flush checks it.
    const HRESULT drawn = Flush();
    const HRESULT restored = m_savedState.Restore(m_pDevice);
    // The batch ends even if drawing or restoring failed, so Begin can be called again; a drawing
    // error takes precedence in the result.
    m_inBatch = false;
    return FAILED(drawn) ? drawn : restored;
}

// Empties the queue but keeps the buffers' capacity, so a steady frame allocates nothing.
void CSprite::DropQueue()
{
    for (const TextureRun& run : m_runs) {
        run.texture->Release();
    }
    m_runs.clear();
    m_vertices.clear();
    // The references are gone, so another texture could later be created at the same address and
    // match the old size.
    m_pSizedTexture = nullptr;
}

} // namespace

HRESULT D3DXCreateSprite(IDirect3DDevice9* device, ID3DXSprite** sprite)
{
    if (!sprite) {
        return D3DERR_INVALIDCALL;
    }
    *sprite = nullptr;
    // The output is already null here, so a caller that passed a valid pointer finds null after
    // any failure.
    if (!device) {
        return D3DERR_INVALIDCALL;
    }
    *sprite = new (std::nothrow) CSprite(device);
    return *sprite ? S_OK : E_OUTOFMEMORY;
}
