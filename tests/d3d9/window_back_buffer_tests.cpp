// Where a windowed device's back buffer lives: in the window's own framebuffer when it has the
// window's size and formats the window can give (presenting is a swap), else in a buffer of its own
// that Present scales into the window with black bars. Either way a scene reads back and reaches the
// screen with the same pixels: y running down, depth and stencil as asked, destination alpha 1 for
// X8R8G8B8.
#include "device_test_support.h"
#include "x_test_window.h"

#include "d3d9/presenter.h"

#include "win32/x_display.h"

#include <string>

namespace {

using d3d9test::DrawQuad;
using d3d9test::ScreenPixel;
using d3d9test::WindowedParameters;
using d3d9test::XTestWindow;

constexpr int kWindowWidth = 96;
constexpr int kWindowHeight = 64;
constexpr D3DCOLOR kClearColor = D3DCOLOR_ARGB(0, 0, 255, 0); // alpha 0: kept only by A8R8G8B8

struct BackBufferCase {
    const char* name;
    UINT width, height;
    D3DFORMAT format;
    D3DFORMAT depthFormat; // D3DFMT_UNKNOWN: no depth buffer
    D3DSWAPEFFECT swapEffect;
};

D3DPRESENT_PARAMETERS ParametersOf(const BackBufferCase& c, HWND window)
{
    D3DPRESENT_PARAMETERS p = WindowedParameters(c.width, c.height, window);
    p.BackBufferFormat = c.format;
    p.EnableAutoDepthStencil = c.depthFormat != D3DFMT_UNKNOWN;
    p.AutoDepthStencilFormat = c.depthFormat;
    p.SwapEffect = c.swapEffect;
    return p;
}

// The scene's colour (0xRRGGBB) at a back-buffer pixel: green, in the top left quarter a blue quad
// that a red one drawn after it at the same depth covers only without a depth buffer, in the bottom
// right quarter white weighted by the destination's alpha.
unsigned long SceneColor(const BackBufferCase& c, int x, int y)
{
    const bool left = x < static_cast<int>(c.width) / 2, top = y < static_cast<int>(c.height) / 2;
    if (left && top)
        return c.depthFormat != D3DFMT_UNKNOWN ? 0x0000ffu : 0xff0000u;
    if (!left && !top)
        return c.format == D3DFMT_A8R8G8B8 ? 0x000000u : 0xffffffu;
    return 0x00ff00u;
}

void DrawScene(IDirect3DDevice9* device, const BackBufferCase& c)
{
    const float w = static_cast<float>(c.width), h = static_cast<float>(c.height);
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | (c.depthFormat != D3DFMT_UNKNOWN ? D3DCLEAR_ZBUFFER : 0),
                            kClearColor, 1.0f, 0),
              D3D_OK);
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    DrawQuad(device, 0, 0, w / 2, h / 2, D3DCOLOR_XRGB(0, 0, 255));
    ASSERT_EQ(device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS), D3D_OK);
    DrawQuad(device, 0, 0, w / 2, h / 2, D3DCOLOR_XRGB(255, 0, 0));
    ASSERT_EQ(device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL), D3D_OK);
    ASSERT_EQ(device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE), D3D_OK);
    ASSERT_EQ(device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE), D3D_OK);
    ASSERT_EQ(device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_DESTALPHA), D3D_OK);
    ASSERT_EQ(device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO), D3D_OK);
    DrawQuad(device, w / 2, h / 2, w, h, D3DCOLOR_XRGB(255, 255, 255));
    ASSERT_EQ(device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE), D3D_OK);
    ASSERT_EQ(device->SetRenderState(D3DRS_ZENABLE, c.depthFormat != D3DFMT_UNKNOWN ? D3DZB_TRUE : D3DZB_FALSE), D3D_OK);
    ASSERT_EQ(device->EndScene(), D3D_OK);
}

// Probe points: the quarters' middles and the back buffer's corners.
std::vector<std::pair<int, int>> ProbePoints(const BackBufferCase& c)
{
    const int w = static_cast<int>(c.width), h = static_cast<int>(c.height);
    return {{w / 4, h / 4}, {3 * w / 4, h / 4}, {w / 4, 3 * h / 4}, {3 * w / 4, 3 * h / 4}, {0, 0}, {w - 1, h - 1}};
}

