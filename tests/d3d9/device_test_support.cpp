#include "device_test_support.h"

namespace d3d9test {

D3DPRESENT_PARAMETERS WindowedParameters(UINT width, UINT height, HWND window)
{
    D3DPRESENT_PARAMETERS p{};
    p.BackBufferWidth = width;
    p.BackBufferHeight = height;
    p.BackBufferFormat = D3DFMT_X8R8G8B8;
    p.BackBufferCount = 1;
    p.SwapEffect = D3DSWAPEFFECT_DISCARD;
    p.hDeviceWindow = window;
    p.Windowed = TRUE;
    p.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    return p;
}

std::vector<D3DCOLOR> ReadBackBuffer(IDirect3DDevice9* device, UINT* width, UINT* height)
{
    std::vector<D3DCOLOR> pixels;
    IDirect3DSurface9* surface = nullptr;
    EXPECT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface), D3D_OK);
    if (!surface)
        return pixels;
    D3DSURFACE_DESC desc{};
    EXPECT_EQ(surface->GetDesc(&desc), D3D_OK);
    D3DLOCKED_RECT locked{};
    if (surface->LockRect(&locked, nullptr, D3DLOCK_READONLY) == D3D_OK) {
        for (UINT y = 0; y < desc.Height; ++y) {
            const BYTE* row = static_cast<const BYTE*>(locked.pBits) + y * locked.Pitch;
            for (UINT x = 0; x < desc.Width; ++x) {
                const BYTE* p = row + x * 4;
                pixels.push_back(D3DCOLOR_ARGB(p[3], p[2], p[1], p[0]));
            }
        }
        surface->UnlockRect();
    }
    surface->Release();
    if (width)
        *width = desc.Width;
    if (height)
        *height = desc.Height;
    return pixels;
}

void DrawQuad(IDirect3DDevice9* device, float x0, float y0, float x1, float y1, D3DCOLOR color)
{
    const ScreenVertex v[6] = {
        {x0, y0, 0, 1, color, 0, 0}, {x1, y0, 0, 1, color, 1, 0}, {x0, y1, 0, 1, color, 0, 1},
        {x1, y0, 0, 1, color, 1, 0}, {x1, y1, 0, 1, color, 1, 1}, {x0, y1, 0, 1, color, 0, 1},
    };
    ASSERT_EQ(device->SetFVF(kScreenVertexFvf), D3D_OK);
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, v, sizeof(ScreenVertex)), D3D_OK);
}

void FillTextureLevel(IDirect3DTexture9* texture, UINT level, D3DCOLOR texel)
{
    D3DSURFACE_DESC desc{};
    ASSERT_EQ(texture->GetLevelDesc(level, &desc), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture->LockRect(level, &locked, nullptr, 0), D3D_OK);
    for (UINT y = 0; y < desc.Height; ++y) {
        BYTE* row = static_cast<BYTE*>(locked.pBits) + y * locked.Pitch;
        for (UINT x = 0; x < desc.Width; ++x) {
            row[x * 4 + 0] = static_cast<BYTE>(texel);
            row[x * 4 + 1] = static_cast<BYTE>(texel >> 8);
            row[x * 4 + 2] = static_cast<BYTE>(texel >> 16);
            row[x * 4 + 3] = static_cast<BYTE>(texel >> 24);
        }
    }
    ASSERT_EQ(texture->UnlockRect(level), D3D_OK);
}

void OffscreenDeviceTest::SetUp()
{
    m_direct3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(m_direct3d, nullptr);
    m_parameters = WindowedParameters(kWidth, kHeight);
    ASSERT_EQ(m_direct3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &m_parameters,
                                       &m_device),
              D3D_OK);
    ASSERT_NE(m_device, nullptr);
}

void OffscreenDeviceTest::TearDown()
{
    if (m_device) {
        EXPECT_EQ(m_device->Release(), 0u);
    }
    if (m_direct3d) {
        EXPECT_EQ(m_direct3d->Release(), 0u);
    }
}

D3DCOLOR OffscreenDeviceTest::Pixel(int x, int y)
{
    UINT width = 0;
    const std::vector<D3DCOLOR> pixels = ReadBackBuffer(m_device, &width);
    return pixels.at(static_cast<size_t>(y) * width + static_cast<size_t>(x));
}

} // namespace d3d9test
