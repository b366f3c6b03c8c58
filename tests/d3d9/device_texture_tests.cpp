// Textures: mip chains, locking, and what a textured quad samples.
#include "device_test_support.h"

#include <cstdlib>

namespace {

using d3d9test::DrawQuad;
using d3d9test::FillTextureLevel;
using d3d9test::OffscreenDeviceTest;
using d3d9test::ScreenVertex;

// Adds helpers to create a texture and to set one 32-bit texel. The caller owns the reference
// MakeTexture returns and has to release it before the fixture looks for leftovers.
class DeviceTexture : public OffscreenDeviceTest {
protected:
    IDirect3DTexture9* MakeTexture(UINT width, UINT height, UINT levels, D3DFORMAT format = D3DFMT_A8R8G8B8,
                                   D3DPOOL pool = D3DPOOL_MANAGED)
    {
        IDirect3DTexture9* texture = nullptr;
        // A gtest ASSERT needs a void function, so this one uses EXPECT and returns null on
        // failure; the tests check for that before they use the pointer.
        EXPECT_EQ(m_device->CreateTexture(width, height, levels, 0, format, pool, &texture, nullptr), D3D_OK);
        return texture;
    }
    // Sets texel (x, y) of level 0 to `texel`.
    static void SetTexel(IDirect3DTexture9* texture, LONG x, LONG y, D3DCOLOR texel)
    {
        // Locking a 1 x 1 rectangle makes pBits point at that texel, so no pitch or offset is
        // needed.
        const RECT one{x, y, x + 1, y + 1};
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(texture->LockRect(0, &locked, &one, 0), D3D_OK);
        *static_cast<DWORD*>(locked.pBits) = texel; // B, G, R, A bytes on this little-endian machine
        ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
    }
};

// Compares the four channels one by one and lets each differ by 1, since the rounding of a product
// can vary with the hardware: 50 * 64 / 255 = 12.55 may be stored as 12 or 13.
bool Near(D3DCOLOR actual, D3DCOLOR expected)
{
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(static_cast<int>((actual >> shift) & 0xff) - static_cast<int>((expected >> shift) & 0xff)) > 1)
            return false;
    return true;
}

TEST_F(DeviceTexture, FullMipChainHasOneLevelPerHalving)
{
    struct Case {
        UINT width, height, levels, expectedLevels;
    };
    // A level count of 0 asks for the full chain, which follows the larger side: 100 x 30 goes
    // 100, 50, 25, 12, 6, 3, 1, so 7 levels. An explicit 3 is taken as given.
    const Case cases[] = {{64, 64, 0, 7}, {64, 16, 0, 7}, {1, 1, 0, 1}, {64, 64, 3, 3}, {100, 30, 0, 7}};
    for (const Case& c : cases) {
        IDirect3DTexture9* texture = MakeTexture(c.width, c.height, c.levels);
        ASSERT_NE(texture, nullptr);
        ASSERT_EQ(texture->GetLevelCount(), c.expectedLevels);
        for (UINT level = 0; level < c.expectedLevels; ++level) {
            D3DSURFACE_DESC desc{};
            ASSERT_EQ(texture->GetLevelDesc(level, &desc), D3D_OK);
            // The shorter side stops at 1 while the longer one goes on: for 100 x 30 at level 5,
            // 30 >> 5 is 0 and becomes 1, beside a width of 3.
            EXPECT_EQ(desc.Width, std::max(1u, c.width >> level));
            EXPECT_EQ(desc.Height, std::max(1u, c.height >> level));
            EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
            EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
        }
        D3DSURFACE_DESC desc{};
        EXPECT_EQ(texture->GetLevelDesc(c.expectedLevels, &desc), D3DERR_INVALIDCALL);
        EXPECT_EQ(texture->GetType(), D3DRTYPE_TEXTURE);
        texture->Release();
    }
}

