// The particle texture, the sprite and the particle pass on the real device, pixels read back.
#include "back_buffer_image.h"
#include "framework_device.h"

#include "app/particle_saver.h"

#include <DXUT.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr UINT kWidth = 320;
constexpr UINT kHeight = 240;

Particle At(float x, float y, int32_t kind)
{
    return Particle{x, y, 0.0f, 0.0f, 0.0, kind};
}

struct Texel {
    int b, g, r, a;
    bool operator==(const Texel&) const = default;
};

// The top mip level's texel (x, y), read with a read-only lock.
Texel TopLevelTexel(IDirect3DTexture9* texture, int x, int y)
{
    D3DLOCKED_RECT locked{};
    if (FAILED(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY))) {
        ADD_FAILURE() << "the texture cannot be read";
        return Texel{};
    }
    const auto* texel = static_cast<const uint8_t*>(locked.pBits) + static_cast<ptrdiff_t>(y) * locked.Pitch + x * 4;
    const Texel result{texel[0], texel[1], texel[2], texel[3]};
    texture->UnlockRect(0);
    return result;
}

// The particle image, 64 x 64 with a full chain of 7 levels, opaque, its peak white, its corners 2.
void ExpectParticleTexture(IDirect3DTexture9* texture)
{
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetLevelCount(), 7u);
    D3DSURFACE_DESC top{};
    ASSERT_EQ(texture->GetLevelDesc(0, &top), D3D_OK);
    EXPECT_EQ(top.Width, 64u);
    EXPECT_EQ(top.Height, 64u);
    EXPECT_EQ(top.Format, D3DFMT_A8R8G8B8);
    EXPECT_EQ(top.Pool, D3DPOOL_MANAGED);
    D3DSURFACE_DESC last{};
    ASSERT_EQ(texture->GetLevelDesc(6, &last), D3D_OK);
    EXPECT_EQ(last.Width, 1u);
    EXPECT_EQ(last.Height, 1u);
    EXPECT_EQ(TopLevelTexel(texture, 33, 31), (Texel{255, 255, 255, 255}));
    EXPECT_EQ(TopLevelTexel(texture, 0, 0), (Texel{2, 2, 2, 255}));
    EXPECT_EQ(TopLevelTexel(texture, 63, 63), (Texel{2, 2, 2, 255}));
}

class RenderDevice : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(CreateFrameworkDevice(&m_saver, kWidth, kHeight, &m_device), S_OK);
    }
    void TearDown() override
    {
        m_saver.OnStop();
        DetachFrameworkDevice();
    }

    BackBufferImage Render(double drawScale, std::vector<Particle> particles)
    {
        m_saver.m_drawScale = drawScale;
        m_saver.m_particles = std::move(particles);
        EXPECT_EQ(RenderFrame(m_device, m_saver), S_OK);
        return ReadBackBuffer(m_device);
    }

    CParticleSaver m_saver;
    IDirect3DDevice9* m_device = nullptr;
};

TEST_F(RenderDevice, DeviceResetMakesTheParticleTextureAndTheSprite)
{
    ExpectParticleTexture(m_saver.m_pTexture);
    EXPECT_NE(m_saver.m_pSprite, nullptr);
}

// Loss, the device's own Reset, then the reset notification: both objects are made anew and draw.
TEST_F(RenderDevice, ResetAfterLossMakesBothAgain)
{
    m_saver.OnLostDevice();
    EXPECT_EQ(m_saver.m_pTexture, nullptr);
    EXPECT_EQ(m_saver.m_pSprite, nullptr);
    D3DPRESENT_PARAMETERS pp = DXUTGetDeviceSettings().pp;
    ASSERT_EQ(m_device->Reset(&pp), D3D_OK);
    ASSERT_EQ(m_saver.OnResetDevice(m_device), S_OK);

    ExpectParticleTexture(m_saver.m_pTexture);
    ASSERT_NE(m_saver.m_pSprite, nullptr);
    EXPECT_EQ(Render(2.0, {At(40, 40, White)}).At(81, 79), (Rgb{255, 255, 255}));
}