void ExpectBackBufferHoldsTheScene(IDirect3DDevice9* device, const BackBufferCase& c)
{
    UINT width = 0;
    const std::vector<D3DCOLOR> pixels = d3d9test::ReadBackBuffer(device, &width);
    ASSERT_EQ(width, c.width);
    for (auto [x, y] : ProbePoints(c)) {
        const D3DCOLOR pixel = pixels.at(static_cast<size_t>(y) * width + static_cast<size_t>(x));
        EXPECT_EQ(pixel & 0xffffffu, SceneColor(c, x, y)) << c.name << " back buffer at " << x << ", " << y;
    }
    const D3DCOLOR cleared = pixels.at(static_cast<size_t>(c.height / 4) * width + 3 * c.width / 4);
    EXPECT_EQ(cleared >> 24, c.format == D3DFMT_A8R8G8B8 ? 0u : 0xffu) << c.name << " alpha of the cleared part";
}

// The window shows the scene scaled into its picture rectangle (quarter middles only: edges are
// filtered when scaled) and black around it.
void ExpectWindowShowsTheScene(::Window window, const BackBufferCase& c)
{
    const int w = static_cast<int>(c.width), h = static_cast<int>(c.height);
    const RECT picture = d3d9gl::PictureRect(w, h, kWindowWidth, kWindowHeight);
    for (int qy = 0; qy < 2; ++qy)
        for (int qx = 0; qx < 2; ++qx) {
            const int x = (1 + 2 * qx) * w / 4, y = (1 + 2 * qy) * h / 4;
            const int sx = static_cast<int>(picture.left + (picture.right - picture.left) * (1 + 2 * qx) / 4);
            const int sy = static_cast<int>(picture.top + (picture.bottom - picture.top) * (1 + 2 * qy) / 4);
            EXPECT_EQ(ScreenPixel(window, sx, sy), SceneColor(c, x, y)) << c.name << " window at " << sx << ", " << sy;
        }
    if (picture.left > 0) {
        EXPECT_EQ(ScreenPixel(window, 0, kWindowHeight / 2), 0u) << c.name << " left bar";
    }
    if (picture.right < kWindowWidth) {
        EXPECT_EQ(ScreenPixel(window, kWindowWidth - 1, kWindowHeight / 2), 0u) << c.name << " right bar";
    }
    if (picture.top > 0) {
        EXPECT_EQ(ScreenPixel(window, kWindowWidth / 2, 0), 0u) << c.name << " top bar";
    }
    if (picture.bottom < kWindowHeight) {
        EXPECT_EQ(ScreenPixel(window, kWindowWidth / 2, kWindowHeight - 1), 0u) << c.name << " bottom bar";
    }
}

using WindowBackBuffer = d3d9test::Direct3DDeviceTest;