TEST_F(DeviceTexture, LockedTexelsRoundTripPerLevel)
{
    IDirect3DTexture9* texture = MakeTexture(64, 64, 0);
    ASSERT_NE(texture, nullptr);
    // The colour depends on the level, so a lock that returned another level's memory would be
    // noticed. The largest alpha, 6 * 30 = 180, still fits a byte.
    for (UINT level = 0; level < 7; ++level)
        FillTextureLevel(texture, level, D3DCOLOR_ARGB(level * 30, level, 255 - level, 7));
    // Comes after the fills, which would overwrite it. Only level 0 changes, and texel (5, 9) is
    // not the last one, so the corner check below still holds there.
    SetTexel(texture, 5, 9, D3DCOLOR_ARGB(1, 2, 3, 4));
    for (UINT level = 0; level < 7; ++level) {
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(texture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        const UINT size = 64u >> level;
        EXPECT_GE(locked.Pitch, static_cast<INT>(size * 4));
        const BYTE* texel = static_cast<const BYTE*>(locked.pBits) + (size - 1) * locked.Pitch + (size - 1) * 4;
        EXPECT_EQ(texel[0], 7);
        EXPECT_EQ(texel[1], 255 - level);
        EXPECT_EQ(texel[2], level);
        EXPECT_EQ(texel[3], level * 30);
        if (level == 0) {
            const BYTE* changed = static_cast<const BYTE*>(locked.pBits) + 9 * locked.Pitch + 5 * 4;
            EXPECT_EQ(changed[0], 4);
            EXPECT_EQ(changed[3], 1);
        }
        ASSERT_EQ(texture->UnlockRect(level), D3D_OK);
    }
    texture->Release();
}

TEST_F(DeviceTexture, OpaqueFormatReadsAlphaAsFull)
{
    IDirect3DTexture9* texture = MakeTexture(4, 4, 0, D3DFMT_X8R8G8B8);
    ASSERT_NE(texture, nullptr);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture->LockRect(1, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(static_cast<const BYTE*>(locked.pBits)[3], 255) << "a new texture is opaque";
    ASSERT_EQ(texture->UnlockRect(1), D3D_OK);
    // Writes alpha 0 on purpose: the unused byte must read back as 255 while the colour bytes stay
    // as written.
    FillTextureLevel(texture, 0, D3DCOLOR_ARGB(0, 10, 20, 30));
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    const BYTE* texel = static_cast<const BYTE*>(locked.pBits) + 3 * locked.Pitch + 3 * 4;
    EXPECT_EQ(texel[0], 30);
    EXPECT_EQ(texel[2], 10);
    EXPECT_EQ(texel[3], 255);
    ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
    texture->Release();
}

TEST_F(DeviceTexture, LockingRules)
{
    IDirect3DTexture9* texture = MakeTexture(8, 8, 0);
    ASSERT_NE(texture, nullptr);
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(texture->UnlockRect(0), D3DERR_INVALIDCALL);
    EXPECT_EQ(texture->LockRect(4, &locked, nullptr, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(texture->LockRect(0, nullptr, nullptr, 0), D3DERR_INVALIDCALL);
    const RECT outside{4, 4, 9, 5};
    EXPECT_EQ(texture->LockRect(0, &locked, &outside, 0), D3DERR_INVALIDCALL);
    const RECT inside{2, 3, 4, 5};
    ASSERT_EQ(texture->LockRect(0, &locked, &inside, 0), D3D_OK);
    // The pitch is that of the whole level, 8 * 4 = 32 bytes, not the 8 bytes of the two locked
    // columns.
    EXPECT_EQ(locked.Pitch, 32);
    // A level can be locked once at a time. The refused second lock leaves the first in place, as
    // the UnlockRect after it still succeeds.
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL);
    ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
    texture->Release();

    // A default-pool texture is lockable only when dynamic.
    IDirect3DTexture9* fixed = MakeTexture(8, 8, 1, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT);
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL);
    fixed->Release();
    IDirect3DTexture9* dynamic = nullptr;
    ASSERT_EQ(m_device->CreateTexture(8, 8, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &dynamic, nullptr),
              D3D_OK);
    EXPECT_EQ(dynamic->LockRect(0, &locked, nullptr, D3DLOCK_DISCARD), D3D_OK);
    EXPECT_EQ(dynamic->UnlockRect(0), D3D_OK);
    dynamic->Release();
}

TEST_F(DeviceTexture, CreationRejectsWhatCannotBeMade)
{
    struct Case {
        const char* name;
        UINT width, height, levels;
        DWORD usage;
        D3DFORMAT format;
        D3DPOOL pool;
    };
    // Each row breaks one rule in an otherwise ordinary request. For 8 x 8 the full chain is 8, 4,
    // 2, 1, so 5 levels are one too many; the render target row uses the default pool, so that it
    // is the usage that gets refused.
    const Case cases[] = {
        {"zero width", 0, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED},
        {"too many levels", 8, 8, 5, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED},
        {"unsupported format", 8, 8, 1, 0, D3DFMT_R5G6B5, D3DPOOL_MANAGED},
        {"dynamic managed", 8, 8, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED},
        {"render target", 8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT},
        {"scratch pool", 8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SCRATCH},
        {"too large", 1u << 20, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED},
    };
    for (const Case& c : cases) {
        // A non-null marker that is never dereferenced. It shows that a failed creation clears the
        // output pointer instead of leaving it as it was.
        IDirect3DTexture9* texture = reinterpret_cast<IDirect3DTexture9*>(1);
        EXPECT_EQ(m_device->CreateTexture(c.width, c.height, c.levels, c.usage, c.format, c.pool, &texture, nullptr),
                  D3DERR_INVALIDCALL)
            << c.name;
        EXPECT_EQ(texture, nullptr) << c.name;
    }
    EXPECT_EQ(m_device->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, nullptr, nullptr),
              D3DERR_INVALIDCALL);
}

TEST_F(DeviceTexture, QuadShowsTexelTimesDiffuse)
{
    struct Case {
        D3DFORMAT format;
        D3DCOLOR texel, diffuse, expected;
    };
    // Texel and diffuse are multiplied per channel as fractions of 255: 200 * 128 / 255 is about
    // 100, and 100 * 255 / 255 stays 100. The last case stores alpha 0 in an X8R8G8B8 texture and
    // still draws at full strength.
    const Case cases[] = {
        {D3DFMT_A8R8G8B8, D3DCOLOR_ARGB(255, 200, 100, 50), D3DCOLOR_ARGB(255, 128, 255, 64),
         D3DCOLOR_XRGB(100, 100, 13)},
        {D3DFMT_A8R8G8B8, D3DCOLOR_ARGB(255, 255, 255, 255), D3DCOLOR_ARGB(255, 255, 55, 55),
         D3DCOLOR_XRGB(255, 55, 55)},
        {D3DFMT_X8R8G8B8, D3DCOLOR_ARGB(0, 90, 180, 30), D3DCOLOR_ARGB(255, 255, 255, 255), D3DCOLOR_XRGB(90, 180, 30)},
    };
    for (const Case& c : cases) {
        IDirect3DTexture9* texture = MakeTexture(4, 4, 1, c.format);
        ASSERT_NE(texture, nullptr);
        FillTextureLevel(texture, 0, c.texel);
        ASSERT_EQ(m_device->SetTexture(0, texture), D3D_OK);
        // Blending by the sampled alpha shows that alpha is modulated too (X8R8G8B8 samples 255).
        ASSERT_EQ(m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE), D3D_OK);
        ASSERT_EQ(m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA), D3D_OK);
        ASSERT_EQ(m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA), D3D_OK);
        // On black, a sampled alpha of 0 would leave the pixel black, so a wrong alpha is visible
        // in the result.
        ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(0, 0, 0), 1.0f, 0), D3D_OK);
        DrawQuad(m_device, 0, 0, kWidth, kHeight, c.diffuse);
        EXPECT_TRUE(Near(Pixel(20, 20), c.expected)) << std::hex << Pixel(20, 20) << " expected " << c.expected;
        ASSERT_EQ(m_device->SetTexture(0, nullptr), D3D_OK);
        texture->Release();
    }
}