// OnStop, then the framework's loss and destruction notifications: each object is released once.
TEST_F(RenderDevice, StopThenLossAndDestructionReleaseEachObjectOnce)
{
    IDirect3DTexture9* texture = m_saver.m_pTexture;
    ID3DXSprite* sprite = m_saver.m_pSprite;
    ASSERT_NE(texture, nullptr);
    ASSERT_NE(sprite, nullptr);
    texture->AddRef();
    sprite->AddRef();

    m_saver.OnStop();
    m_saver.OnLostDevice();
    m_saver.OnLostDevice();

    EXPECT_EQ(m_saver.m_pTexture, nullptr);
    EXPECT_EQ(m_saver.m_pSprite, nullptr);
    EXPECT_EQ(texture->Release(), 0u) << "the texture was not released by the saver";
    EXPECT_EQ(sprite->Release(), 0u) << "the sprite was not released by the saver";
}

struct KindPixel {
    int32_t kind;
    Rgb colour;
};

// At draw scale 2 the image is drawn 1:1; the pixel that shows the image's white peak texel (33, 31)
// takes the kind's tint: 255 in its colour channels, 55 in the others.
TEST_F(RenderDevice, PeakPixelHasTheKindsTint)
{
    const KindPixel kCases[] = {
        {Red, {255, 55, 55}},    {Green, {55, 255, 55}},    {Yellow, {255, 255, 55}}, {Blue, {55, 55, 255}},
        {Magenta, {255, 55, 255}}, {Cyan, {55, 255, 255}}, {White, {255, 255, 255}},
    };
    for (const KindPixel& c : kCases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind);
        const Rgb peak = Render(2.0, {At(40, 40, c.kind)}).At(81, 79);
        EXPECT_NEAR(peak.r, c.colour.r, 2);
        EXPECT_NEAR(peak.g, c.colour.g, 2);
        EXPECT_NEAR(peak.b, c.colour.b, 2);
    }
}

struct Bounds {
    UINT left, top, right, bottom; // right and bottom exclusive
    bool operator==(const Bounds&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Bounds& b)
{
    return out << "[" << b.left << ", " << b.right << ") x [" << b.top << ", " << b.bottom << ")";
}

// The smallest rectangle holding every pixel that is not black.
Bounds LitBounds(const BackBufferImage& image)
{
    Bounds bounds{image.width, image.height, 0, 0};
    for (UINT y = 0; y < image.height; ++y)
        for (UINT x = 0; x < image.width; ++x) {
            const Rgb p = image.At(x, y);
            if (p.r == 0 && p.g == 0 && p.b == 0)
                continue;
            bounds.left = std::min(bounds.left, x);
            bounds.top = std::min(bounds.top, y);
            bounds.right = std::max(bounds.right, x + 1);
            bounds.bottom = std::max(bounds.bottom, y + 1);
        }
    return bounds;
}

// A sprite is 32 * scale pixels square, centred on the particle's position times the scale; at x 0
// half of it lies off the left edge.
TEST_F(RenderDevice, SpriteIsA32TimesScaleSquareCentredOnTheParticle)
{
    struct Case {
        double drawScale;
        float x, y;
        Bounds expected;
    };
    const Case kCases[] = {
        {1.0, 100, 80, {84, 64, 116, 96}},
        {2.0, 50, 40, {68, 48, 132, 112}},
        {1.0, 0, 80, {0, 64, 16, 96}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.drawScale << " at " << c.x << ", " << c.y);
        EXPECT_EQ(LitBounds(Render(c.drawScale, {At(c.x, c.y, White)})), c.expected);
    }
}

TEST_F(RenderDevice, EmptyPopulationLeavesTheFrameBlack)
{
    EXPECT_EQ(LitBounds(Render(1.0, {})), (Bounds{kWidth, kHeight, 0, 0}));
}

// Sprites add onto the target: where two reds overlap the picture is brighter and whiter than either
// alone, and it is the same whichever is drawn first.
TEST_F(RenderDevice, OverlappingRedsAddUpTheSameInEitherOrder)
{
    const Particle left = At(60, 60, Red);
    const Particle right = At(72, 60, Red);
    const BackBufferImage leftFirst = Render(2.0, {left, right});
    const BackBufferImage rightFirst = Render(2.0, {right, left});
    EXPECT_TRUE(leftFirst == rightFirst);

    const Rgb alone = Render(2.0, {left}).At(132, 120);
    const Rgb both = leftFirst.At(132, 120);
    EXPECT_GT(both.r, alone.r);
    EXPECT_GT(both.g, alone.g);
    EXPECT_GT(both.g - alone.g, 20) << "the overlap is no whiter";
    EXPECT_EQ(both.g, both.b);
    EXPECT_GT(both.r, both.g) << "the overlap is no longer red";
}

} // namespace
