// The application object's device objects released through recording doubles of the interfaces
// (our Linux layer's subset of them).
#include "app/particle_saver.h"

#include <gtest/gtest.h>

namespace {

// Counts releases; the device parts are never called by OnStop.
struct CountedTexture : IDirect3DTexture9 {
    int releases = 0;
    HRESULT QueryInterface(REFIID, void** object) override { *object = nullptr; return E_NOINTERFACE; }
    ULONG AddRef() override { return 2; }
    ULONG Release() override
    {
        ++releases;
        return 0;
    }
    HRESULT GetDevice(IDirect3DDevice9**) override { return E_NOTIMPL; }
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    DWORD GetLevelCount() override { return 1; }
    HRESULT GetLevelDesc(UINT, D3DSURFACE_DESC*) override { return E_NOTIMPL; }
    HRESULT LockRect(UINT, D3DLOCKED_RECT*, const RECT*, DWORD) override { return E_NOTIMPL; }
    HRESULT UnlockRect(UINT) override { return E_NOTIMPL; }
};

struct CountedSprite : ID3DXSprite {
    int releases = 0;
    HRESULT QueryInterface(REFIID, void** object) override { *object = nullptr; return E_NOINTERFACE; }
    ULONG AddRef() override { return 2; }
    ULONG Release() override
    {
        ++releases;
        return 0;
    }
    HRESULT GetDevice(IDirect3DDevice9**) override { return E_NOTIMPL; }
    HRESULT GetTransform(D3DXMATRIX*) override { return E_NOTIMPL; }
    HRESULT SetTransform(const D3DXMATRIX*) override { return E_NOTIMPL; }
    HRESULT Begin(DWORD) override { return E_NOTIMPL; }
    HRESULT Draw(IDirect3DTexture9*, const RECT*, const D3DXVECTOR3*, const D3DXVECTOR3*, D3DCOLOR) override
    {
        return E_NOTIMPL;
    }
    HRESULT Flush() override { return E_NOTIMPL; }
    HRESULT End() override { return E_NOTIMPL; }
    HRESULT OnLostDevice() override { return E_NOTIMPL; }
    HRESULT OnResetDevice() override { return E_NOTIMPL; }
};

TEST(ParticleSaver, StopReleasesTheDeviceObjectsOnceAndALaterLossNothing)
{
    CountedTexture texture;
    CountedSprite sprite;
    CParticleSaver app;
    app.m_pTexture = &texture;
    app.m_pSprite = &sprite;
    ISaverApp& asApp = app;
    asApp.OnStop();
    EXPECT_EQ(app.m_pTexture, nullptr);
    EXPECT_EQ(app.m_pSprite, nullptr);
    asApp.OnLostDevice();
    EXPECT_EQ(texture.releases, 1);
    EXPECT_EQ(sprite.releases, 1);
}

} // namespace
