// Rules of Direct3D 9 itself that our D3DX subset builds on, checked on the device: where pixel
// centres lie, which pixels an edge owns, texture stage 0's defaults, culling. The same cases run on
// our Linux device and, in the Windows build, on the system's Direct3D 9.
#include "offscreen_device_fixture.h"

namespace {

constexpr D3DCOLOR kWhite = D3DCOLOR_ARGB(255, 255, 255, 255);
const Pixel kBlack{0, 0, 0, 255};

struct Vertex {
    float x, y, z, rhw;
    D3DCOLOR color;
    float u, v;
};
constexpr DWORD kVertexFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

class DeviceRulesTest : public OffscreenDeviceTest {
protected:
    void SetUp() override
    {
        OffscreenDeviceTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_EQ(S_OK, m_pDevice->SetRenderState(D3DRS_LIGHTING, FALSE));
        ASSERT_EQ(S_OK, m_pDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE));
        ASSERT_EQ(S_OK, m_pDevice->SetFVF(kVertexFvf));
        ASSERT_EQ(S_OK, m_pDevice->BeginScene());
    }

    void TearDown() override
    {
        if (m_pDevice) {
            m_pDevice->SetTexture(0, nullptr);
            m_pDevice->EndScene();
        }
        if (m_pTexture) {
            m_pTexture->Release();
        }
        OffscreenDeviceTest::TearDown();
    }

    // A rectangle as a strip of two clockwise triangles, its texture spread over it once.
    void Quad(float left, float top, float right, float bottom, D3DCOLOR color)
    {
        const Vertex strip[4] = {{left, top, 0, 1, color, 0, 0},
                                 {right, top, 0, 1, color, 1, 0},
                                 {left, bottom, 0, 1, color, 0, 1},
                                 {right, bottom, 0, 1, color, 1, 1}};
        ASSERT_EQ(S_OK, m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip, sizeof(Vertex)));
    }

    void UseTexture(IDirect3DTexture9* texture)
    {
        m_pTexture = texture;
        ASSERT_NE(nullptr, m_pTexture);
        ASSERT_EQ(S_OK, m_pDevice->SetTexture(0, m_pTexture));
        ASSERT_EQ(S_OK, m_pDevice->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR));
        ASSERT_EQ(S_OK, m_pDevice->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR));
        ASSERT_EQ(S_OK, m_pDevice->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP));
        ASSERT_EQ(S_OK, m_pDevice->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP));
    }

    void BlendSourceAlphaOver()
    {
        ASSERT_EQ(S_OK, m_pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE));
        ASSERT_EQ(S_OK, m_pDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA));
        ASSERT_EQ(S_OK, m_pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA));
    }

    std::vector<Pixel> EndSceneAndReadBack()
    {
        EXPECT_EQ(S_OK, m_pDevice->EndScene());
        std::vector<Pixel> pixels = ReadBack();
        EXPECT_EQ(S_OK, m_pDevice->BeginScene());
        return pixels;
    }

    IDirect3DTexture9* m_pTexture = nullptr;
};

struct StageDefault {
    DWORD stage;
    D3DTEXTURESTAGESTATETYPE state;
    DWORD value;
};

TEST_F(DeviceRulesTest, TextureStageZeroModulatesColourAndSelectsTheTexturesAlphaByDefault)
{
    const StageDefault defaults[] = {
        {0, D3DTSS_COLOROP, D3DTOP_MODULATE},   {0, D3DTSS_COLORARG1, D3DTA_TEXTURE},
        {0, D3DTSS_COLORARG2, D3DTA_CURRENT},   {0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1},
        {0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE},   {0, D3DTSS_ALPHAARG2, D3DTA_CURRENT},
        {1, D3DTSS_COLOROP, D3DTOP_DISABLE},    {1, D3DTSS_ALPHAOP, D3DTOP_DISABLE},
    };
    for (const StageDefault& d : defaults) {
        DWORD value = 0xDEADBEEF;
        ASSERT_EQ(S_OK, m_pDevice->GetTextureStageState(d.stage, d.state, &value));
        EXPECT_EQ(d.value, value) << "stage " << d.stage << ", state " << d.state;
    }
}

