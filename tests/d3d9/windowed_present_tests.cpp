// Windowed devices on X windows: the back buffer reaches the window, scaled with its aspect kept.
#include "device_test_support.h"
#include "x_test_window.h"

#include "win32/x_display.h"

#include <memory>

namespace {

using d3d9test::DrawQuad;
using d3d9test::ScreenPixel;
using d3d9test::WindowedParameters;
using d3d9test::XTestWindow;

using WindowedDevice = d3d9test::Direct3DDeviceTest;

TEST_F(WindowedDevice, ZeroSizeTakesTheClientSizeAndPresentFillsTheWindow)
{
    XTestWindow window(200, 100);
    D3DPRESENT_PARAMETERS p = WindowedParameters(0, 0);
    p.BackBufferFormat = D3DFMT_UNKNOWN;
    // Create writes the size and format it chose back into p, which the next lines check.
    ASSERT_EQ(Create(&p, window.Handle()), D3D_OK); // no device window: the focus window is used
    EXPECT_EQ(p.BackBufferWidth, 200u);
    EXPECT_EQ(p.BackBufferHeight, 100u);
    EXPECT_EQ(p.BackBufferFormat, D3DFMT_X8R8G8B8);
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(255, 0, 0), 1.0f, 0), D3D_OK);
    ASSERT_EQ(m_device->BeginScene(), D3D_OK);
    // The back buffer has the window's size, so pixels map one to one: (19, 9) is the last blue
    // one and (20, 10) already shows the red background.
    DrawQuad(m_device, 0, 0, 20, 10, D3DCOLOR_XRGB(0, 0, 255));
    ASSERT_EQ(m_device->EndScene(), D3D_OK);
    ASSERT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    EXPECT_EQ(ScreenPixel(window.Id(), 0, 0), 0x0000ffu);
    EXPECT_EQ(ScreenPixel(window.Id(), 19, 9), 0x0000ffu);
    EXPECT_EQ(ScreenPixel(window.Id(), 20, 10), 0xff0000u);
    EXPECT_EQ(ScreenPixel(window.Id(), 199, 99), 0xff0000u);
}

// The scale is the smaller of 200 / 50 and 100 / 50, so 2: the picture covers x 50 to 149 over the
// full height, with black bars at 0 to 49 and 150 to 199.
TEST_F(WindowedDevice, OtherAspectIsScaledWithBarsAtTheSides)
{
    XTestWindow window(200, 100);
    D3DPRESENT_PARAMETERS p = WindowedParameters(50, 50, window.Handle());
    ASSERT_EQ(Create(&p), D3D_OK);
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(0, 255, 0), 1.0f, 0), D3D_OK);
    DrawQuad(m_device, 0, 0, 25, 50, D3DCOLOR_XRGB(255, 255, 255)); // the left half of the back buffer
    ASSERT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    // 50 x 50 fills 100 x 100 in the middle of the 200 x 100 window.
    EXPECT_EQ(ScreenPixel(window.Id(), 10, 50), 0x000000u);
    // Just left of the picture, which starts at x 50.
    EXPECT_EQ(ScreenPixel(window.Id(), 48, 50), 0x000000u);
    // Window x 60 is back buffer x (60 - 50) / 2 = 5, in the white half.
    EXPECT_EQ(ScreenPixel(window.Id(), 60, 50), 0xffffffu);
    // Window x 140 is back buffer x 45, in the green half; y 5 shows that no bar lies above the
    // picture.
    EXPECT_EQ(ScreenPixel(window.Id(), 140, 5), 0x00ff00u);
    EXPECT_EQ(ScreenPixel(window.Id(), 152, 50), 0x000000u);
    EXPECT_EQ(ScreenPixel(window.Id(), 199, 99), 0x000000u);

    // Reset to the window's aspect: no bars any more.
    D3DPRESENT_PARAMETERS wide = WindowedParameters(100, 50, window.Handle());
    // 100 x 50 doubles to exactly 200 x 100, so both corners, black bars before, must now be blue.
    ASSERT_EQ(m_device->Reset(&wide), D3D_OK);
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(0, 0, 255), 1.0f, 0), D3D_OK);
    ASSERT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    EXPECT_EQ(ScreenPixel(window.Id(), 0, 0), 0x0000ffu);
    EXPECT_EQ(ScreenPixel(window.Id(), 199, 99), 0x0000ffu);
}

