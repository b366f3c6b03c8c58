// Clearing an offscreen device and reading its back buffer.
#include "device_test_support.h"

namespace {

using d3d9test::OffscreenDeviceTest;
using d3d9test::ReadBackBuffer;

using DeviceClear = OffscreenDeviceTest;

// Compares every pixel exactly. The colours with three different channels, such as (12, 34, 56),
// would also show swapped channels.
TEST_F(DeviceClear, FillsTheBackBufferWithTheExactColour)
{
    const D3DCOLOR colours[] = {D3DCOLOR_XRGB(0, 0, 0), D3DCOLOR_XRGB(255, 255, 255), D3DCOLOR_XRGB(255, 0, 0),
                                D3DCOLOR_XRGB(0, 255, 0), D3DCOLOR_XRGB(0, 0, 255), D3DCOLOR_XRGB(12, 34, 56),
                                D3DCOLOR_XRGB(128, 127, 1)};
    for (D3DCOLOR colour : colours) {
        ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, colour, 1.0f, 0), D3D_OK);
        UINT width = 0, height = 0;
        const std::vector<D3DCOLOR> pixels = ReadBackBuffer(m_device, &width, &height);
        ASSERT_EQ(width, kWidth);
        ASSERT_EQ(height, kHeight);
        for (D3DCOLOR pixel : pixels)
            ASSERT_EQ(pixel, colour) << std::hex << colour;
    }
}

// Right and bottom edges are exclusive: {0, 0, 4, 2} fills columns 0 to 3 and rows 0 to 1. With
// the origin at the bottom the first rectangle would land at the other end, leaving Pixel(0, 0)
// black.
TEST_F(DeviceClear, RectanglesAreTopLeftOrigin)
{
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(0, 0, 0), 1.0f, 0), D3D_OK);
    const D3DRECT rects[] = {{0, 0, 4, 2}, {60, 40, 64, 48}};
    ASSERT_EQ(m_device->Clear(2, rects, D3DCLEAR_TARGET, D3DCOLOR_XRGB(255, 0, 0), 1.0f, 0), D3D_OK);
    EXPECT_EQ(Pixel(0, 0), D3DCOLOR_XRGB(255, 0, 0));
    EXPECT_EQ(Pixel(3, 1), D3DCOLOR_XRGB(255, 0, 0));
    EXPECT_EQ(Pixel(4, 1), D3DCOLOR_XRGB(0, 0, 0));
    EXPECT_EQ(Pixel(3, 2), D3DCOLOR_XRGB(0, 0, 0));
    EXPECT_EQ(Pixel(63, 47), D3DCOLOR_XRGB(255, 0, 0));
    EXPECT_EQ(Pixel(59, 47), D3DCOLOR_XRGB(0, 0, 0));
}

TEST_F(DeviceClear, StaysInsideTheViewportAndTheEnabledScissorRectangle)
{
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(0, 0, 0), 1.0f, 0), D3D_OK);
    // Covers columns 10 to 29 and rows 5 to 14; the pixels checked are its first and last corners
    // and the neighbours just outside.
    const D3DVIEWPORT9 viewport{10, 5, 20, 10, 0.0f, 1.0f};
    ASSERT_EQ(m_device->SetViewport(&viewport), D3D_OK);
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(0, 0, 255), 1.0f, 0), D3D_OK);
    EXPECT_EQ(Pixel(10, 5), D3DCOLOR_XRGB(0, 0, 255));
    EXPECT_EQ(Pixel(29, 14), D3DCOLOR_XRGB(0, 0, 255));
    EXPECT_EQ(Pixel(9, 5), D3DCOLOR_XRGB(0, 0, 0));
    EXPECT_EQ(Pixel(30, 14), D3DCOLOR_XRGB(0, 0, 0));
    EXPECT_EQ(Pixel(10, 15), D3DCOLOR_XRGB(0, 0, 0));

    // Overlaps the viewport only in columns 10 to 11 and rows 5 to 6. The green clear must fill
    // just that overlap, so the blue of the clear before it remains at (12, 6) and (11, 7).
    const RECT scissor{0, 0, 12, 7};
    ASSERT_EQ(m_device->SetScissorRect(&scissor), D3D_OK);
    ASSERT_EQ(m_device->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE), D3D_OK);
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(0, 255, 0), 1.0f, 0), D3D_OK);
    EXPECT_EQ(Pixel(11, 6), D3DCOLOR_XRGB(0, 255, 0));
    EXPECT_EQ(Pixel(12, 6), D3DCOLOR_XRGB(0, 0, 255));
    EXPECT_EQ(Pixel(11, 7), D3DCOLOR_XRGB(0, 0, 255));
}

// A mask of 0 keeps draws from changing any channel, but Clear must still write all of them.
TEST_F(DeviceClear, IgnoresTheColourWriteMask)
{
    ASSERT_EQ(m_device->SetRenderState(D3DRS_COLORWRITEENABLE, 0), D3D_OK);
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(9, 8, 7), 1.0f, 0), D3D_OK);
    EXPECT_EQ(Pixel(5, 5), D3DCOLOR_XRGB(9, 8, 7));
}