// Pixel centres lie on whole numbers: a quad from 0 to 8 samples its 8 texels half a texel off and
// blends neighbours; moved half a pixel up and left it hits every texel's centre.
TEST_F(DeviceRulesTest, PixelCentresLieOnWholeNumbers)
{
    UseTexture(PaintedTexture(8, 1, [](UINT x, UINT) {
        return x % 2 ? D3DCOLOR_ARGB(255, 255, 255, 255) : D3DCOLOR_ARGB(255, 0, 0, 0);
    }));
    Quad(-0.5f, -0.5f, 7.5f, 0.5f, kWhite);
    std::vector<Pixel> pixels = EndSceneAndReadBack();
    for (LONG x = 0; x < 8; ++x) {
        const BYTE texel = x % 2 ? 255 : 0;
        EXPECT_EQ((Pixel{texel, texel, texel, 255}), At(pixels, x, 0)) << "x " << x;
    }
    ASSERT_EQ(S_OK, m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(0, 0, 0), 1.0f, 0));
    Quad(0, 0, 8, 1, kWhite);
    pixels = EndSceneAndReadBack();
    for (LONG x = 1; x < 8; ++x) {
        EXPECT_NEAR(128, At(pixels, x, 0).r, 1) << "x " << x;
    }
}

// Edges on whole numbers run through pixel centres: the left and top edges own them, the right and
// bottom ones do not.
TEST_F(DeviceRulesTest, LeftAndTopEdgesOwnThePixelsOnThem)
{
    Quad(2, 3, 6, 5, kWhite);
    const std::vector<Pixel> pixels = EndSceneAndReadBack();
    for (LONG y = 1; y < 7; ++y) {
        for (LONG x = 0; x < 8; ++x) {
            const bool inside = x >= 2 && x < 6 && y >= 3 && y < 5;
            EXPECT_EQ(inside ? (Pixel{255, 255, 255, 255}) : kBlack, At(pixels, x, y)) << x << ", " << y;
        }
    }
}

// A colour's alpha changes nothing over an opaque texture until the stage modulates alpha.
TEST_F(DeviceRulesTest, DiffuseAlphaCountsOnlyWhenTheStageModulatesAlpha)
{
    UseTexture(SolidTexture(4, 4, kWhite));
    BlendSourceAlphaOver();
    Quad(0, 0, 4, 4, D3DCOLOR_ARGB(0x80, 255, 255, 255));
    EXPECT_EQ((Pixel{255, 255, 255, 255}), At(EndSceneAndReadBack(), 1, 1));
    ASSERT_EQ(S_OK, m_pDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE));
    Quad(8, 0, 12, 4, D3DCOLOR_ARGB(0x80, 255, 255, 255));
    EXPECT_NEAR(128, At(EndSceneAndReadBack(), 9, 1).r, 1);
}

// Without a texture the stage passes the diffuse colour and alpha through, whatever its operations.
TEST_F(DeviceRulesTest, WithoutATextureTheDiffuseColourAndAlphaPassThrough)
{
    BlendSourceAlphaOver();
    Quad(0, 0, 4, 4, D3DCOLOR_ARGB(0x80, 255, 0, 0));
    ASSERT_EQ(S_OK, m_pDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE));
    Quad(8, 0, 12, 4, D3DCOLOR_ARGB(0x80, 255, 0, 0));
    const std::vector<Pixel> pixels = EndSceneAndReadBack();
    EXPECT_NEAR(128, At(pixels, 1, 1).r, 1);
    EXPECT_EQ(0, At(pixels, 1, 1).g);
    EXPECT_NEAR(128, At(pixels, 9, 1).r, 1);
}

// The default culling drops triangles that are counter-clockwise on screen.
TEST_F(DeviceRulesTest, CounterClockwiseTrianglesAreCulledByDefault)
{
    const Vertex clockwise[3] = {{0, 0, 0, 1, kWhite, 0, 0}, {8, 0, 0, 1, kWhite, 0, 0}, {0, 8, 0, 1, kWhite, 0, 0}};
    const Vertex counter[3] = {{20, 0, 0, 1, kWhite, 0, 0}, {20, 8, 0, 1, kWhite, 0, 0}, {28, 0, 0, 1, kWhite, 0, 0}};
    ASSERT_EQ(S_OK, m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, clockwise, sizeof(Vertex)));
    ASSERT_EQ(S_OK, m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, counter, sizeof(Vertex)));
    const std::vector<Pixel> pixels = EndSceneAndReadBack();
    EXPECT_EQ((Pixel{255, 255, 255, 255}), At(pixels, 1, 1));
    EXPECT_EQ(kBlack, At(pixels, 21, 1));
}

} // namespace
