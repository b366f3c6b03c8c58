/*
 * Stands in for a Direct3D 9 device, either in front of a real one or alone. Device calls hand the
 * plan a lambda through Answer: the call is counted, a planned fault returns at once, and
 * otherwise the lambda forwards to the real device or, without one, gives a simple answer. Render
 * states are also recorded on the way, for tests to read back. A standalone device creates memory
 * textures, whose single level can be locked and written.
 */
#include "recording_device.h"

namespace testsupport {

// Widening to size_t before multiplying keeps the product from wrapping at 32 bits where size_t is
// 64 bits wide: 65536 x 65536 would otherwise come to 0.
CMemoryTexture::CMemoryTexture(UINT width, UINT height, bool destroyedByLastRelease)
    : m_destroyedByLastRelease(destroyedByLastRelease), m_width(width), m_height(height),
      m_texels(size_t(width) * height)
{
}

void CMemoryTexture::OnFinalRelease()
{
    // CreateTexture passes true, so its textures go with their last reference. With false the
    // object outlives it and belongs to whoever made it, which allows one that was not made with
    // new.
    if (m_destroyedByLastRelease)
        delete this;
}

HRESULT CMemoryTexture::GetDevice(IDirect3DDevice9**) { return D3DERR_INVALIDCALL; }

HRESULT CMemoryTexture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc)
{
    if (level != 0 || !desc)
        return D3DERR_INVALIDCALL;
    *desc = D3DSURFACE_DESC{};
    // Fixed values, whatever CreateTexture was asked for: one level of four-byte texels, matching
    // the pitch LockRect reports.
    desc->Format = D3DFMT_A8R8G8B8;
    desc->Type = D3DRTYPE_TEXTURE;
    desc->Pool = D3DPOOL_MANAGED;
    desc->MultiSampleType = D3DMULTISAMPLE_NONE;
    desc->Width = m_width;
    desc->Height = m_height;
    return S_OK;
}

HRESULT CMemoryTexture::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD)
{
    if (level != 0 || !locked)
        return D3DERR_INVALIDCALL;
    // The offset counts texels, not bytes. In a texture 64 wide, a rect at left 3, top 2 starts at
    // 2 * 64 + 3 = 131, while the pitch stays that of the full row, 256 bytes. Only the rect's top
    // left corner is used, and it must lie inside the texture.
    const size_t offset = rect ? size_t(rect->top) * m_width + size_t(rect->left) : 0;
    locked->Pitch = INT(m_width * 4);
    locked->pBits = m_texels.data() + offset;
    return S_OK;
}

// LockRect hands out the texel memory itself, so nothing is copied back here, and no lock is
// tracked.
HRESULT CMemoryTexture::UnlockRect(UINT level) { return level == 0 ? S_OK : D3DERR_INVALIDCALL; }

#ifdef _WIN32
// The Windows interface declares these as pure virtual, so they need a body for the class to be
// instantiated; none of them is supported.
HRESULT CMemoryTexture::SetPrivateData(REFGUID, const void*, DWORD, DWORD) { return D3DERR_INVALIDCALL; }
HRESULT CMemoryTexture::GetPrivateData(REFGUID, void*, DWORD*) { return D3DERR_INVALIDCALL; }
HRESULT CMemoryTexture::FreePrivateData(REFGUID) { return D3DERR_INVALIDCALL; }
HRESULT CMemoryTexture::SetAutoGenFilterType(D3DTEXTUREFILTERTYPE) { return D3DERR_INVALIDCALL; }
HRESULT CMemoryTexture::GetSurfaceLevel(UINT, IDirect3DSurface9**) { return D3DERR_INVALIDCALL; }
HRESULT CMemoryTexture::AddDirtyRect(const RECT*) { return D3DERR_INVALIDCALL; }
#endif

CRecordingDevice::CRecordingDevice() : m_plan(m_ownPlan) {}

CRecordingDevice::CRecordingDevice(IDirect3DDevice9* real, D3DFaultPlan& plan) : m_pReal(real), m_plan(plan) {}

CRecordingDevice::~CRecordingDevice()
{
    if (m_pReal)
        m_pReal->Release();
}

void CRecordingDevice::OnFinalRelease()
{
    // A decorating device must therefore be made with new. A standalone one stays alive after its
    // last release, so a test can still read what it recorded.
    if (m_pReal)
        delete this;
}

std::optional<DWORD> CRecordingDevice::RenderState(D3DRENDERSTATETYPE state) const
{
    return state < m_renderStates.size() ? m_renderStates[state] : std::nullopt;
}

