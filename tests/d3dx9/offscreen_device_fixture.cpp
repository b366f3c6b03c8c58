/*
 * Lends each test the device that m_offscreen owns, made through the virtual Factory(), and clears
 * it to black. ReadBack turns the support code's raw bytes into Pixels, while draw counting
 * depends on the platform, so tests ask CountsDrawCalls first.
 */
#include "offscreen_device_fixture.h"

#ifndef _WIN32
#include "d3d9/draw_statistics.h"
#endif

#include <ostream>

std::ostream& operator<<(std::ostream& out, const Pixel& p)
{
    return out << "(r " << int(p.r) << ", g " << int(p.g) << ", b " << int(p.b) << ", a " << int(p.a) << ")";
}

void OffscreenDeviceTest::SetUp()
{
    m_pDevice = m_offscreen.emplace(kWidth, kHeight, Factory()).Get();
    ASSERT_NE(nullptr, m_pDevice);
    ASSERT_EQ(S_OK, m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(0, 0, 0), 1.0f, 0));
}

void OffscreenDeviceTest::TearDown()
{
    // m_pDevice is a borrowed pointer with no Release of its own; resetting m_offscreen ends the
    // device.
    m_pDevice = nullptr;
    m_offscreen.reset();
}

std::vector<Pixel> OffscreenDeviceTest::ReadBack()
{
    std::vector<Pixel> pixels(size_t(kWidth) * kHeight);
    const testsupport::BgraPixels read = testsupport::ReadBackBuffer(m_pDevice);
    // A wrong size is reported, yet the full-size zeroed vector is returned, so callers can still
    // index every pixel.
    if (read.width != int(kWidth) || read.height != int(kHeight)) {
        ADD_FAILURE() << "the back buffer is " << read.width << " x " << read.height;
        return pixels;
    }
    for (size_t i = 0; i < pixels.size(); ++i) {
        const uint8_t* p = &read.bytes[i * 4];
        pixels[i] = Pixel{p[0], p[1], p[2], p[3]};
    }
    return pixels;
}

IDirect3DTexture9* OffscreenDeviceTest::SolidTexture(UINT width, UINT height, D3DCOLOR color)
{
    return PaintedTexture(width, height, [color](UINT, UINT) { return color; });
}

#ifdef _WIN32
uint64_t OffscreenDeviceTest::DrawCalls() { return 0; }
bool OffscreenDeviceTest::CountsDrawCalls() { return false; }
#else
uint64_t OffscreenDeviceTest::DrawCalls() { return d3d9gl::GlDrawCallCount(); }
bool OffscreenDeviceTest::CountsDrawCalls() { return true; }
#endif
