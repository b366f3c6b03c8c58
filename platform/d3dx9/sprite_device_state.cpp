#include "sprite_device_state.h"

#include "sprite_vertex.h"

#include <d3dx9.h>

namespace d3dx {

// Every render state a batch may set: the screen-space group first, then the blending group that
// only D3DXSPRITE_ALPHABLEND installs. Saving all of them keeps Save independent of the flags.
const D3DRENDERSTATETYPE SpriteDeviceState::kRenderStates[kRenderStateCount] = {
    D3DRS_CULLMODE,          D3DRS_ZENABLE,         D3DRS_ALPHATESTENABLE,
    D3DRS_FILLMODE,          D3DRS_STENCILENABLE,   D3DRS_COLORWRITEENABLE,
    D3DRS_ALPHABLENDENABLE,  D3DRS_SRCBLEND,        D3DRS_DESTBLEND,
    D3DRS_BLENDOP,           D3DRS_SEPARATEALPHABLENDENABLE,
};

const D3DTEXTURESTAGESTATETYPE SpriteDeviceState::kStageStates[kStageStateCount] = {
    D3DTSS_COLOROP, D3DTSS_COLORARG1, D3DTSS_COLORARG2, D3DTSS_ALPHAOP, D3DTSS_ALPHAARG1, D3DTSS_ALPHAARG2,
};

const D3DSAMPLERSTATETYPE SpriteDeviceState::kSamplerStates[kSamplerStateCount] = {
    D3DSAMP_ADDRESSU, D3DSAMP_ADDRESSV, D3DSAMP_MAGFILTER, D3DSAMP_MINFILTER, D3DSAMP_MIPFILTER,
};

namespace {

struct RenderStateValue {
    D3DRENDERSTATETYPE state;
    DWORD value;
};

// Screen-space quads in call order: no culling, no depth or stencil test, solid fill, all colour
// channels. Alpha testing is switched off: with depth off, discarding transparent texels would
// change no pixel, and a caller's alpha reference could otherwise cut soft glyph and sprite edges.
constexpr RenderStateValue kScreenSpaceStates[] = {
    {D3DRS_CULLMODE, D3DCULL_NONE},       {D3DRS_ZENABLE, D3DZB_FALSE},
    {D3DRS_ALPHATESTENABLE, FALSE},       {D3DRS_FILLMODE, D3DFILL_SOLID},
    {D3DRS_STENCILENABLE, FALSE},         {D3DRS_COLORWRITEENABLE, 0xFu},
};

// Classic "over" blending for D3DXSPRITE_ALPHABLEND.
constexpr RenderStateValue kAlphaBlendStates[] = {
    {D3DRS_ALPHABLENDENABLE, TRUE},       {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
    {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA}, {D3DRS_BLENDOP, D3DBLENDOP_ADD},
    {D3DRS_SEPARATEALPHABLENDENABLE, FALSE},
};

// The sprite's colour modulates the texture's colour and alpha (the device's default would take the
// texture's alpha alone).
constexpr struct {
    D3DTEXTURESTAGESTATETYPE state;
    DWORD value;
} kStageValues[] = {
    {D3DTSS_COLOROP, D3DTOP_MODULATE}, {D3DTSS_COLORARG1, D3DTA_TEXTURE}, {D3DTSS_COLORARG2, D3DTA_DIFFUSE},
    {D3DTSS_ALPHAOP, D3DTOP_MODULATE}, {D3DTSS_ALPHAARG1, D3DTA_TEXTURE}, {D3DTSS_ALPHAARG2, D3DTA_DIFFUSE},
};

// Smooth scaling without wrapping at the edges of the source rectangle.
constexpr struct {
    D3DSAMPLERSTATETYPE state;
    DWORD value;
} kSamplerValues[] = {
    {D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP}, {D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP},
    {D3DSAMP_MAGFILTER, D3DTEXF_LINEAR},   {D3DSAMP_MINFILTER, D3DTEXF_LINEAR},
    {D3DSAMP_MIPFILTER, D3DTEXF_LINEAR},
};

template <typename Table>
HRESULT SetRenderStates(IDirect3DDevice9* device, const Table& table)
{
    for (const RenderStateValue& entry : table) {
        const HRESULT hr = device->SetRenderState(entry.state, entry.value);
        if (FAILED(hr)) {
            return hr;
        }
    }
    return S_OK;
}

} // namespace

HRESULT SpriteDeviceState::Save(IDirect3DDevice9* device)
{
    Forget();
    for (int i = 0; i < kRenderStateCount; ++i) {
        const HRESULT hr = device->GetRenderState(kRenderStates[i], &m_renderStates[i]);
        if (FAILED(hr)) {
            return hr;
        }
    }
    for (int i = 0; i < kStageStateCount; ++i) {
        const HRESULT hr = device->GetTextureStageState(0, kStageStates[i], &m_stageStates[i]);
        if (FAILED(hr)) {
            return hr;
        }
    }
    for (int i = 0; i < kSamplerStateCount; ++i) {
        const HRESULT hr = device->GetSamplerState(0, kSamplerStates[i], &m_samplerStates[i]);
        if (FAILED(hr)) {
            return hr;
        }
    }
    HRESULT hr = device->GetFVF(&m_fvf);
    if (FAILED(hr)) {
        return hr;
    }
    hr = device->GetTexture(0, &m_pTexture);
    if (FAILED(hr)) {
        m_pTexture = nullptr;
        return hr;
    }
    m_saved = true;
    return S_OK;
}

HRESULT SpriteDeviceState::Apply(IDirect3DDevice9* device, DWORD flags)
{
    HRESULT hr = device->SetFVF(kSpriteVertexFvf);
    if (FAILED(hr) || (flags & D3DXSPRITE_DONOTMODIFY_RENDERSTATE)) {
        return hr;
    }
    hr = SetRenderStates(device, kScreenSpaceStates);
    if (SUCCEEDED(hr) && (flags & D3DXSPRITE_ALPHABLEND)) {
        hr = SetRenderStates(device, kAlphaBlendStates);
    }
    for (const auto& entry : kStageValues) {
        if (FAILED(hr)) {
            break;
        }
        hr = device->SetTextureStageState(0, entry.state, entry.value);
    }
    for (const auto& entry : kSamplerValues) {
        if (FAILED(hr)) {
            break;
        }
        hr = device->SetSamplerState(0, entry.state, entry.value);
    }
    return hr;
}

HRESULT SpriteDeviceState::Restore(IDirect3DDevice9* device)
{
    if (!m_saved) {
        return S_OK;
    }
    // Every state is written back even after a failure, so one bad call leaves the least behind.
    HRESULT result = S_OK;
    auto keep = [&result](HRESULT hr) {
        if (FAILED(hr) && SUCCEEDED(result)) {
            result = hr;
        }
    };
    for (int i = 0; i < kRenderStateCount; ++i) {
        keep(device->SetRenderState(kRenderStates[i], m_renderStates[i]));
    }
    for (int i = 0; i < kStageStateCount; ++i) {
        keep(device->SetTextureStageState(0, kStageStates[i], m_stageStates[i]));
    }
    for (int i = 0; i < kSamplerStateCount; ++i) {
        keep(device->SetSamplerState(0, kSamplerStates[i], m_samplerStates[i]));
    }
    keep(device->SetFVF(m_fvf));
    keep(device->SetTexture(0, m_pTexture));
    Forget();
    return result;
}

void SpriteDeviceState::Forget()
{
    if (m_pTexture) {
        m_pTexture->Release();
        m_pTexture = nullptr;
    }
    m_saved = false;
}

} // namespace d3dx