void CRecordingDevice::ForgetRenderStates()
{
    // Clears only the record: a real device keeps its states, and the plan keeps its counts.
    m_renderStateCalls.clear();
    m_renderStates.fill(std::nullopt);
}

HRESULT CRecordingDevice::TestCooperativeLevel()
{
    return m_plan.Answer(D3DCall::TestCooperativeLevel,
                         [&] { return m_pReal ? m_pReal->TestCooperativeLevel() : S_OK; });
}

HRESULT CRecordingDevice::GetDeviceCaps(D3DCAPS9* caps)
{
    return m_plan.Answer(D3DCall::DeviceGetDeviceCaps, [&] {
        if (m_pReal)
            return m_pReal->GetDeviceCaps(caps);
        *caps = D3DCAPS9{};
        // All other capabilities stay zero. Code that splits draws by these limits sees 1048575
        // primitives and a highest vertex index of 16777215.
        caps->MaxPrimitiveCount = 0xFFFFF;
        caps->MaxVertexIndex = 0xFFFFFF;
        return S_OK;
    });
}

HRESULT CRecordingDevice::GetDisplayMode(UINT swapChain, D3DDISPLAYMODE* mode)
{
    // A standalone device has no display mode to fill in, so it fails where the setters would
    // succeed.
    return m_plan.Answer(D3DCall::GetDisplayMode,
                         [&] { return m_pReal ? m_pReal->GetDisplayMode(swapChain, mode) : D3DERR_INVALIDCALL; });
}

HRESULT CRecordingDevice::Reset(D3DPRESENT_PARAMETERS* parameters)
{
    return m_plan.Answer(D3DCall::Reset, [&] { return m_pReal ? m_pReal->Reset(parameters) : S_OK; });
}

#ifdef _WIN32
HRESULT CRecordingDevice::Present(const RECT* sourceRect, const RECT* destRect, HWND destWindowOverride,
                                  const RGNDATA* dirtyRegion)
#else
HRESULT CRecordingDevice::Present(const RECT* sourceRect, const RECT* destRect, HWND destWindowOverride,
                                  const void* dirtyRegion)
#endif
{
    return m_plan.Answer(D3DCall::Present, [&] {
        return m_pReal ? m_pReal->Present(sourceRect, destRect, destWindowOverride, dirtyRegion) : S_OK;
    });
}

HRESULT CRecordingDevice::GetBackBuffer(UINT swapChain, UINT backBuffer, D3DBACKBUFFER_TYPE type,
                                        IDirect3DSurface9** surface)
{
    return m_plan.Answer(D3DCall::GetBackBuffer, [&] {
        return m_pReal ? m_pReal->GetBackBuffer(swapChain, backBuffer, type, surface) : D3DERR_INVALIDCALL;
    });
}

HRESULT CRecordingDevice::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                        D3DPOOL pool, IDirect3DTexture9** texture, HANDLE* sharedHandle)
{
    // Without a real device only the size is used. A planned failure leaves *texture untouched.
    return m_plan.Answer(D3DCall::CreateTexture, [&] {
        if (m_pReal)
            return m_pReal->CreateTexture(width, height, levels, usage, format, pool, texture, sharedHandle);
        *texture = new CMemoryTexture(width, height, true);
        return S_OK;
    });
}

HRESULT CRecordingDevice::BeginScene()
{
    return m_plan.Answer(D3DCall::BeginScene, [&] { return m_pReal ? m_pReal->BeginScene() : S_OK; });
}

HRESULT CRecordingDevice::EndScene()
{
    return m_plan.Answer(D3DCall::EndScene, [&] { return m_pReal ? m_pReal->EndScene() : S_OK; });
}

HRESULT CRecordingDevice::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil)
{
    return m_plan.Answer(D3DCall::Clear,
                         [&] { return m_pReal ? m_pReal->Clear(count, rects, flags, color, z, stencil) : S_OK; });
}

HRESULT CRecordingDevice::SetViewport(const D3DVIEWPORT9* viewport)
{
    return m_plan.Answer(D3DCall::SetViewport, [&] { return m_pReal ? m_pReal->SetViewport(viewport) : S_OK; });
}

HRESULT CRecordingDevice::GetViewport(D3DVIEWPORT9* viewport)
{
    return m_plan.Answer(D3DCall::GetViewport, [&] { return m_pReal ? m_pReal->GetViewport(viewport) : S_OK; });
}

