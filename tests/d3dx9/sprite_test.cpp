// The sprite batcher on the real device: geometry, colour, blending, state handling and batching,
// with the back buffer read back.
#include "offscreen_device_fixture.h"

#include <d3dx9.h>

namespace {

constexpr D3DCOLOR kWhite = D3DCOLOR_ARGB(255, 255, 255, 255);
// Green and blue are low enough that two of these added give 110 without reaching the limit, while
// red is already at 255.
constexpr D3DCOLOR kRedKind = D3DCOLOR_ARGB(255, 255, 55, 55);
// The channels of a Pixel stand in the order blue, green, red, alpha, so kRedKind reads back as
// {55, 55, 255, 255}.
const Pixel kBlack{0, 0, 0, 255};

// SetUp leaves the scene open, so a test can draw at once. A test that checks pixels closes the
// scene through EndSceneAndReadBack, which it may therefore call only once.
class SpriteTest : public OffscreenDeviceTest {
protected:
    void SetUp() override
    {
        OffscreenDeviceTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function. Without this check
        // the code below would go on with a device that may not exist.
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_EQ(S_OK, D3DXCreateSprite(m_pDevice, &m_pSprite));
        m_pWhite = SolidTexture(64, 64, kWhite);
        ASSERT_NE(nullptr, m_pWhite);
        ASSERT_EQ(S_OK, m_pDevice->BeginScene());
    }

    void TearDown() override
    {
        // TearDown also runs after a SetUp that failed part way, so either pointer can still be
        // null. Both objects go before the base class takes down the device they were made with.
        if (m_pWhite) {
            m_pWhite->Release();
        }
        if (m_pSprite) {
            m_pSprite->Release();
        }
        OffscreenDeviceTest::TearDown();
    }

    std::vector<Pixel> EndSceneAndReadBack()
    {
        // EXPECT and not ASSERT, because ASSERT can only be used in a function that returns void.
        EXPECT_EQ(S_OK, m_pDevice->EndScene());
        return ReadBack();
    }

    // The particle renderer's transform: the 64-pixel image scaled about its centre, then moved.
    void SetParticleTransform(float scale, float tx, float ty)
    {
        const D3DXVECTOR2 centre(32, 32);
        const D3DXVECTOR2 scaling(scale, scale);
        const D3DXVECTOR2 translation(tx, ty);
        D3DXMATRIX m;
        // A point x goes to (x - 32) * scale + 32 + tx. With scale 0.5 and tx 100, the image's
        // left edge 0 lands on 116 and its right edge 64 on 148.
        D3DXMatrixTransformation2D(&m, &centre, 0, &scaling, nullptr, 0, &translation);
        ASSERT_EQ(S_OK, m_pSprite->SetTransform(&m));
    }

    // The caller's additive blending, as the particle renderer sets it.
    void SetAdditiveBlending()
    {
        // The result is source * alpha + target, so opaque colours simply add up and stop at 255.
        ASSERT_EQ(S_OK, m_pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE));
        ASSERT_EQ(S_OK, m_pDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA));
        ASSERT_EQ(S_OK, m_pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE));
    }

    ID3DXSprite* m_pSprite = nullptr;
    IDirect3DTexture9* m_pWhite = nullptr;
};

// Pixels in [left, right) x [top, bottom) equal `inside`, the ring of pixels around them `outside`.
void ExpectSquare(const std::vector<Pixel>& pixels, LONG left, LONG top, LONG right, LONG bottom, Pixel inside,
                  Pixel outside)
{
    // The loops reach one pixel past each side, so a square that is a pixel too large or shifted
    // by one fails. The square must therefore lie at least one pixel inside the target.
    for (LONG y = top - 1; y <= bottom; ++y) {
        for (LONG x = left - 1; x <= right; ++x) {
            const bool in = x >= left && x < right && y >= top && y < bottom;
            ASSERT_EQ(in ? inside : outside, OffscreenDeviceTest::At(pixels, x, y)) << "at " << x << ", " << y;
        }
    }
}

TEST_F(SpriteTest, HalfScaleAboutCentreGivesA32PixelSquareAtTheTranslation)
{
    ASSERT_EQ(S_OK, m_pSprite->Begin(0));
    SetParticleTransform(0.5f, 100, 50);
    const RECT whole{0, 0, 64, 64};
    // There is no position, so the transform alone places the sprite.
    ASSERT_EQ(S_OK, m_pSprite->Draw(m_pWhite, &whole, nullptr, nullptr, kWhite));
    ASSERT_EQ(S_OK, m_pSprite->End());
    // The image centre (32, 32) lands on (132, 82); the square spans 16 pixels to each side.
    ExpectSquare(EndSceneAndReadBack(), 116, 66, 148, 98, Pixel{255, 255, 255, 255}, kBlack);
}