TEST_F(DeviceClear, RejectsBadArguments)
{
    // In turn: a rectangle count without rectangles, no flags at all, an unknown flag, and a depth
    // value above 1.
    EXPECT_EQ(m_device->Clear(1, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->Clear(0, nullptr, 0, 0, 1.0f, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->Clear(0, nullptr, 0x10, 0, 1.0f, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.5f, 0), D3DERR_INVALIDCALL);
    // Without a depth buffer the depth and stencil parts are accepted and have nothing to do.
    EXPECT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 1.0f, 0), D3D_OK);
}

// Covers the surface's description, the locks it refuses, and the byte layout of a locked part.
TEST_F(DeviceClear, BackBufferSurfaceDescribesAndReadsOnly)
{
    IDirect3DSurface9* surface = nullptr;
    ASSERT_EQ(m_device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface), D3D_OK);
    D3DSURFACE_DESC desc{};
    ASSERT_EQ(surface->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.Width, kWidth);
    EXPECT_EQ(desc.Height, kHeight);
    EXPECT_EQ(desc.Format, D3DFMT_X8R8G8B8);
    D3DLOCKED_RECT locked{};
    // Without D3DLOCK_READONLY the lock is refused.
    EXPECT_EQ(surface->LockRect(&locked, nullptr, 0), D3DERR_INVALIDCALL);
    const RECT outside{0, 0, static_cast<LONG>(kWidth) + 1, 1};
    EXPECT_EQ(surface->LockRect(&locked, &outside, D3DLOCK_READONLY), D3DERR_INVALIDCALL);
    // The locks above failed, so there is nothing to unlock.
    EXPECT_EQ(surface->UnlockRect(), D3DERR_INVALIDCALL);
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(1, 2, 3), 1.0f, 0), D3D_OK);
    const RECT part{2, 3, 4, 5};
    ASSERT_EQ(surface->LockRect(&locked, &part, D3DLOCK_READONLY), D3D_OK);
    // pBits points at the part's corner (2, 3). One pitch down and 4 bytes on is pixel (3, 4),
    // which is still inside the part. Its bytes are blue, green, red and then the unused byte,
    // which reads as 255.
    const BYTE* p = static_cast<const BYTE*>(locked.pBits) + locked.Pitch + 4;
    EXPECT_EQ(p[0], 3);
    EXPECT_EQ(p[1], 2);
    EXPECT_EQ(p[2], 1);
    EXPECT_EQ(p[3], 255);
    EXPECT_EQ(surface->UnlockRect(), D3D_OK);
    surface->Release();
    // Index 0 is the only back buffer, and the output pointer is required.
    EXPECT_EQ(m_device->GetBackBuffer(1, 0, D3DBACKBUFFER_TYPE_MONO, &surface), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, nullptr), D3DERR_INVALIDCALL);
}

TEST_F(DeviceClear, OffscreenPresentSucceeds)
{
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3D_OK);
    EXPECT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    // Presenting the whole buffer works offscreen, but a source rectangle is refused.
    const RECT source{0, 0, 1, 1};
    EXPECT_EQ(m_device->Present(&source, nullptr, nullptr, nullptr), D3DERR_INVALIDCALL);
}

// Creates one small device per format, clears it and reads the colour back. Formats without alpha
// must read as alpha 255 whatever alpha the clear gave. The 16-bit case uses only 0 and 255, which
// 5 and 6 bits hold without loss.
TEST(BackBufferFormats, KeepWhatTheirChannelsHold)
{
    struct Case {
        D3DFORMAT format;
        D3DCOLOR clear, expected;
    };
    const Case cases[] = {
        {D3DFMT_X8R8G8B8, D3DCOLOR_ARGB(0x10, 1, 2, 3), D3DCOLOR_ARGB(0xff, 1, 2, 3)}, // no alpha kept
        {D3DFMT_A8R8G8B8, D3DCOLOR_ARGB(0x80, 1, 2, 3), D3DCOLOR_ARGB(0x80, 1, 2, 3)},
        {D3DFMT_R5G6B5, D3DCOLOR_ARGB(0x10, 255, 0, 255), D3DCOLOR_ARGB(0xff, 255, 0, 255)},
    };
    IDirect3D9* direct3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(direct3d, nullptr);
    for (const Case& c : cases) {
        D3DPRESENT_PARAMETERS p = d3d9test::WindowedParameters(8, 8);
        p.BackBufferFormat = c.format;
        IDirect3DDevice9* device = nullptr;
        ASSERT_EQ(direct3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &device),
                  D3D_OK);
        ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, c.clear, 1.0f, 0), D3D_OK);
        EXPECT_EQ(ReadBackBuffer(device).at(0), c.expected) << c.format;
        IDirect3DSurface9* surface = nullptr;
        ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface), D3D_OK);
        D3DSURFACE_DESC desc{};
        surface->GetDesc(&desc);
        EXPECT_EQ(desc.Format, c.format);
        surface->Release();
        // Released in each round, so every format gets a device of its own.
        device->Release();
    }
    direct3d->Release();
}

} // namespace