TEST_F(WindowedDevice, PresentFollowsAResizedWindow)
{
    XTestWindow window(100, 100);
    D3DPRESENT_PARAMETERS p = WindowedParameters(100, 100, window.Handle());
    ASSERT_EQ(Create(&p), D3D_OK);
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(255, 0, 0), 1.0f, 0), D3D_OK);
    ASSERT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    XResizeWindow(xwin::XDisplay(), window.Id(), 300, 300);
    // Waits until the server has handled the resize, so the next Present meets the new size.
    XSync(xwin::XDisplay(), False);
    // Nothing is drawn in between: the red of the 100 x 100 back buffer must outlast the first
    // Present and is now scaled by 3 to reach (299, 299).
    ASSERT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    EXPECT_EQ(ScreenPixel(window.Id(), 299, 299), 0xff0000u);
}

TEST_F(WindowedDevice, PresentGoesOnlyToTheDeviceWindow)
{
    XTestWindow window(64, 64), other(64, 64);
    D3DPRESENT_PARAMETERS p = WindowedParameters(64, 64, window.Handle());
    ASSERT_EQ(Create(&p), D3D_OK);
    // An override window other than the device window is refused, while naming the device window
    // itself is accepted.
    EXPECT_EQ(m_device->Present(nullptr, nullptr, other.Handle(), nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->Present(nullptr, nullptr, window.Handle(), nullptr), D3D_OK);
    D3DDISPLAYMODE mode{};
    ASSERT_EQ(m_device->GetDisplayMode(0, &mode), D3D_OK);
    // The mode is expected to be 1024 wide, not the 64 of the window and back buffer, so the test
    // depends on the display it runs on.
    EXPECT_EQ(mode.Width, 1024u);
}

TEST_F(WindowedDevice, WindowlessDeviceRendersOffscreenWithAnXServerToo)
{
    D3DPRESENT_PARAMETERS p = WindowedParameters(16, 16);
    ASSERT_EQ(Create(&p), D3D_OK);
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(1, 2, 3), 1.0f, 0), D3D_OK);
    EXPECT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    // 16 x 16 makes 256 pixels, so index 255 is the last one.
    EXPECT_EQ(d3d9test::ReadBackBuffer(m_device).at(255), D3DCOLOR_XRGB(1, 2, 3));
}

TEST_F(WindowedDevice, WindowDestroyedUnderTheDeviceIsSurvived)
{
    // Held by pointer so that the window can go before the device does.
    auto window = std::make_unique<XTestWindow>(64, 64);
    D3DPRESENT_PARAMETERS p = WindowedParameters(64, 64, window->Handle());
    ASSERT_EQ(Create(&p), D3D_OK);
    ASSERT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    window.reset(); // as when a preview's parent goes away
    // Results are ignored here: the calls only have to return. X reports errors asynchronously, so
    // one caused by a Present may surface in a later call, which the repeated rounds allow for.
    for (int i = 0; i < 3; ++i) {
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(1, 2, 3), 1.0f, 0);
        m_device->Present(nullptr, nullptr, nullptr, nullptr);
    }
    // The back buffer must still take a Clear after its window is gone.
    EXPECT_EQ(d3d9test::ReadBackBuffer(m_device).at(0), D3DCOLOR_XRGB(1, 2, 3));
}

// A handle that names no window must make Create fail and leave no device behind.
TEST_F(WindowedDevice, NotAWindowFails)
{
    D3DPRESENT_PARAMETERS p = WindowedParameters(16, 16, reinterpret_cast<HWND>(0x7ffffff0));
    EXPECT_EQ(Create(&p), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device, nullptr);
}

} // namespace