// Each case twice: on a new device, and after a reset from a red frame at the window's size, whose
// pixels the bars must not keep.
TEST_F(WindowBackBuffer, SceneReadsBackAndReachesTheScreenAlike)
{
    const UINT w = kWindowWidth, h = kWindowHeight;
    const BackBufferCase cases[] = {
        {"window size", w, h, D3DFMT_X8R8G8B8, D3DFMT_D24S8, D3DSWAPEFFECT_DISCARD},
        {"window size without depth", w, h, D3DFMT_X8R8G8B8, D3DFMT_UNKNOWN, D3DSWAPEFFECT_DISCARD},
        {"window size with alpha", w, h, D3DFMT_A8R8G8B8, D3DFMT_D24S8, D3DSWAPEFFECT_DISCARD},
        {"window size, 16-bit depth", w, h, D3DFMT_X8R8G8B8, D3DFMT_D16, D3DSWAPEFFECT_DISCARD},
        {"window size, copy swap", w, h, D3DFMT_X8R8G8B8, D3DFMT_D24S8, D3DSWAPEFFECT_COPY},
        {"window size, 16-bit colour", w, h, D3DFMT_R5G6B5, D3DFMT_D24S8, D3DSWAPEFFECT_DISCARD},
        {"narrower: bars at the sides", w / 2, h, D3DFMT_X8R8G8B8, D3DFMT_D24S8, D3DSWAPEFFECT_DISCARD},
        {"wider: bars above and below", w, h / 2, D3DFMT_X8R8G8B8, D3DFMT_D24S8, D3DSWAPEFFECT_DISCARD},
        {"twice the size: scaled down", 2 * w, 2 * h, D3DFMT_X8R8G8B8, D3DFMT_D24S8, D3DSWAPEFFECT_DISCARD},
    };
    const BackBufferCase red{"red frame", w, h, D3DFMT_X8R8G8B8, D3DFMT_D24S8, D3DSWAPEFFECT_DISCARD};
    for (const BackBufferCase& c : cases) {
        XTestWindow window(kWindowWidth, kWindowHeight);
        D3DPRESENT_PARAMETERS p = ParametersOf(c, window.Handle());
        ASSERT_EQ(Create(&p), D3D_OK) << c.name;
        DrawScene(m_device, c);
        ExpectBackBufferHoldsTheScene(m_device, c);
        ASSERT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK) << c.name;
        ExpectWindowShowsTheScene(window.Id(), c);

        D3DPRESENT_PARAMETERS full = ParametersOf(red, window.Handle());
        ASSERT_EQ(m_device->Reset(&full), D3D_OK) << c.name;
        ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(255, 0, 0), 1.0f, 0), D3D_OK);
        ASSERT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK) << c.name;
        ASSERT_EQ(m_device->Reset(&p), D3D_OK) << c.name;
        DrawScene(m_device, c);
        ExpectBackBufferHoldsTheScene(m_device, c);
        ASSERT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK) << c.name;
        ExpectWindowShowsTheScene(window.Id(), c);
        m_device->Release();
        m_device = nullptr;
    }
}

void ResizeWindow(::Window window, int width, int height)
{
    XResizeWindow(xwin::XDisplay(), window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(xwin::XDisplay(), False);
}

// The window's size leaves the back buffer's and comes back: the frame drawn before each change is
// still the one read back and shown, at the window's new size, and so is every frame after it.
TEST_F(WindowBackBuffer, FollowsTheWindowOutOfAndBackIntoItsSize)
{
    const BackBufferCase c{"window size", kWindowWidth, kWindowHeight, D3DFMT_X8R8G8B8, D3DFMT_D24S8,
                           D3DSWAPEFFECT_DISCARD};
    XTestWindow window(kWindowWidth, kWindowHeight);
    D3DPRESENT_PARAMETERS p = ParametersOf(c, window.Handle());
    ASSERT_EQ(Create(&p), D3D_OK);
    DrawScene(m_device, c);
    ASSERT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);

    ResizeWindow(window.Id(), 2 * kWindowWidth, kWindowHeight);
    ExpectBackBufferHoldsTheScene(m_device, c);
    ASSERT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    // 96 x 64 fills 96 x 64 in the middle of 192 x 64: bars of 48 at the sides.
    EXPECT_EQ(ScreenPixel(window.Id(), 10, 32), 0u);
    EXPECT_EQ(ScreenPixel(window.Id(), 48 + 24, 16), SceneColor(c, 24, 16));
    EXPECT_EQ(ScreenPixel(window.Id(), 48 + 72, 48), SceneColor(c, 72, 48));
    EXPECT_EQ(ScreenPixel(window.Id(), 181, 32), 0u);
    DrawScene(m_device, c);
    ExpectBackBufferHoldsTheScene(m_device, c);

    ResizeWindow(window.Id(), kWindowWidth, kWindowHeight);
    ASSERT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    ExpectWindowShowsTheScene(window.Id(), c);
    for (int frame = 0; frame < 2; ++frame) {
        DrawScene(m_device, c);
        ExpectBackBufferHoldsTheScene(m_device, c);
        ASSERT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        ExpectWindowShowsTheScene(window.Id(), c);
    }
}

} // namespace