TEST_F(DeviceTexture, FirstTexelRowIsTheTopOfTheQuad)
{
    // Each of the four texels covers a quarter of the buffer, 32 x 24 pixels. The samples lie near
    // the outer corners, far from the borders between texels, so four different colours settle
    // both the row and the column order.
    IDirect3DTexture9* texture = MakeTexture(2, 2, 1);
    ASSERT_NE(texture, nullptr);
    SetTexel(texture, 0, 0, D3DCOLOR_ARGB(255, 255, 0, 0));
    SetTexel(texture, 1, 0, D3DCOLOR_ARGB(255, 0, 255, 0));
    SetTexel(texture, 0, 1, D3DCOLOR_ARGB(255, 0, 0, 255));
    SetTexel(texture, 1, 1, D3DCOLOR_ARGB(255, 255, 255, 255));
    ASSERT_EQ(m_device->SetTexture(0, texture), D3D_OK);
    DrawQuad(m_device, 0, 0, kWidth, kHeight, D3DCOLOR_ARGB(255, 255, 255, 255));
    EXPECT_EQ(Pixel(2, 2), D3DCOLOR_XRGB(255, 0, 0));
    EXPECT_EQ(Pixel(kWidth - 3, 2), D3DCOLOR_XRGB(0, 255, 0));
    EXPECT_EQ(Pixel(2, kHeight - 3), D3DCOLOR_XRGB(0, 0, 255));
    EXPECT_EQ(Pixel(kWidth - 3, kHeight - 3), D3DCOLOR_XRGB(255, 255, 255));
    texture->Release();
}