HRESULT CRecordingDevice::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    // Logged before the plan decides, so a call that fails is in the list too, whereas
    // m_renderStates changes only on success. After a planned failure the list has one more entry
    // and RenderState still gives the old value.
    m_renderStateCalls.push_back({state, value});
    return m_plan.Answer(D3DCall::SetRenderState, [&] {
        const HRESULT status = m_pReal ? m_pReal->SetRenderState(state, value) : S_OK;
        if (SUCCEEDED(status) && state < m_renderStates.size())
            m_renderStates[state] = value;
        return status;
    });
}

HRESULT CRecordingDevice::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value)
{
    return m_plan.Answer(D3DCall::GetRenderState, [&] {
        // A real device answers for itself; a standalone one reads the record and gives 0 for a
        // state never set, not Direct3D's default.
        if (m_pReal)
            return m_pReal->GetRenderState(state, value);
        *value = RenderState(state).value_or(0);
        return S_OK;
    });
}

HRESULT CRecordingDevice::SetTexture(DWORD stage, IDirect3DBaseTexture9* texture)
{
    return m_plan.Answer(D3DCall::SetTexture, [&] { return m_pReal ? m_pReal->SetTexture(stage, texture) : S_OK; });
}

HRESULT CRecordingDevice::GetTexture(DWORD stage, IDirect3DBaseTexture9** texture)
{
    return m_plan.Answer(D3DCall::GetTexture, [&] {
        // SetTexture remembers nothing without a real device, so null is the answer even after a
        // texture was set, and there is no reference to release.
        if (m_pReal)
            return m_pReal->GetTexture(stage, texture);
        *texture = nullptr;
        return S_OK;
    });
}

HRESULT CRecordingDevice::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value)
{
    return m_plan.Answer(D3DCall::SetTextureStageState,
                         [&] { return m_pReal ? m_pReal->SetTextureStageState(stage, type, value) : S_OK; });
}

HRESULT CRecordingDevice::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value)
{
    return m_plan.Answer(D3DCall::GetTextureStageState, [&] {
        // A standalone device does not store stage states: this reads 0 even after a set. Sampler
        // states and the FVF behave alike.
        if (m_pReal)
            return m_pReal->GetTextureStageState(stage, type, value);
        *value = 0;
        return S_OK;
    });
}

HRESULT CRecordingDevice::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value)
{
    return m_plan.Answer(D3DCall::SetSamplerState,
                         [&] { return m_pReal ? m_pReal->SetSamplerState(sampler, type, value) : S_OK; });
}

HRESULT CRecordingDevice::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value)
{
    return m_plan.Answer(D3DCall::GetSamplerState, [&] {
        if (m_pReal)
            return m_pReal->GetSamplerState(sampler, type, value);
        *value = 0;
        return S_OK;
    });
}

HRESULT CRecordingDevice::SetScissorRect(const RECT* rect)
{
    return m_plan.Answer(D3DCall::SetScissorRect, [&] { return m_pReal ? m_pReal->SetScissorRect(rect) : S_OK; });
}

HRESULT CRecordingDevice::GetScissorRect(RECT* rect)
{
    return m_plan.Answer(D3DCall::GetScissorRect, [&] { return m_pReal ? m_pReal->GetScissorRect(rect) : S_OK; });
}

HRESULT CRecordingDevice::SetFVF(DWORD fvf)
{
    return m_plan.Answer(D3DCall::SetFVF, [&] { return m_pReal ? m_pReal->SetFVF(fvf) : S_OK; });
}

HRESULT CRecordingDevice::GetFVF(DWORD* fvf)
{
    return m_plan.Answer(D3DCall::GetFVF, [&] {
        if (m_pReal)
            return m_pReal->GetFVF(fvf);
        *fvf = 0;
        return S_OK;
    });
}

HRESULT CRecordingDevice::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices,
                                          UINT stride)
{
    // Standalone, a draw leaves only its count in the plan; the vertices are not read.
    return m_plan.Answer(D3DCall::DrawPrimitiveUP, [&] {
        return m_pReal ? m_pReal->DrawPrimitiveUP(type, primitiveCount, vertices, stride) : S_OK;
    });
}

HRESULT CRecordingDevice::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minVertexIndex, UINT vertexCount,
                                                 UINT primitiveCount, const void* indices, D3DFORMAT indexFormat,
                                                 const void* vertices, UINT stride)
{
    return m_plan.Answer(D3DCall::DrawIndexedPrimitiveUP, [&] {
        return m_pReal ? m_pReal->DrawIndexedPrimitiveUP(type, minVertexIndex, vertexCount, primitiveCount, indices,
                                                         indexFormat, vertices, stride)
                       : S_OK;
    });
}

} // namespace testsupport
