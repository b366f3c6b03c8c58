// Textures, the states of texture stage 0 and its sampler.
#include "d3d9/device.h"

#include "d3d9/texture.h"

namespace d3d9gl {

HRESULT CDevice::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                               IDirect3DTexture9** texture, HANDLE* sharedHandle)
{
    if (!texture)
        return D3DERR_INVALIDCALL;
    *texture = nullptr;
    // The output is already null here, so a caller that ignores the error finds no stale pointer.
    if (sharedHandle)
        return D3DERR_INVALIDCALL;
    return CTexture::Create(*this, width, height, levels, usage, format, pool, texture);
}

// The new texture gains its binding before the old one loses its own, and m_pTexture is switched
// in between, so the device no longer points at the old texture if letting go of it ends its life.
// Binding the same texture again changes no count.
void CDevice::BindTexture(CTexture* texture)
{
    if (texture == m_pTexture)
        return;
    if (texture)
        texture->AddBinding();
    CTexture* previous = m_pTexture;
    m_pTexture = texture;
    if (previous)
        previous->ReleaseBinding();
}

HRESULT CDevice::SetTexture(DWORD stage, IDirect3DBaseTexture9* texture)
{
    if (stage != 0)
        return D3DERR_INVALIDCALL;
    if (!texture) {
        BindTexture(nullptr);
        return D3D_OK;
    }
    // Only textures of this device can be drawn here.
    CTexture* ours = dynamic_cast<CTexture*>(texture);
    // The cast gives null for other implementations of the interface. A refusal leaves the current
    // binding as it was.
    if (!ours || !ours->IsOwnedBy(*this) || !ours->CanBeSampled())
        return D3DERR_INVALIDCALL;
    BindTexture(ours);
    return D3D_OK;
}

HRESULT CDevice::GetTexture(DWORD stage, IDirect3DBaseTexture9** texture)
{
    if (stage != 0 || !texture)
        return D3DERR_INVALIDCALL;
    *texture = m_pTexture;
    // The caller gets a reference of its own and must release it. With nothing bound, the call
    // succeeds and hands out null.
    if (m_pTexture)
        m_pTexture->AddRef();
    return D3D_OK;
}

namespace {

constexpr DWORD kTextureStageCount = 8;

} // namespace

HRESULT CDevice::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value)
{
    if (stage >= kTextureStageCount || !TextureStageStateBlock::IsValid(type, value))
        return D3DERR_INVALIDCALL;
    // Stages above 0 have no storage. Writing their default value succeeds, so an application may
    // reset them, and another value is refused; GetTextureStageState can therefore answer with the
    // default.
    if (stage > 0)
        return value == DefaultTextureStageState(stage, type) ? D3D_OK : D3DERR_INVALIDCALL;
    m_stageStates.Set(type, value);
    return D3D_OK;
}

HRESULT CDevice::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value)
{
    if (stage >= kTextureStageCount || !value || !TextureStageStateBlock::IsKnown(type))
        return D3DERR_INVALIDCALL;
    *value = stage == 0 ? m_stageStates.Get(type) : DefaultTextureStageState(stage, type);
    return D3D_OK;
}

HRESULT CDevice::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value)
{
    if (sampler != 0 || !SamplerStateBlock::IsValid(type, value))
        return D3DERR_INVALIDCALL;
    // Combining with |= keeps a change that is still waiting for the next draw when this Set
    // reports none.
    m_samplerStatesDirty |= m_samplerStates.Set(type, value);
    return D3D_OK;
}

HRESULT CDevice::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value)
{
    if (sampler != 0 || !value || !SamplerStateBlock::IsKnown(type))
        return D3DERR_INVALIDCALL;
    *value = m_samplerStates.Get(type);
    return D3D_OK;
}

} // namespace d3d9gl