TEST_F(SpriteTest, ColourModulatesTheTexture)
{
    ASSERT_EQ(S_OK, m_pSprite->Begin(0));
    const D3DXVECTOR3 position(10, 20, 0);
    // A null source rectangle draws the whole texture. No transform has been set, so the 64-pixel
    // square starts at the position itself and ends at (74, 84).
    ASSERT_EQ(S_OK, m_pSprite->Draw(m_pWhite, nullptr, nullptr, &position, kRedKind));
    ASSERT_EQ(S_OK, m_pSprite->End());
    ExpectSquare(EndSceneAndReadBack(), 10, 20, 74, 84, Pixel{55, 55, 255, 255}, kBlack);
}

TEST_F(SpriteTest, SourceRectangleAndCentrePlaceThePartOfTheTexture)
{
    // Left half red, right half blue.
    IDirect3DTexture9* halves = PaintedTexture(64, 64, [](UINT x, UINT) {
        return x < 32 ? D3DCOLOR_ARGB(255, 255, 0, 0) : D3DCOLOR_ARGB(255, 0, 0, 255);
    });
    ASSERT_EQ(S_OK, m_pSprite->Begin(0));
    const RECT rightHalf{32, 0, 64, 64};
    // The centre is measured within the source rectangle and lands on the position. The 32 x 64
    // part therefore starts at (100 - 16, 100 - 32) = (84, 68) and ends at (116, 132). Any red in
    // it would mean that the wrong half was sampled.
    const D3DXVECTOR3 centre(16, 32, 0);
    const D3DXVECTOR3 position(100, 100, 0);
    ASSERT_EQ(S_OK, m_pSprite->Draw(halves, &rightHalf, &centre, &position, kWhite));
    ASSERT_EQ(S_OK, m_pSprite->End());
    // End has already submitted the batch, so the test's own reference can go before the pixels
    // are read.
    halves->Release();
    ExpectSquare(EndSceneAndReadBack(), 84, 68, 116, 132, Pixel{255, 0, 0, 255}, kBlack);
}

TEST_F(SpriteTest, WithoutFlagsTheCallersAdditiveBlendingApplies)
{
    SetAdditiveBlending();
    ASSERT_EQ(S_OK, m_pSprite->Begin(0));
    const D3DXVECTOR3 first(0, 0, 0);
    // The sprites are 64 wide, so they share the columns 32 to 63. The three pixels read below lie
    // left of, inside and right of that strip.
    const D3DXVECTOR3 second(32, 0, 0);
    ASSERT_EQ(S_OK, m_pSprite->Draw(m_pWhite, nullptr, nullptr, &first, kRedKind));
    ASSERT_EQ(S_OK, m_pSprite->Draw(m_pWhite, nullptr, nullptr, &second, kRedKind));
    ASSERT_EQ(S_OK, m_pSprite->End());
    const std::vector<Pixel> pixels = EndSceneAndReadBack();
    EXPECT_EQ((Pixel{55, 55, 255, 255}), At(pixels, 10, 10));    // one sprite
    EXPECT_EQ((Pixel{110, 110, 255, 255}), At(pixels, 40, 10));  // both: the colours add up
    EXPECT_EQ((Pixel{55, 55, 255, 255}), At(pixels, 80, 10));    // the second alone
}

TEST_F(SpriteTest, AlphaBlendFlagBlendsOverTheTarget)
{
    SetAdditiveBlending(); // replaced by the batch's own blending
    ASSERT_EQ(S_OK, m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(0, 0, 200), 1.0f, 0));
    ASSERT_EQ(S_OK, m_pSprite->Begin(D3DXSPRITE_ALPHABLEND));
    // Alpha 0x80 is 128 / 255, about 0.502. Red becomes 255 * 0.502 = 128, and the blue target
    // keeps 200 * 0.498, about 99.6. Additive blending would have left the blue at 200.
    ASSERT_EQ(S_OK, m_pSprite->Draw(m_pWhite, nullptr, nullptr, nullptr, D3DCOLOR_ARGB(0x80, 255, 0, 0)));
    ASSERT_EQ(S_OK, m_pSprite->End());
    const Pixel p = At(EndSceneAndReadBack(), 20, 20);
    // Half red over blue: about (128, 0, 100).
    EXPECT_NEAR(128, p.r, 2);
    EXPECT_EQ(0, p.g);
    EXPECT_NEAR(100, p.b, 2);
}

