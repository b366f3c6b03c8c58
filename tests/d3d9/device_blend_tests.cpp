// Blending, alpha test and colour write mask, checked on pixels read back.
#include "device_test_support.h"

#include <cstdlib>

namespace {

using d3d9test::DrawQuad;
using d3d9test::OffscreenDeviceTest;

// Adds short forms for the clear and blend setup. A failed ASSERT inside these helpers marks the
// test as failed but returns only from the helper, so the test body goes on.
class DeviceBlend : public OffscreenDeviceTest {
protected:
    void ClearTo(D3DCOLOR colour) { ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, colour, 1.0f, 0), D3D_OK); }
    void SetBlend(DWORD source, DWORD dest, DWORD op = D3DBLENDOP_ADD)
    {
        ASSERT_EQ(m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE), D3D_OK);
        ASSERT_EQ(m_device->SetRenderState(D3DRS_SRCBLEND, source), D3D_OK);
        ASSERT_EQ(m_device->SetRenderState(D3DRS_DESTBLEND, dest), D3D_OK);
        ASSERT_EQ(m_device->SetRenderState(D3DRS_BLENDOP, op), D3D_OK);
    }
};

::testing::AssertionResult NearColour(D3DCOLOR actual, int r, int g, int b)
{
    // Compares red, green and blue within 1 of the expected value, which leaves room for rounding
    // in the blend; alpha is ignored.
    const int ar = (actual >> 16) & 0xff, ag = (actual >> 8) & 0xff, ab = actual & 0xff;
    if (std::abs(ar - r) <= 1 && std::abs(ag - g) <= 1 && std::abs(ab - b) <= 1)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << ar << ", " << ag << ", " << ab << "), expected (" << r << ", "
                                         << g << ", " << b << ")";
}

// Each case starts from a fresh clear, as the quad before it has changed the destination, and
// covers the whole target, so a single pixel is enough to check.
TEST_F(DeviceBlend, FactorsAndOperationsCombineSourceAndDestination)
{
    // Source (200, 100, 40) with alpha 128 over destination (100, 50, 200); the X8R8G8B8 back
    // buffer's alpha reads as 255.
    struct Case {
        const char* name;
        DWORD source, dest, op;
        int r, g, b;
    };
    // Alpha 128 weighs 128 / 255 = 0.502. "Alpha over" gives red 200 x 0.502 + 100 x 0.498 = 150,
    // and modulating gives 200 x 100 / 255 = 78. With destination alpha 255 the inverse factor is
    // 0, so the destination stays. Results are clamped to 0..255: subtract gives blue 40 - 200 =
    // 0, and reverse subtract 200 - 40 = 160.
    const Case cases[] = {
        {"one, zero", D3DBLEND_ONE, D3DBLEND_ZERO, D3DBLENDOP_ADD, 200, 100, 40},
        {"additive glow", D3DBLEND_SRCALPHA, D3DBLEND_ONE, D3DBLENDOP_ADD, 200, 100, 220},
        {"alpha over", D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD, 150, 75, 120},
        {"modulate by source", D3DBLEND_ZERO, D3DBLEND_SRCCOLOR, D3DBLENDOP_ADD, 78, 20, 31},
        {"modulate by destination", D3DBLEND_DESTCOLOR, D3DBLEND_ZERO, D3DBLENDOP_ADD, 78, 20, 31},
        {"inverse source colour", D3DBLEND_INVSRCCOLOR, D3DBLEND_ZERO, D3DBLENDOP_ADD, 43, 61, 34},
        {"destination alpha is one", D3DBLEND_INVDESTALPHA, D3DBLEND_DESTALPHA, D3DBLENDOP_ADD, 100, 50, 200},
        {"saturating add", D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_ADD, 255, 150, 240},
        {"subtract", D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_SUBTRACT, 100, 50, 0},
        {"reverse subtract", D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_REVSUBTRACT, 0, 0, 160},
        {"minimum", D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_MIN, 100, 50, 40},
        {"maximum", D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_MAX, 200, 100, 200},
    };
    for (const Case& c : cases) {
        ClearTo(D3DCOLOR_XRGB(100, 50, 200));
        SetBlend(c.source, c.dest, c.op);
        DrawQuad(m_device, 0, 0, kWidth, kHeight, D3DCOLOR_ARGB(128, 200, 100, 40));
        EXPECT_TRUE(NearColour(Pixel(10, 10), c.r, c.g, c.b)) << c.name;
    }
}

TEST_F(DeviceBlend, WithoutBlendingTheSourceReplacesTheDestination)
{
    ClearTo(D3DCOLOR_XRGB(100, 50, 200));
    // Blending is off by default, so alpha 0 must not make the quad invisible.
    DrawQuad(m_device, 0, 0, kWidth, kHeight, D3DCOLOR_ARGB(0, 7, 8, 9));
    EXPECT_EQ(Pixel(1, 1), D3DCOLOR_XRGB(7, 8, 9));
}

