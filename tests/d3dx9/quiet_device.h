// A Direct3D 9 device double that accepts every call and draws nothing; its textures live in plain
// memory. For tests that must see only the D3DX code's own work (its heap use), which the real
// device's work would hide.
#pragma once

#include "ref_counted.h"

#include <d3d9.h>

#include <atomic>
#include <vector>

// A one-level texture of 32-bit texels, stored row after row without padding, so the pitch is
// always four times the width.
class QuietTexture final : public CRefCounted<IDirect3DTexture9, IID_IDirect3DTexture9> {
public:
    QuietTexture(UINT width, UINT height) : m_width(width), m_height(height), m_texels(size_t(width) * height) {}
    HRESULT GetDevice(IDirect3DDevice9**) override { return D3DERR_INVALIDCALL; }
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    DWORD GetLevelCount() override { return 1; }
    // The level is ignored, and the format and pool are fixed, whatever CreateTexture was asked
    // for.
    HRESULT GetLevelDesc(UINT, D3DSURFACE_DESC* desc) override
    {
        *desc = D3DSURFACE_DESC{D3DFMT_A8R8G8B8, D3DRTYPE_TEXTURE, 0, D3DPOOL_MANAGED, D3DMULTISAMPLE_NONE, 0,
                                m_width, m_height};
        return S_OK;
    }
    HRESULT LockRect(UINT, D3DLOCKED_RECT* locked, const RECT* rect, DWORD) override
    {
        // The pointer goes to the rectangle's top left texel, while the pitch stays that of a
        // whole row. In a texture 64 wide, left 3 and top 2 give texel 2 * 64 + 3 = 131. Without a
        // rectangle it is the first texel.
        const size_t offset = rect ? size_t(rect->top) * m_width + rect->left : 0;
        *locked = D3DLOCKED_RECT{INT(m_width * 4), &m_texels[offset]};
        return S_OK;
    }
    HRESULT UnlockRect(UINT) override { return S_OK; }

private:
    UINT m_width;
    UINT m_height;
    // Sized once in the constructor, with every texel 0, so pointers from LockRect hold as long as
    // the texture lives.
    std::vector<DWORD> m_texels;
};

// State setters keep nothing, so the queries for render, stage and sampler states and the FVF
// answer 0 whatever was set before.
class QuietDevice final : public IDirect3DDevice9 {
public:
    HRESULT QueryInterface(REFIID, void** object) override { *object = nullptr; return E_NOINTERFACE; }
    ULONG AddRef() override { return ++m_references; }
    // Reaching 0 deletes nothing; the count only has to balance.
    ULONG Release() override { return --m_references; } // lives on the test's stack
    HRESULT TestCooperativeLevel() override { return S_OK; }
    // All capabilities are zero but two limits. A highest vertex index above 0xFFFF tells callers
    // that 32-bit indices are allowed.
    HRESULT GetDeviceCaps(D3DCAPS9* caps) override
    {
        *caps = D3DCAPS9{};
        caps->MaxPrimitiveCount = 0xFFFFF;
        caps->MaxVertexIndex = 0xFFFFFF;
        return S_OK;
    }
    HRESULT GetDisplayMode(UINT, D3DDISPLAYMODE*) override { return D3DERR_INVALIDCALL; }
    HRESULT Reset(D3DPRESENT_PARAMETERS*) override { return S_OK; }
    HRESULT Present(const RECT*, const RECT*, HWND, const void*) override { return S_OK; }
    // Fails without writing the surface pointer, since the double has no back buffer.
    HRESULT GetBackBuffer(UINT, UINT, D3DBACKBUFFER_TYPE, IDirect3DSurface9**) override { return D3DERR_INVALIDCALL; }
    // Only the size matters here: levels, usage, format and pool are ignored. The caller must
    // release the texture.
    HRESULT CreateTexture(UINT width, UINT height, UINT, DWORD, D3DFORMAT, D3DPOOL, IDirect3DTexture9** texture,
                          HANDLE*) override
    {
        *texture = new QuietTexture(width, height);
        return S_OK;
    }
    HRESULT BeginScene() override { return S_OK; }
    HRESULT EndScene() override { return S_OK; }
    HRESULT Clear(DWORD, const D3DRECT*, DWORD, D3DCOLOR, float, DWORD) override { return S_OK; }
    HRESULT SetViewport(const D3DVIEWPORT9*) override { return S_OK; }
    HRESULT GetViewport(D3DVIEWPORT9*) override { return S_OK; }
    HRESULT SetRenderState(D3DRENDERSTATETYPE, DWORD) override { return S_OK; }
    HRESULT GetRenderState(D3DRENDERSTATETYPE, DWORD* value) override
    {
        *value = 0;
        return S_OK;
    }
    HRESULT SetTexture(DWORD, IDirect3DBaseTexture9*) override { return S_OK; }
    // Null leaves the caller no reference to release.
    HRESULT GetTexture(DWORD, IDirect3DBaseTexture9** texture) override
    {
        *texture = nullptr;
        return S_OK;
    }
    HRESULT SetTextureStageState(DWORD, D3DTEXTURESTAGESTATETYPE, DWORD) override { return S_OK; }
    HRESULT GetTextureStageState(DWORD, D3DTEXTURESTAGESTATETYPE, DWORD* value) override
    {
        *value = 0;
        return S_OK;
    }
    HRESULT SetSamplerState(DWORD, D3DSAMPLERSTATETYPE, DWORD) override { return S_OK; }
    HRESULT GetSamplerState(DWORD, D3DSAMPLERSTATETYPE, DWORD* value) override
    {
        *value = 0;
        return S_OK;
    }
    HRESULT SetScissorRect(const RECT*) override { return S_OK; }
    HRESULT GetScissorRect(RECT*) override { return S_OK; }
    HRESULT SetFVF(DWORD) override { return S_OK; }
    HRESULT GetFVF(DWORD* fvf) override
    {
        *fvf = 0;
        return S_OK;
    }
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE, UINT, const void*, UINT) override { return S_OK; }
    // Unlike DrawPrimitiveUP, this call is counted, so a test can tell that drawing reached the
    // device.
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE, UINT, UINT, UINT, const void*, D3DFORMAT, const void*,
                                   UINT) override
    {
        ++m_draws;
        return S_OK;
    }

    int m_draws = 0;

private:
    // Starts at 1 for the owner of the object.
    std::atomic<ULONG> m_references{1};
};