// The sprites cover x 0 to 63, 16 to 79 and 32 to 95, so each pixel read shows the latest of one,
// two or three layers. The first and third share a texture: a batcher that grouped by texture and
// drew them together would get x 24 or x 40 wrong.
TEST_F(SpriteTest, LaterSpritesCoverEarlierOnesAcrossTextures)
{
    IDirect3DTexture9* green = SolidTexture(64, 64, D3DCOLOR_ARGB(255, 0, 255, 0));
    ASSERT_EQ(S_OK, m_pSprite->Begin(0));
    const D3DXVECTOR3 a(0, 0, 0);
    const D3DXVECTOR3 b(16, 0, 0);
    const D3DXVECTOR3 c(32, 0, 0);
    ASSERT_EQ(S_OK, m_pSprite->Draw(m_pWhite, nullptr, nullptr, &a, kRedKind));
    ASSERT_EQ(S_OK, m_pSprite->Draw(green, nullptr, nullptr, &b, kWhite));
    ASSERT_EQ(S_OK, m_pSprite->Draw(m_pWhite, nullptr, nullptr, &c, kWhite));
    ASSERT_EQ(S_OK, m_pSprite->End());
    green->Release();
    const std::vector<Pixel> pixels = EndSceneAndReadBack();
    EXPECT_EQ((Pixel{55, 55, 255, 255}), At(pixels, 8, 8));
    EXPECT_EQ((Pixel{0, 255, 0, 255}), At(pixels, 24, 8));
    EXPECT_EQ((Pixel{255, 255, 255, 255}), At(pixels, 40, 8));
}

// One render state with the caller's value for it. The same table sets the states before a batch
// and gives the expected values after it.
struct CallerState {
    D3DRENDERSTATETYPE state;
    DWORD value;
};

// Values unlike anything a sprite batch uses.
const CallerState kCallerStates[] = {
    {D3DRS_ALPHABLENDENABLE, TRUE},   {D3DRS_SRCBLEND, D3DBLEND_ONE},     {D3DRS_DESTBLEND, D3DBLEND_SRCCOLOR},
    {D3DRS_CULLMODE, D3DCULL_CW},     {D3DRS_ZENABLE, D3DZB_TRUE},        {D3DRS_ALPHATESTENABLE, TRUE},
    {D3DRS_FILLMODE, D3DFILL_WIREFRAME}, {D3DRS_BLENDOP, D3DBLENDOP_MAX}, {D3DRS_COLORWRITEENABLE, 0x7},
};

