// The device states a sprite batch sets up for drawing screen-space quads, saved at Begin and put
// back at End.
#pragma once

#include <d3d9.h>

namespace d3dx {

class SpriteDeviceState {
public:
    SpriteDeviceState() = default;
    SpriteDeviceState(const SpriteDeviceState&) = delete;
    SpriteDeviceState& operator=(const SpriteDeviceState&) = delete;
    ~SpriteDeviceState() { Forget(); }

    // Reads every state Apply may change (including texture 0, which is AddRef'ed, and the colour and
    // alpha operations of texture stage 0).
    HRESULT Save(IDirect3DDevice9* device);
    // Sets the states for a batch; `flags` are the sprite's Begin flags.
    static HRESULT Apply(IDirect3DDevice9* device, DWORD flags);
    // Writes the saved states back and drops the saved texture reference.
    HRESULT Restore(IDirect3DDevice9* device);
    // Drops what Save took without writing anything.
    void Forget();

private:
    static constexpr int kRenderStateCount = 11;
    static constexpr int kStageStateCount = 6;
    static constexpr int kSamplerStateCount = 5;
    static const D3DRENDERSTATETYPE kRenderStates[kRenderStateCount];
    static const D3DTEXTURESTAGESTATETYPE kStageStates[kStageStateCount];
    static const D3DSAMPLERSTATETYPE kSamplerStates[kSamplerStateCount];

    DWORD m_renderStates[kRenderStateCount] = {};
    DWORD m_stageStates[kStageStateCount] = {};
    DWORD m_samplerStates[kSamplerStateCount] = {};
    DWORD m_fvf = 0;
    IDirect3DBaseTexture9* m_pTexture = nullptr;
    bool m_saved = false;
};

} // namespace d3dx