TEST_F(DeviceTexture, MipFilterPicksTheLevelOfTheDrawnSize)
{
    IDirect3DTexture9* texture = MakeTexture(64, 64, 0);
    ASSERT_NE(texture, nullptr);
    for (UINT level = 0; level < 7; ++level)
        FillTextureLevel(texture, level, D3DCOLOR_ARGB(255, level * 40, 0, 0));
    ASSERT_EQ(m_device->SetTexture(0, texture), D3D_OK);
    ASSERT_EQ(m_device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_POINT), D3D_OK);
    DrawQuad(m_device, 0, 0, 16, 16, D3DCOLOR_ARGB(255, 255, 255, 255)); // 64 texels over 16 pixels: level 2
    EXPECT_EQ(Pixel(8, 8), D3DCOLOR_XRGB(80, 0, 0));
    // Without a mip filter level 0 is sampled, whose red is 0. The first quad left 80 there, so
    // black proves that the second one was drawn.
    ASSERT_EQ(m_device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE), D3D_OK);
    DrawQuad(m_device, 0, 0, 16, 16, D3DCOLOR_ARGB(255, 255, 255, 255));
    EXPECT_EQ(Pixel(8, 8), D3DCOLOR_XRGB(0, 0, 0));
    texture->Release();
}

TEST_F(DeviceTexture, AddressModesRepeatMirrorOrClamp)
{
    IDirect3DTexture9* texture = MakeTexture(2, 1, 1);
    ASSERT_NE(texture, nullptr);
    SetTexel(texture, 0, 0, D3DCOLOR_ARGB(255, 255, 0, 0));
    SetTexel(texture, 1, 0, D3DCOLOR_ARGB(255, 0, 0, 255));
    ASSERT_EQ(m_device->SetTexture(0, texture), D3D_OK);
    struct Case {
        DWORD address;
        D3DCOLOR at40, at60; // u = 1.27 and 1.89
    };
    // The texture is two texels wide, red then blue. At u = 1.27 wrapping gives 0.27, red;
    // mirroring gives 2 - 1.27 = 0.73, blue; clamping stays on the last texel, blue. At u = 1.89
    // wrapping gives 0.89, blue, and mirroring 0.11, red.
    const Case cases[] = {{D3DTADDRESS_WRAP, D3DCOLOR_XRGB(255, 0, 0), D3DCOLOR_XRGB(0, 0, 255)},
                          {D3DTADDRESS_MIRROR, D3DCOLOR_XRGB(0, 0, 255), D3DCOLOR_XRGB(255, 0, 0)},
                          {D3DTADDRESS_CLAMP, D3DCOLOR_XRGB(0, 0, 255), D3DCOLOR_XRGB(0, 0, 255)}};
    for (const Case& c : cases) {
        ASSERT_EQ(m_device->SetSamplerState(0, D3DSAMP_ADDRESSU, c.address), D3D_OK);
        const D3DCOLOR white = D3DCOLOR_ARGB(255, 255, 255, 255);
        // DrawQuad stops at texture coordinate 1, so this strip is built by hand with u running to
        // 2. Pixel 8 is at u = 0.27, inside the first repeat, and is red in all three modes.
        const ScreenVertex strip[4] = {{0, 0, 0, 1, white, 0, 0}, {64, 0, 0, 1, white, 2, 0},
                                       {0, 48, 0, 1, white, 0, 1}, {64, 48, 0, 1, white, 2, 1}};
        ASSERT_EQ(m_device->SetFVF(d3d9test::kScreenVertexFvf), D3D_OK);
        ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip, sizeof(ScreenVertex)), D3D_OK);
        EXPECT_EQ(Pixel(8, 10), D3DCOLOR_XRGB(255, 0, 0)) << c.address;
        EXPECT_EQ(Pixel(40, 10), c.at40) << c.address;
        EXPECT_EQ(Pixel(60, 10), c.at60) << c.address;
    }
    texture->Release();
}

