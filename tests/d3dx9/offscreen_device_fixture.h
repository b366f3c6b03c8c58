// A fixture with a real Direct3D 9 device without a window, rendering into a back buffer that tests
// read back.
#pragma once

#include "offscreen_device.h"

#include <d3d9.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

struct Pixel {
    BYTE b, g, r, a;
    bool operator==(const Pixel&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Pixel& p);

class OffscreenDeviceTest : public testing::Test {
public:
    static constexpr UINT kWidth = 256;
    static constexpr UINT kHeight = 256;

    static Pixel At(const std::vector<Pixel>& pixels, LONG x, LONG y) { return pixels[size_t(y) * kWidth + x]; }

protected:
    using Direct3DFactory = testsupport::COffscreenDevice::Direct3DFactory;

    // What makes the Direct3D object the device comes from.
    virtual Direct3DFactory Factory() { return Direct3DCreate9; }

    void SetUp() override;
    void TearDown() override;

    // The back buffer, top row first.
    std::vector<Pixel> ReadBack();

    // A texture of one colour (B, G, R, A bytes as in D3DFMT_A8R8G8B8 memory).
    IDirect3DTexture9* SolidTexture(UINT width, UINT height, D3DCOLOR color);
    // A texture whose texels come from `texelAt(x, y)`.
    template <typename TexelAt>
    IDirect3DTexture9* PaintedTexture(UINT width, UINT height, TexelAt texelAt);

    // GL draw calls of the process so far, as our Linux device counts them; 0 on Windows, where tests
    // of the count do not run.
    static uint64_t DrawCalls();
    static bool CountsDrawCalls();

    std::optional<testsupport::COffscreenDevice> m_offscreen;
    IDirect3DDevice9* m_pDevice = nullptr;
};

template <typename TexelAt>
IDirect3DTexture9* OffscreenDeviceTest::PaintedTexture(UINT width, UINT height, TexelAt texelAt)
{
    IDirect3DTexture9* texture = nullptr;
    EXPECT_EQ(S_OK, m_pDevice->CreateTexture(width, height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr));
    if (!texture) {
        return nullptr;
    }
    D3DLOCKED_RECT locked = {};
    EXPECT_EQ(S_OK, texture->LockRect(0, &locked, nullptr, 0));
    for (UINT y = 0; y < height; ++y) {
        D3DCOLOR* row = reinterpret_cast<D3DCOLOR*>(static_cast<BYTE*>(locked.pBits) + ptrdiff_t(y) * locked.Pitch);
        for (UINT x = 0; x < width; ++x) {
            row[x] = texelAt(x, y);
        }
    }
    EXPECT_EQ(S_OK, texture->UnlockRect(0));
    return texture;
}
