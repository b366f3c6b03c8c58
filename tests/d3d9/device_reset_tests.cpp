// Reset: a new back buffer by the same rules as creation, states back at their defaults, managed
// textures still valid.
#include "device_test_support.h"

namespace {

using d3d9test::DrawQuad;
using d3d9test::FillTextureLevel;
using d3d9test::OffscreenDeviceTest;
using d3d9test::ReadBackBuffer;
using d3d9test::WindowedParameters;

using DeviceReset = OffscreenDeviceTest;

// Checks the size through the pixels as well as the viewport, so a device that reported the new
// size but kept its 64 x 48 buffer would fail.
TEST_F(DeviceReset, NewSizeShowsInTheBackBufferAndTheViewport)
{
    D3DPRESENT_PARAMETERS p = WindowedParameters(100, 30);
    // Reset writes through the pointer: the unknown format goes in and the chosen D3DFMT_X8R8G8B8
    // comes back in p.
    p.BackBufferFormat = D3DFMT_UNKNOWN;
    ASSERT_EQ(m_device->Reset(&p), D3D_OK);
    EXPECT_EQ(p.BackBufferFormat, D3DFMT_X8R8G8B8);
    UINT width = 0, height = 0;
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(3, 4, 5), 1.0f, 0), D3D_OK);
    const std::vector<D3DCOLOR> pixels = ReadBackBuffer(m_device, &width, &height);
    EXPECT_EQ(width, 100u);
    EXPECT_EQ(height, 30u);
    // 100 x 30 gives 3000 pixels, and with the top row first the last one is the bottom right
    // corner.
    ASSERT_EQ(pixels.size(), 3000u);
    EXPECT_EQ(pixels.back(), D3DCOLOR_XRGB(3, 4, 5));
    D3DVIEWPORT9 viewport{};
    ASSERT_EQ(m_device->GetViewport(&viewport), D3D_OK);
    EXPECT_EQ(viewport.Width, 100u);
    EXPECT_EQ(viewport.Height, 30u);
    // Covers just the last 10 x 10 pixels. A viewport still at 64 x 48 would clip the whole quad,
    // since it starts at x = 90.
    DrawQuad(m_device, 90, 20, 100, 30, D3DCOLOR_XRGB(255, 0, 0));
    EXPECT_EQ(ReadBackBuffer(m_device).back(), D3DCOLOR_XRGB(255, 0, 0));
}

TEST_F(DeviceReset, StatesReturnToDefaultsAndTexturesSurvive)
{
    IDirect3DTexture9* texture = nullptr;
    // Zero levels asks for the full chain, 4, 2 and 1 texels wide, which is the count of 3 checked
    // after Reset.
    ASSERT_EQ(m_device->CreateTexture(4, 4, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    FillTextureLevel(texture, 0, D3DCOLOR_ARGB(255, 0, 128, 255));
    // The values set here differ from the defaults, so the reads after Reset can tell a restored
    // state from one that was never touched.
    ASSERT_EQ(m_device->SetTexture(0, texture), D3D_OK);
    ASSERT_EQ(m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE), D3D_OK);
    ASSERT_EQ(m_device->SetRenderState(D3DRS_LIGHTING, FALSE), D3D_OK);
    ASSERT_EQ(m_device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR), D3D_OK);

    D3DPRESENT_PARAMETERS p = WindowedParameters(32, 32);
    // With an automatic depth buffer the default of D3DRS_ZENABLE becomes D3DZB_TRUE; without one
    // it is D3DZB_FALSE.
    p.EnableAutoDepthStencil = TRUE;
    p.AutoDepthStencilFormat = D3DFMT_D16;
    ASSERT_EQ(m_device->Reset(&p), D3D_OK);
    DWORD value = 0;
    m_device->GetRenderState(D3DRS_ALPHABLENDENABLE, &value);
    EXPECT_EQ(value, static_cast<DWORD>(FALSE));
    m_device->GetRenderState(D3DRS_LIGHTING, &value);
    EXPECT_EQ(value, static_cast<DWORD>(TRUE));
    m_device->GetRenderState(D3DRS_ZENABLE, &value);
    EXPECT_EQ(value, static_cast<DWORD>(D3DZB_TRUE));
    m_device->GetSamplerState(0, D3DSAMP_MAGFILTER, &value);
    EXPECT_EQ(value, static_cast<DWORD>(D3DTEXF_POINT));
    IDirect3DBaseTexture9* bound = nullptr;
    ASSERT_EQ(m_device->GetTexture(0, &bound), D3D_OK);
    EXPECT_EQ(bound, nullptr);

    EXPECT_EQ(texture->GetLevelCount(), 3u);
    ASSERT_EQ(m_device->SetTexture(0, texture), D3D_OK);
    ASSERT_EQ(m_device->SetFVF(d3d9test::kScreenVertexFvf), D3D_OK);
    // The white diffuse leaves the texel unchanged, so pixel 5 of the top row shows 0, 128, 255.
    // No clear is needed first: the quad's z of 0 passes the default D3DCMP_LESSEQUAL against
    // whatever depth is stored.
    DrawQuad(m_device, 0, 0, 32, 32, D3DCOLOR_XRGB(255, 255, 255));
    EXPECT_EQ(ReadBackBuffer(m_device).at(5), D3DCOLOR_XRGB(0, 128, 255));
    ASSERT_EQ(m_device->SetTexture(0, nullptr), D3D_OK);
    texture->Release();
}

// Every case departs from a usable windowed setup in one respect, so a failure points at that
// rule.
TEST_F(DeviceReset, RefusedParametersKeepTheDeviceAsItWas)
{
    struct Case {
        const char* name;
        D3DPRESENT_PARAMETERS parameters;
    };
    D3DPRESENT_PARAMETERS fullScreen = WindowedParameters(kWidth, kHeight);
    fullScreen.Windowed = FALSE; // an offscreen device has no window to fill the screen with
    D3DPRESENT_PARAMETERS noSize = WindowedParameters(0, 0);
    D3DPRESENT_PARAMETERS badFormat = WindowedParameters(8, 8);
    badFormat.BackBufferFormat = D3DFMT_L8;
    D3DPRESENT_PARAMETERS badDepth = WindowedParameters(8, 8);
    badDepth.EnableAutoDepthStencil = TRUE;
    badDepth.AutoDepthStencilFormat = D3DFMT_X8R8G8B8;
    D3DPRESENT_PARAMETERS multisampled = WindowedParameters(8, 8);
    multisampled.MultiSampleType = D3DMULTISAMPLE_NONMASKABLE;
    D3DPRESENT_PARAMETERS badInterval = WindowedParameters(8, 8);
    badInterval.PresentationInterval = 7;
    const Case cases[] = {{"full screen", fullScreen}, {"no size", noSize},          {"format", badFormat},
                          {"depth format", badDepth},  {"multisample", multisampled}, {"interval", badInterval}};
    for (const Case& c : cases) {
        D3DPRESENT_PARAMETERS p = c.parameters;
        EXPECT_EQ(m_device->Reset(&p), D3DERR_INVALIDCALL) << c.name;
        UINT width = 0;
        ReadBackBuffer(m_device, &width);
        // An accepted 8 x 8 request would show up as a width of 8 instead of 64.
        EXPECT_EQ(width, kWidth) << c.name;
    }
    EXPECT_EQ(m_device->Reset(nullptr), D3DERR_INVALIDCALL);
}

} // namespace