TEST_F(DeviceTexture, StageBindingKeepsAReleasedTextureDrawable)
{
    IDirect3DTexture9* texture = MakeTexture(1, 1, 1);
    ASSERT_NE(texture, nullptr);
    FillTextureLevel(texture, 0, D3DCOLOR_ARGB(255, 0, 200, 0));
    ASSERT_EQ(m_device->SetTexture(0, texture), D3D_OK);
    // Release returns 0 although the stage still needs the texture: the count seen by the caller
    // leaves out the binding. From here on the test does not use its own pointer and gets the
    // texture back through GetTexture.
    EXPECT_EQ(texture->Release(), 0u);
    DrawQuad(m_device, 0, 0, kWidth, kHeight, D3DCOLOR_ARGB(255, 255, 255, 255));
    EXPECT_EQ(Pixel(3, 3), D3DCOLOR_XRGB(0, 200, 0));

    IDirect3DBaseTexture9* bound = nullptr;
    ASSERT_EQ(m_device->GetTexture(0, &bound), D3D_OK);
    ASSERT_NE(bound, nullptr);
    IDirect3DDevice9* owner = nullptr;
    ASSERT_EQ(bound->GetDevice(&owner), D3D_OK);
    EXPECT_EQ(owner, m_device);
    // GetDevice and GetTexture each hand out a new reference, and both have to be released or the
    // fixture finds them left over.
    owner->Release();
    bound->Release();
    ASSERT_EQ(m_device->SetTexture(0, nullptr), D3D_OK);
    ASSERT_EQ(m_device->GetTexture(0, &bound), D3D_OK);
    EXPECT_EQ(bound, nullptr);
}

TEST_F(DeviceTexture, OnlyStageZeroAndDrawableTexturesBind)
{
    // Both textures can be created; the system memory one is refused only when it is bound. Stage
    // and sampler 1 are refused although the texture and the filter value are fine, so there the
    // index is what counts.
    IDirect3DTexture9* texture = MakeTexture(4, 4, 1);
    IDirect3DTexture9* system = MakeTexture(4, 4, 1, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM);
    ASSERT_NE(texture, nullptr);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(m_device->SetTexture(1, texture), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->SetTexture(0, system), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->SetSamplerState(1, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR), D3DERR_INVALIDCALL);
    texture->Release();
    system->Release();
}

} // namespace