// Gives the device a caller's states, draws a batch, and reads the states back to see which of
// them the batch left changed.
class SpriteStateTest : public SpriteTest {
protected:
    void SetCallerStates()
    {
        for (const CallerState& s : kCallerStates) {
            ASSERT_EQ(S_OK, m_pDevice->SetRenderState(s.state, s.value));
        }
        ASSERT_EQ(S_OK, m_pDevice->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT));
        ASSERT_EQ(S_OK, m_pDevice->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP));
        ASSERT_EQ(S_OK, m_pDevice->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE));
        ASSERT_EQ(S_OK, m_pDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2));
        ASSERT_EQ(S_OK, m_pDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_TEXTURE));
        // A texture of its own, so that comparing pointers tells the caller's binding from the
        // batch's m_pWhite.
        m_pCallerTexture = SolidTexture(4, 4, kWhite);
        ASSERT_EQ(S_OK, m_pDevice->SetTexture(0, m_pCallerTexture));
    }

    void DrawBatch(DWORD flags)
    {
        ASSERT_EQ(S_OK, m_pSprite->Begin(flags));
        ASSERT_EQ(S_OK, m_pSprite->Draw(m_pWhite, nullptr, nullptr, nullptr, kWhite));
        ASSERT_EQ(S_OK, m_pSprite->End());
    }

    DWORD RenderState(D3DRENDERSTATETYPE state)
    {
        // Starts at a value that no test expects, so a query that succeeds without writing its
        // result still fails the comparison.
        DWORD value = 0xDEADBEEF;
        EXPECT_EQ(S_OK, m_pDevice->GetRenderState(state, &value));
        return value;
    }

    DWORD StageState(D3DTEXTURESTAGESTATETYPE state)
    {
        DWORD value = 0xDEADBEEF;
        EXPECT_EQ(S_OK, m_pDevice->GetTextureStageState(0, state, &value));
        return value;
    }

    DWORD SamplerState(D3DSAMPLERSTATETYPE state)
    {
        DWORD value = 0xDEADBEEF;
        EXPECT_EQ(S_OK, m_pDevice->GetSamplerState(0, state, &value));
        return value;
    }

    IDirect3DBaseTexture9* CurrentTexture()
    {
        IDirect3DBaseTexture9* texture = nullptr;
        EXPECT_EQ(S_OK, m_pDevice->GetTexture(0, &texture));
        if (texture) {
            // GetTexture adds a reference for its caller, which is given back at once. The
            // returned pointer is only for comparing; the fixture's own references keep its
            // textures alive.
            texture->Release();
        }
        return texture;
    }

    DWORD CurrentFvf()
    {
        DWORD fvf = 0;
        EXPECT_EQ(S_OK, m_pDevice->GetFVF(&fvf));
        return fvf;
    }

    void TearDown() override
    {
        if (m_pDevice) {
            // The device holds a reference to the bound texture, so it is unbound before the
            // textures are released. This also covers a batch that left m_pWhite bound. The device
            // is null when SetUp failed early.
            m_pDevice->SetTexture(0, nullptr);
        }
        if (m_pCallerTexture) {
            m_pCallerTexture->Release();
        }
        SpriteTest::TearDown();
    }

    IDirect3DTexture9* m_pCallerTexture = nullptr;
};

TEST_F(SpriteStateTest, EndRestoresEveryStateTheBatchChanged)
{
    SetCallerStates();
    // The alpha blend flag makes the batch set its own blending, so there are changed blend states
    // for End to put back.
    DrawBatch(D3DXSPRITE_ALPHABLEND);
    for (const CallerState& s : kCallerStates) {
        EXPECT_EQ(s.value, RenderState(s.state)) << "render state " << s.state;
    }
    EXPECT_EQ(D3DTOP_SELECTARG2, StageState(D3DTSS_COLOROP));
    EXPECT_EQ(D3DTA_TEXTURE, StageState(D3DTSS_ALPHAARG2));
    // SetCallerStates never touches this one: it is Direct3D's default for stage 0, which the
    // batch replaces in order to modulate alpha.
    EXPECT_EQ(D3DTOP_SELECTARG1, StageState(D3DTSS_ALPHAOP));
    EXPECT_EQ(D3DTEXF_POINT, SamplerState(D3DSAMP_MINFILTER));
    EXPECT_EQ(D3DTADDRESS_WRAP, SamplerState(D3DSAMP_ADDRESSU));
    EXPECT_EQ(D3DFVF_XYZRHW | D3DFVF_DIFFUSE, CurrentFvf());
    EXPECT_EQ(m_pCallerTexture, CurrentTexture());
}

// The device's own texture stage takes the texture's alpha alone; the batch modulates it by the
// sprite's colour, as the particle glow and the dialog's faded text need.
TEST_F(SpriteTest, ColourAlphaModulatesTheTexturesAlpha)
{
    ASSERT_EQ(S_OK, m_pSprite->Begin(D3DXSPRITE_ALPHABLEND));
    // White at alpha 0x80 over black gives 255 * 128 / 255 = 128. If the texture's alpha alone
    // counted, the result would be 255.
    ASSERT_EQ(S_OK, m_pSprite->Draw(m_pWhite, nullptr, nullptr, nullptr, D3DCOLOR_ARGB(0x80, 255, 255, 255)));
    ASSERT_EQ(S_OK, m_pSprite->End());
    const Pixel p = At(EndSceneAndReadBack(), 20, 20);
    EXPECT_NEAR(128, p.r, 1);
    EXPECT_NEAR(128, p.g, 1);
    EXPECT_NEAR(128, p.b, 1);
}

