// A windowed device sends the window only what changed since the last present (through shared
// memory where the server offers it): after every present the window must show exactly the back
// buffer, as a present of the whole of it would, while sprites move, after a reset to another size,
// after a reset to the same one (a lost device restored), after the window was covered, and when
// frames that change most of the picture give way to sparse ones.
#include "device_test_support.h"
#include "wait_until.h"
#include "x_test_window.h"

#include "win32/x_display.h"

#include <X11/Xutil.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

using d3d9test::DrawQuad;
using d3d9test::ReadBackBuffer;
using d3d9test::WindowedParameters;
using d3d9test::XTestWindow;

using DamagePresent = d3d9test::Direct3DDeviceTest;

// Not the window's own black background, which the server paints into what a cover left.
constexpr D3DCOLOR kBackground = D3DCOLOR_XRGB(16, 32, 48);

// Where the window shows other pixels than the back buffer's, as read on `display`: "" when nowhere.
std::string ScreenDifference(IDirect3DDevice9* device, Display* display, ::Window window)
{
    UINT width = 0, height = 0;
    const std::vector<D3DCOLOR> expected = ReadBackBuffer(device, &width, &height);
    XSync(display, False);
    XImage* image = XGetImage(display, window, 0, 0, width, height, AllPlanes, ZPixmap);
    if (!image)
        return "the window cannot be read";
    std::string difference;
    int count = 0;
    for (UINT y = 0; y < height; ++y)
        for (UINT x = 0; x < width; ++x) {
            const unsigned long shown = XGetPixel(image, static_cast<int>(x), static_cast<int>(y)) & 0xffffffu;
            const unsigned long drawn = expected[y * width + x] & 0xffffffu;
            if (shown != drawn && count++ == 0)
                difference = "at " + std::to_string(x) + "," + std::to_string(y) + " shown " + std::to_string(shown) +
                             " drawn " + std::to_string(drawn);
        }
    XDestroyImage(image);
    return count ? difference + " (" + std::to_string(count) + " pixels)" : "";
}

// Frame `frame`: a clear and sprites that move, one of them blended over another, one off the
// edge, one not on the tile grid; a dense frame first covers most of the back buffer.
void DrawFrame(IDirect3DDevice9* device, int frame, UINT width, UINT height, bool dense)
{
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, kBackground, 1.0f, 0), D3D_OK);
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    const float w = static_cast<float>(width), h = static_cast<float>(height), f = static_cast<float>(frame);
    if (dense)
        DrawQuad(device, f, 0.0f, w - 3.0f, h - f, D3DCOLOR_XRGB(40 + frame * 8, 90, 60));
    const float x = std::fmod(7.0f + f * 13.25f, w - 20.0f), y = std::fmod(5.0f + f * 9.5f, h - 20.0f);
    DrawQuad(device, x, y, x + 12.0f, y + 12.0f, D3DCOLOR_XRGB(255, 128, 0));
    DrawQuad(device, w - 10.0f - f * 3.0f, 3.0f, w + 5.0f - f * 3.0f, 30.0f + f, D3DCOLOR_XRGB(0, 200, 255));
    DrawQuad(device, 40.5f + f, h - 17.25f, 47.75f + f, h - 3.5f, D3DCOLOR_XRGB(255, 255, 255));
    EXPECT_EQ(device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE), D3D_OK);
    EXPECT_EQ(device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA), D3D_OK);
    EXPECT_EQ(device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE), D3D_OK);
    DrawQuad(device, x + 6.0f, y + 6.0f, x + 30.0f, y + 18.0f, D3DCOLOR_ARGB(128, 0, 0, 255));
    EXPECT_EQ(device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE), D3D_OK);
    ASSERT_EQ(device->EndScene(), D3D_OK);
}

struct DamageCase {
    const char* name;
    // Done to the device or its window between the first frames and the rest; false: stop.
    std::function<bool(IDirect3DDevice9*, XTestWindow&, D3DPRESENT_PARAMETERS&)> between;
    // The first frames draw over most of the picture.
    bool denseFirst = false;
};

class DamagePresentCase : public DamagePresent, public testing::WithParamInterface<DamageCase> {};