// The quads overlap from (20, 20) to (40, 40). One pixel is read in each quad alone and one in the
// overlap, for both drawing orders.
TEST_F(DeviceBlend, AdditiveQuadsAddUpInEitherOrder)
{
    struct Quad {
        float x0, y0, x1, y1;
        D3DCOLOR colour;
    };
    const Quad topLeft{0, 0, 40, 40, D3DCOLOR_ARGB(200, 200, 30, 10)};
    const Quad bottomRight{20, 20, 64, 48, D3DCOLOR_ARGB(100, 20, 100, 60)};
    D3DCOLOR overlap[2] = {};
    for (int order = 0; order < 2; ++order) {
        ClearTo(D3DCOLOR_XRGB(0, 0, 0));
        SetBlend(D3DBLEND_SRCALPHA, D3DBLEND_ONE);
        const Quad* const orders[2][2] = {{&topLeft, &bottomRight}, {&bottomRight, &topLeft}};
        for (const Quad* q : orders[order])
            DrawQuad(m_device, q->x0, q->y0, q->x1, q->y1, q->colour);
        overlap[order] = Pixel(30, 30);
        // Only the first quad lies here: 200 x 200 / 255 = 157, 30 x 200 / 255 = 24 and 10 x 200 /
        // 255 = 8.
        EXPECT_TRUE(NearColour(Pixel(10, 10), 157, 24, 8));
        EXPECT_TRUE(NearColour(Pixel(50, 45), 8, 39, 24));
    }
    // The sum of both quads: 157 + 8 = 165 for red and 24 + 39 = 63 for green.
    EXPECT_TRUE(NearColour(overlap[0], 165, 63, 31));
    // Compared exactly, without the tolerance of NearColour: the drawing order must not change
    // even the last bit.
    EXPECT_EQ(overlap[0], overlap[1]);
}

// The test compares the quad's alpha with the reference, in that order. The cases sit on or next
// to the reference, where a strict and a non-strict comparison differ: 128 fails GREATER 128 but
// passes GREATEREQUAL 128.
TEST_F(DeviceBlend, AlphaTestDiscardsFailingPixels)
{
    struct Case {
        DWORD func, ref, alpha;
        bool drawn;
    };
    const Case cases[] = {
        {D3DCMP_GREATER, 128, 128, false}, {D3DCMP_GREATER, 128, 129, true}, {D3DCMP_GREATEREQUAL, 128, 128, true},
        {D3DCMP_LESS, 10, 9, true},        {D3DCMP_LESS, 10, 10, false},     {D3DCMP_EQUAL, 77, 77, true},
        {D3DCMP_NOTEQUAL, 77, 77, false},  {D3DCMP_NEVER, 0, 255, false},    {D3DCMP_ALWAYS, 255, 0, true},
        {D3DCMP_LESSEQUAL, 0, 0, true},
    };
    ASSERT_EQ(m_device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE), D3D_OK);
    for (const Case& c : cases) {
        ClearTo(D3DCOLOR_XRGB(0, 0, 0));
        ASSERT_EQ(m_device->SetRenderState(D3DRS_ALPHAFUNC, c.func), D3D_OK);
        ASSERT_EQ(m_device->SetRenderState(D3DRS_ALPHAREF, c.ref), D3D_OK);
        DrawQuad(m_device, 0, 0, kWidth, kHeight, D3DCOLOR_ARGB(c.alpha, 255, 255, 255));
        EXPECT_EQ(Pixel(5, 5), c.drawn ? D3DCOLOR_XRGB(255, 255, 255) : D3DCOLOR_XRGB(0, 0, 0))
            << "func " << c.func << " ref " << c.ref << " alpha " << c.alpha;
    }
    // With the test switched off even D3DCMP_NEVER must let the quad through.
    ClearTo(D3DCOLOR_XRGB(0, 0, 0));
    ASSERT_EQ(m_device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE), D3D_OK);
    ASSERT_EQ(m_device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_NEVER), D3D_OK);
    DrawQuad(m_device, 0, 0, kWidth, kHeight, D3DCOLOR_ARGB(0, 255, 255, 255));
    EXPECT_EQ(Pixel(5, 5), D3DCOLOR_XRGB(255, 255, 255));
}

TEST_F(DeviceBlend, ColourWriteMaskKeepsDisabledChannels)
{
    ClearTo(D3DCOLOR_XRGB(10, 20, 30));
    ASSERT_EQ(m_device->SetRenderState(D3DRS_COLORWRITEENABLE, D3DCOLORWRITEENABLE_RED | D3DCOLORWRITEENABLE_BLUE),
              D3D_OK);
    DrawQuad(m_device, 0, 0, kWidth, kHeight, D3DCOLOR_XRGB(255, 255, 255));
    // Green keeps the 20 from the clear, while red and blue take the quad's 255.
    EXPECT_EQ(Pixel(5, 5), D3DCOLOR_XRGB(255, 20, 255));
}

} // namespace