// An 8 x 1 texture of alternating black and white texels drawn at a whole pixel, scaled 1: the
// pixels are the texels exactly, under linear filtering, whatever the system puts pixel centres on.
TEST_F(SpriteTest, StripesAtAWholePixelShowTheirTexelsExactly)
{
    IDirect3DTexture9* stripes = PaintedTexture(8, 1, [](UINT x, UINT) {
        return x % 2 ? D3DCOLOR_ARGB(255, 255, 255, 255) : D3DCOLOR_ARGB(255, 0, 0, 0);
    });
    ASSERT_NE(nullptr, stripes);
    ASSERT_EQ(S_OK, m_pSprite->Begin(0));
    const D3DXVECTOR3 position(10, 7, 0);
    ASSERT_EQ(S_OK, m_pSprite->Draw(stripes, nullptr, nullptr, &position, kWhite));
    ASSERT_EQ(S_OK, m_pSprite->End());
    stripes->Release();
    const std::vector<Pixel> pixels = EndSceneAndReadBack();
    // Even offsets are black and odd ones white, so x 10 is 0 and x 11 is 255. Sampling half a
    // texel off would mix neighbours into grey.
    for (LONG x = 10; x < 18; ++x) {
        const BYTE texel = (x - 10) % 2 ? 255 : 0;
        EXPECT_EQ((Pixel{texel, texel, texel, 255}), At(pixels, x, 7)) << "x " << x;
    }
    // The first pixel past the right edge must be untouched.
    EXPECT_EQ(kBlack, At(pixels, 18, 7));
    EXPECT_EQ(kBlack, At(pixels, 12, 8));
}

TEST_F(SpriteStateTest, DoNotSaveStateLeavesTheBatchStatesBehind)
{
    SetCallerStates();
    DrawBatch(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_DONOTSAVESTATE);
    EXPECT_EQ(DWORD(D3DBLEND_SRCALPHA), RenderState(D3DRS_SRCBLEND));
    EXPECT_EQ(DWORD(D3DBLEND_INVSRCALPHA), RenderState(D3DRS_DESTBLEND));
    EXPECT_EQ(DWORD(D3DCULL_NONE), RenderState(D3DRS_CULLMODE));
    // Nothing was put back, so the batch's texture is still bound here; TearDown unbinds it.
    EXPECT_EQ(m_pWhite, CurrentTexture());
}

// With DONOTMODIFY_RENDERSTATE the caller's states draw the sprite: blending (ZERO, ONE) keeps the
// black target, where the batch's own blending would have drawn white.
TEST_F(SpriteStateTest, DoNotModifyRenderStateKeepsTheCallersStatesDuringTheBatch)
{
    ASSERT_EQ(S_OK, m_pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE));
    ASSERT_EQ(S_OK, m_pDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO));
    ASSERT_EQ(S_OK, m_pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE));
    DrawBatch(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_DONOTMODIFY_RENDERSTATE);
    EXPECT_EQ(kBlack, At(EndSceneAndReadBack(), 10, 10));
}

TEST_F(SpriteTest, BatchCallsOutOfOrderAndUnsupportedFlagsFail)
{
    EXPECT_EQ(D3DERR_INVALIDCALL, m_pSprite->End());
    EXPECT_EQ(D3DERR_INVALIDCALL, m_pSprite->Flush());
    EXPECT_EQ(D3DERR_INVALIDCALL, m_pSprite->Draw(m_pWhite, nullptr, nullptr, nullptr, kWhite));
    for (DWORD flags : {D3DXSPRITE_OBJECTSPACE, D3DXSPRITE_BILLBOARD, D3DXSPRITE_SORT_TEXTURE,
                        D3DXSPRITE_SORT_DEPTH_FRONTTOBACK, D3DXSPRITE_SORT_DEPTH_BACKTOFRONT}) {
        // Each flag is joined with one that Begin accepts, so the refusal must come from the other
        // flag.
        EXPECT_EQ(D3DERR_INVALIDCALL, m_pSprite->Begin(flags | D3DXSPRITE_ALPHABLEND)) << flags;
    }
    // This succeeds only if none of the refused calls above opened a batch.
    ASSERT_EQ(S_OK, m_pSprite->Begin(0));
    EXPECT_EQ(D3DERR_INVALIDCALL, m_pSprite->Begin(0));
    EXPECT_EQ(D3DERR_INVALIDCALL, m_pSprite->Draw(nullptr, nullptr, nullptr, nullptr, kWhite));
    EXPECT_EQ(D3DERR_INVALIDCALL, m_pSprite->SetTransform(nullptr));
    EXPECT_EQ(D3DERR_INVALIDCALL, m_pSprite->GetTransform(nullptr));
    EXPECT_EQ(D3DERR_INVALIDCALL, m_pSprite->GetDevice(nullptr));
    // The refused calls inside the batch must not have closed it, so End still succeeds, and only
    // once.
    EXPECT_EQ(S_OK, m_pSprite->End());
    EXPECT_EQ(D3DERR_INVALIDCALL, m_pSprite->End());
    EXPECT_EQ(D3DERR_INVALIDCALL, D3DXCreateSprite(m_pDevice, nullptr));
    // Starts as a non-null value that is never followed, to show that a failed creation writes
    // null.
    ID3DXSprite* none = reinterpret_cast<ID3DXSprite*>(1);
    EXPECT_EQ(D3DERR_INVALIDCALL, D3DXCreateSprite(nullptr, &none));
    EXPECT_EQ(nullptr, none);
}

