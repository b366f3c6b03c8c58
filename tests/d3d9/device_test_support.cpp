/*
 * Carries the steps that device tests share: drawing quads, filling texture levels, turning back
 * buffer bytes into D3DCOLORs, and keeping a device for the length of a test. One fixture leaves
 * device creation to the test and releases device and Direct3D itself; the other borrows its
 * device from an offscreen object it owns. A failed ASSERT in a helper ends that helper, not the
 * test that called it.
 */
#include "device_test_support.h"

namespace d3d9test {

std::vector<D3DCOLOR> ReadBackBuffer(IDirect3DDevice9* device, UINT* width, UINT* height)
{
    const testsupport::BgraPixels read = testsupport::ReadBackBuffer(device);
    std::vector<D3DCOLOR> pixels;
    pixels.reserve(read.bytes.size() / 4);
    // Bytes 5, 4, 3, 255 become D3DCOLOR_XRGB(3, 4, 5); a tail shorter than four bytes is dropped.
    for (size_t i = 0; i + 3 < read.bytes.size(); i += 4)
        pixels.push_back(D3DCOLOR_ARGB(read.bytes[i + 3], read.bytes[i + 2], read.bytes[i + 1], read.bytes[i]));
    if (width)
        *width = static_cast<UINT>(read.width);
    if (height)
        *height = static_cast<UINT>(read.height);
    return pixels;
}

void DrawQuad(IDirect3DDevice9* device, float x0, float y0, float x1, float y1, D3DCOLOR color)
{
    // Both triangles run clockwise on the screen, so the default D3DCULL_CCW keeps them.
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
        // Rows are stepped by Pitch, which may be larger than Width * 4.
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

void Direct3DDeviceTest::SetUp()
{
    m_direct3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(m_direct3d, nullptr);
}

void Direct3DDeviceTest::TearDown()
{
    if (m_device) {
        // The count must reach 0 here; anything higher means a reference to the device is still
        // held.
        EXPECT_EQ(m_device->Release(), 0u);
    }
    if (m_direct3d)
        m_direct3d->Release();
}

HRESULT Direct3DDeviceTest::Create(D3DPRESENT_PARAMETERS* parameters, HWND focus)
{
    return m_direct3d->CreateDevice(0, D3DDEVTYPE_HAL, focus, D3DCREATE_HARDWARE_VERTEXPROCESSING, parameters,
                                    &m_device);
}

void OffscreenDeviceTest::SetUp()
{
    // m_device is a borrowed pointer, so TearDown clears it without a Release.
    m_device = m_offscreen.emplace(kWidth, kHeight).Get();
    ASSERT_NE(m_device, nullptr);
}

void OffscreenDeviceTest::TearDown()
{
    m_device = nullptr;
    m_offscreen.reset(); // checks that the test left no reference behind
}

D3DCOLOR OffscreenDeviceTest::Pixel(int x, int y)
{
    UINT width = 0;
    const std::vector<D3DCOLOR> pixels = ReadBackBuffer(m_device, &width);
    // Rows follow one another: (20, 20) at width 64 is index 20 * 64 + 20 = 1300. at() throws past
    // the end of the buffer.
    return pixels.at(static_cast<size_t>(y) * width + static_cast<size_t>(x));
}

} // namespace d3d9test
