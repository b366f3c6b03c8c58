/*
 * Runs each test on a hardware device with no window: SetUp makes the Direct3D object, then the
 * device, and clears the target to black, so a test starts from a known picture. ReadBack copies
 * the back buffer into a tightly packed vector, kWidth pixels to a row, whatever the surface's own
 * row length.
 */
#include "offscreen_device.h"

#include "d3d9/draw_statistics.h"

#include <ostream>

std::ostream& operator<<(std::ostream& out, const Pixel& p)
{
    return out << "(r " << int(p.r) << ", g " << int(p.g) << ", b " << int(p.b) << ", a " << int(p.a) << ")";
}

void OffscreenDeviceTest::SetUp()
{
    m_pD3D = CreateDirect3D();
    ASSERT_NE(nullptr, m_pD3D);
    D3DPRESENT_PARAMETERS parameters = {};
    parameters.BackBufferWidth = kWidth;
    parameters.BackBufferHeight = kHeight;
    parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
    parameters.BackBufferCount = 1;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.Windowed = TRUE;
    ASSERT_EQ(S_OK, m_pD3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr,
                                         D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters, &m_pDevice));
    ASSERT_EQ(S_OK, m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(0, 0, 0), 1.0f, 0));
}

void OffscreenDeviceTest::TearDown()
{
    // TearDown runs even when an ASSERT in SetUp returned early, so either pointer may still be
    // null. The device goes before the object that created it.
    if (m_pDevice) {
        m_pDevice->Release();
    }
    if (m_pD3D) {
        m_pD3D->Release();
    }
}

std::vector<Pixel> OffscreenDeviceTest::ReadBack()
{
    std::vector<Pixel> pixels(size_t(kWidth) * kHeight);
    IDirect3DSurface9* surface = nullptr;
    EXPECT_EQ(S_OK, m_pDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface));
    if (!surface) {
        return pixels;
    }
    D3DLOCKED_RECT locked = {};
    EXPECT_EQ(S_OK, surface->LockRect(&locked, nullptr, D3DLOCK_READONLY));
    if (locked.pBits) {
        for (UINT y = 0; y < kHeight; ++y) {
            // Pitch counts bytes and may exceed kWidth * 4, so the step is taken on a BYTE pointer
            // before the cast to Pixel.
            const Pixel* row = reinterpret_cast<const Pixel*>(static_cast<const BYTE*>(locked.pBits) + ptrdiff_t(y) * locked.Pitch);
            std::copy(row, row + kWidth, &pixels[size_t(y) * kWidth]);
        }
        surface->UnlockRect();
    }
    surface->Release();
    return pixels;
}

IDirect3DTexture9* OffscreenDeviceTest::SolidTexture(UINT width, UINT height, D3DCOLOR color)
{
    return PaintedTexture(width, height, [color](UINT, UINT) { return color; });
}

uint64_t OffscreenDeviceTest::DrawCalls()
{
    return d3d9gl::GlDrawCallCount();
}