TEST_P(DamagePresentCase, WindowShowsTheWholeBackBufferAfterEveryPresent)
{
    XTestWindow window(160, 96);
    D3DPRESENT_PARAMETERS p = WindowedParameters(160, 96, window.Handle());
    p.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    ASSERT_EQ(Create(&p), D3D_OK);
    int frame = 0;
    const auto presentFrames = [&](int frames, bool dense) {
        for (int i = 0; i < frames; ++i, ++frame) {
            DrawFrame(m_device, frame, p.BackBufferWidth, p.BackBufferHeight, dense);
            ASSERT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
            EXPECT_EQ(ScreenDifference(m_device, xwin::XDisplay(), window.Id()), "") << "frame " << frame;
        }
    };
    presentFrames(6, GetParam().denseFirst);
    ASSERT_TRUE(GetParam().between(m_device, window, p));
    presentFrames(6, false);
    // A frame that changes nothing still shows the whole picture.
    ASSERT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    EXPECT_EQ(ScreenDifference(m_device, xwin::XDisplay(), window.Id()), "");
}

// A present reaches the server by itself: a program that shows a frame and then waits (a settings
// window at rest) shows that frame, with no later call to carry it. Read on a connection of the
// test's own, which sends nothing on the device's.
TEST_F(DamagePresent, APresentReachesTheWindowWithNoLaterCall)
{
    XTestWindow window(160, 96);
    D3DPRESENT_PARAMETERS p = WindowedParameters(160, 96, window.Handle());
    p.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    ASSERT_EQ(Create(&p), D3D_OK);
    Display* observer = XOpenDisplay(DisplayString(xwin::XDisplay()));
    ASSERT_NE(observer, nullptr);
    for (int frame = 0; frame < 3; ++frame) {
        DrawFrame(m_device, frame, p.BackBufferWidth, p.BackBufferHeight, false);
        ASSERT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        std::string difference;
        EXPECT_TRUE(testsupport::WaitUntil(
            [&] { return (difference = ScreenDifference(m_device, observer, window.Id())).empty(); },
            std::chrono::seconds(2)))
            << "frame " << frame << ": " << difference;
    }
    XCloseDisplay(observer);
}

bool Nothing(IDirect3DDevice9*, XTestWindow&, D3DPRESENT_PARAMETERS&) { return true; }

// The window grows and the device is reset to its new size.
bool ResizeAndReset(IDirect3DDevice9* device, XTestWindow& window, D3DPRESENT_PARAMETERS& p)
{
    XResizeWindow(xwin::XDisplay(), window.Id(), 200, 120);
    XSync(xwin::XDisplay(), False);
    p.BackBufferWidth = 200;
    p.BackBufferHeight = 120;
    return device->Reset(&p) == D3D_OK;
}

// A lost device restored: a reset to the same parameters, whose back buffer starts anew.
bool ResetAsAfterALoss(IDirect3DDevice9* device, XTestWindow&, D3DPRESENT_PARAMETERS& p)
{
    return device->Reset(&p) == D3D_OK;
}

// Another window over part of the device window, then gone: the server exposes what it covered.
bool CoverAndUncover(IDirect3DDevice9*, XTestWindow& window, D3DPRESENT_PARAMETERS&)
{
    Display* display = xwin::XDisplay();
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = WhitePixel(display, DefaultScreen(display));
    XWindowAttributes placed;
    XGetWindowAttributes(display, window.Id(), &placed);
    ::Window child = 0;
    int left = 0, top = 0;
    XTranslateCoordinates(display, window.Id(), DefaultRootWindow(display), 0, 0, &left, &top, &child);
    const ::Window cover = XCreateWindow(display, DefaultRootWindow(display), left + 20, top + 10, 100, 60, 0,
                                         CopyFromParent, InputOutput, CopyFromParent,
                                         CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(display, cover);
    XSync(display, False);
    XDestroyWindow(display, cover);
    XSync(display, False);
    return placed.width > 0;
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagePresentCase,
                         testing::Values(DamageCase{"MovingSprites", Nothing}, DamageCase{"ResizeAndReset", ResizeAndReset},
                                         DamageCase{"ResetAsAfterALoss", ResetAsAfterALoss},
                                         DamageCase{"CoveredAndUncovered", CoverAndUncover},
                                         DamageCase{"DenseFramesThenSparseOnes", Nothing, true}),
                         [](const testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

} // namespace