TEST_F(SpriteTest, EmptyBatchDrawsNothing)
{
    const uint64_t before = DrawCalls();
    ASSERT_EQ(S_OK, m_pSprite->Begin(0));
    ASSERT_EQ(S_OK, m_pSprite->End());
    EXPECT_EQ(before, DrawCalls());
    EXPECT_EQ(kBlack, At(EndSceneAndReadBack(), 0, 0));
}

TEST_F(SpriteTest, TransformIsKeptAcrossBatches)
{
    // Set before Begin: the transform belongs to the sprite object and not to a batch.
    SetParticleTransform(2, 5, 6);
    D3DXMATRIX kept;
    ASSERT_EQ(S_OK, m_pSprite->Begin(0));
    ASSERT_EQ(S_OK, m_pSprite->End());
    ASSERT_EQ(S_OK, m_pSprite->GetTransform(&kept));
    EXPECT_EQ(2, kept._11);
    // The translation is 32 - 2 * 32 + 5 = -27. Such small whole numbers are exact as floats, so
    // they can be compared for equality.
    EXPECT_EQ(-32 + 5, kept._41);
}

// Every particle of a full screen in one batch: one texture, so a handful of GL draws at most.
TEST_F(SpriteTest, HundredThousandSpritesOfOneTextureTakeAtMostFourDraws)
{
    constexpr int kSprites = 100000;
    SetAdditiveBlending();
    const uint64_t before = DrawCalls();
    ASSERT_EQ(S_OK, m_pSprite->Begin(0));
    for (int i = 0; i < kSprites; ++i) {
        // An eighth of 64 is 8 pixels, and scaling about the centre puts the left edge at tx + 28.
        // The positions repeat after 250 * 250 = 62500 sprites.
        SetParticleTransform(0.125f, float(i % 250), float(i / 250 % 250));
        // Colour 1 makes each sprite count: the expected sum of 128 stays below 255, where it
        // would stop growing, and each lost sprite there lowers it by one.
        ASSERT_EQ(S_OK, m_pSprite->Draw(m_pWhite, nullptr, nullptr, nullptr, D3DCOLOR_ARGB(255, 1, 1, 1)));
    }
    ASSERT_EQ(S_OK, m_pSprite->End());
    // The number of draws is checked only where the fixture can count them; the pixel check below
    // runs either way.
    if (CountsDrawCalls()) {
        const uint64_t draws = DrawCalls() - before;
        EXPECT_GE(draws, 1u);
        EXPECT_LE(draws, 4u);
    }
    // Every sprite reached the target: the 8-pixel squares of 128 sprites of colour 1 add up at
    // pixel (128, 128) (translations 93 to 100 in x and y, each pair twice).
    EXPECT_EQ(128, At(EndSceneAndReadBack(), 128, 128).r);
}

// Losing the device drops the open batch and its queued sprite but leaves the object usable. End
// then fails as if Begin had never been called, and a new batch opens and closes as usual.
TEST_F(SpriteTest, SurvivesLostAndResetDeviceInsideABatch)
{
    ASSERT_EQ(S_OK, m_pSprite->Begin(0));
    ASSERT_EQ(S_OK, m_pSprite->Draw(m_pWhite, nullptr, nullptr, nullptr, kWhite));
    EXPECT_EQ(S_OK, m_pSprite->OnLostDevice());
    EXPECT_EQ(S_OK, m_pSprite->OnResetDevice());
    EXPECT_EQ(D3DERR_INVALIDCALL, m_pSprite->End()); // the lost batch is gone
    ASSERT_EQ(S_OK, m_pSprite->Begin(0));
    EXPECT_EQ(S_OK, m_pSprite->End());
}

} // namespace
