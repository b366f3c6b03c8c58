// IDirect3DTexture9: a GL texture with a CPU copy of every mip level (B, G, R, A bytes per texel).
// Reads lock the copy; a write lock is uploaded to GL when it is unlocked. X8R8G8B8 texels read
// back and sample with alpha 255.
//
// References: while the program holds one the texture holds one on its device (as D3D resources
// do); the device's texture stage holds a separate binding reference, so a bound texture outlives
// its last program reference without keeping the device alive.
#pragma once

#include "ref_counted.h"

#include <d3d9.h>

#include <epoxy/gl.h>

#include <cstdint>
#include <vector>

namespace d3d9gl {

class CDevice;

class CTexture final : public CRefCounted<IDirect3DTexture9, IID_IDirect3DTexture9> {
public:
    static HRESULT Create(CDevice& device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                          D3DPOOL pool, IDirect3DTexture9** texture);

    // AddRef takes the device reference again for a texture kept only by its binding; a Release
    // with no reference left does nothing.
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetDevice(IDirect3DDevice9** device) override;
    D3DRESOURCETYPE GetType() override;
    DWORD GetLevelCount() override;
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect(UINT level) override;

    void AddBinding() { ++m_bindings; }
    void ReleaseBinding();
    bool IsOwnedBy(const CDevice& device) const { return &m_device == &device; }
    bool CanBeSampled() const { return m_pool != D3DPOOL_SYSTEMMEM; }
    GLuint Name() const { return m_name; }

private:
    struct Level {
        UINT width;
        UINT height;
        std::vector<uint8_t> texels;
        bool locked = false;
        DWORD lockFlags = 0;
        RECT lockRect{};
    };

    CTexture(CDevice& device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool);
    ~CTexture() override;
    void OnFinalRelease() override;
    void CreateGlTexture();
    void Upload(UINT level, const RECT& rect);
    void OpaqueAlpha(UINT level, const RECT& rect);

    ULONG m_bindings = 0;
    CDevice& m_device;
    DWORD m_usage;
    D3DFORMAT m_format;
    D3DPOOL m_pool;
    std::vector<Level> m_levels;
    GLuint m_name = 0;
};

} // namespace d3d9gl
