// The render states and the sprite pass of one frame, against recording doubles of the device and the
// sprite batcher: the states the picture depends on in force when the sprites are drawn (in whatever
// order they were set), the sprites' arguments, and what a failing call does to the rest of the frame.
#include "recording_device.h"
#include "recording_sprite.h"

#include "app/particle_saver.h"
#include "app/status_exception.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

namespace {

using testing::ElementsAre;
using testsupport::CMemoryTexture;
using testsupport::CRecordingDevice;
using testsupport::CRecordingSprite;
using testsupport::D3DCall;
using States = std::map<D3DRENDERSTATETYPE, DWORD>;

// What the picture needs: sprites added onto the target weighted by their alpha, every pixel
// drawn (no alpha test, no depth test or depth writes), quads rather than point sprites, and
// colours as given (no lighting).
const States kPictureStates = {
    {D3DRS_ALPHABLENDENABLE, TRUE},  {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA}, {D3DRS_DESTBLEND, D3DBLEND_ONE},
    {D3DRS_ALPHATESTENABLE, FALSE},  {D3DRS_ZENABLE, D3DZB_FALSE},        {D3DRS_ZWRITEENABLE, FALSE},
    {D3DRS_POINTSPRITEENABLE, FALSE}, {D3DRS_POINTSCALEENABLE, FALSE},    {D3DRS_LIGHTING, FALSE},
};

Particle At(float x, float y, int32_t kind)
{
    return Particle{x, y, 0.0f, 0.0f, 0.0, kind};
}

class ParticlePassRecording : public testing::Test {
protected:
    ParticlePassRecording()
    {
        m_saver.m_pSprite = &m_sprite;
        m_saver.m_pTexture = &m_texture;
        m_saver.m_drawScale = 1.0;
        // The device's states as each sprite call sees them.
        m_sprite.m_onCall = [this](const std::string& call) { m_statesAt.push_back({call, InForce()}); };
    }
    ~ParticlePassRecording() override
    {
        // The doubles live on the stack; nothing may release them.
        m_saver.m_pSprite = nullptr;
        m_saver.m_pTexture = nullptr;
    }

    void RenderFrame() { m_saver.FrameRender(&m_device, 0.0, 0.0f); }

    // The status a frame throws, or S_OK when it throws none.
    HRESULT FrameStatus()
    {
        try {
            RenderFrame();
            return S_OK;
        } catch (const StatusException& failure) {
            return failure.status;
        }
    }

    // The device's values of the states the picture needs (those never set left out).
    States InForce() const
    {
        States found;
        for (const auto& [state, value] : kPictureStates)
            if (const std::optional<DWORD> set = m_device.RenderState(state))
                found[state] = *set;
        return found;
    }

    CRecordingDevice m_device;
    CRecordingSprite m_sprite;
    CMemoryTexture m_texture{64, 64};
    CParticleSaver m_saver;
    std::vector<std::pair<std::string, States>> m_statesAt;
};

TEST_F(ParticlePassRecording, ThePicturesStatesAreInForceForTheWholeBatch)
{
    m_saver.m_particles = {At(10, 20, Red), At(30, 40, Blue)};
    RenderFrame();
    EXPECT_THAT(m_sprite.m_calls, ElementsAre("Begin(0)", "SetTransform", "Draw", "SetTransform", "Draw", "End"));
    ASSERT_EQ(m_statesAt.size(), m_sprite.m_calls.size());
    for (const auto& [call, states] : m_statesAt)
        EXPECT_EQ(states, kPictureStates) << "at " << call;
}

// Whatever changed the device's states between two frames (a dialog drawn, a reset), the next
// frame sets them again.
TEST_F(ParticlePassRecording, StatesChangedBetweenFramesAreSetAgain)
{
    m_saver.m_particles = {At(10, 20, Red)};
    RenderFrame();
    for (const auto& [state, value] : kPictureStates)
        m_device.SetRenderState(state, value ^ 1u);
    m_statesAt.clear();
    RenderFrame();
    ASSERT_FALSE(m_statesAt.empty());
    for (const auto& [call, states] : m_statesAt)
        EXPECT_EQ(states, kPictureStates) << "at " << call;
}

TEST_F(ParticlePassRecording, EmptyPopulationStillBeginsAndEndsTheBatch)
{
    RenderFrame();
    EXPECT_THAT(m_sprite.m_calls, ElementsAre("Begin(0)", "End"));
}

// Whichever render-state call fails, its status leaves the frame at once: no later state, no drawing.
TEST_F(ParticlePassRecording, FailingRenderStateIsThrownWithItsStatusAndEndsTheFrame)
{
    m_saver.m_particles = {At(10, 20, Red)};
    RenderFrame();
    const size_t stateCalls = m_device.RenderStateCalls().size();
    ASSERT_GE(stateCalls, kPictureStates.size());
    for (size_t failing = 0; failing < stateCalls; ++failing) {
        SCOPED_TRACE(testing::Message() << "render-state call " << failing);
        m_device.ForgetRenderStates();
        m_device.Faults().Clear();
        const HRESULT status = E_FAIL + static_cast<HRESULT>(failing);
        m_device.Faults().Fail(D3DCall::SetRenderState, status, 1, static_cast<int>(failing));
        m_sprite.m_calls.clear();

        EXPECT_EQ(FrameStatus(), status);
        EXPECT_EQ(m_device.RenderStateCalls().size(), failing + 1);
        EXPECT_TRUE(m_sprite.m_calls.empty());
    }
}

struct KindColourCase {
    int32_t kind;
    D3DCOLOR colour;
};

// Each sprite is the whole image, at the particle, tinted with 255 in its kind's channels and 55 in
// the others, always opaque.
TEST_F(ParticlePassRecording, DrawsTheWholeImageTintedByKind)
{
    const KindColourCase kCases[] = {
        {Red, 0xffff3737},  {Green, 0xff37ff37},   {Yellow, 0xffffff37}, {Blue, 0xff3737ff},
        {Magenta, 0xffff37ff}, {Cyan, 0xff37ffff}, {White, 0xffffffff},
    };
    for (const KindColourCase& c : kCases)
        m_saver.m_particles.push_back(At(5, 5, c.kind));
    RenderFrame();

    ASSERT_EQ(m_sprite.m_draws.size(), std::size(kCases));
    for (size_t i = 0; i < std::size(kCases); ++i) {
        const CRecordingSprite::DrawCall& draw = m_sprite.m_draws[i];
        SCOPED_TRACE(testing::Message() << "kind " << kCases[i].kind);
        EXPECT_EQ(draw.texture, &m_texture);
        ASSERT_TRUE(draw.sourceRect.has_value());
        EXPECT_EQ(draw.sourceRect->left, 0);
        EXPECT_EQ(draw.sourceRect->top, 0);
        EXPECT_EQ(draw.sourceRect->right, 64);
        EXPECT_EQ(draw.sourceRect->bottom, 64);
        EXPECT_FALSE(draw.hasCentre);
        EXPECT_FALSE(draw.hasPosition);
        EXPECT_EQ(draw.colour, kCases[i].colour);
    }
}

// The image, scaled by half the draw scale, has its centre (32, 32) on the particle's pixel position.
TEST_F(ParticlePassRecording, TransformScalesTheImageAboutItsCentreOntoTheParticle)
{
    struct Case {
        double drawScale;
        float x, y;
    };
    const Case kCases[] = {{1.0, 100, 80}, {2.0, 100, 80}, {0.75, 0, 33.5f}, {3.2, 640.25f, 12}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.drawScale << " at " << c.x << ", " << c.y);
        m_saver.m_drawScale = c.drawScale;
        m_saver.m_particles = {At(c.x, c.y, White)};
        m_sprite.m_draws.clear();
        RenderFrame();

        ASSERT_EQ(m_sprite.m_draws.size(), 1u);
        const D3DXMATRIX& m = m_sprite.m_draws[0].transform;
        const float half = static_cast<float>(c.drawScale * 0.5);
        EXPECT_FLOAT_EQ(m._11, half);
        EXPECT_FLOAT_EQ(m._22, half);
        EXPECT_EQ(m._12, 0.0f);
        EXPECT_EQ(m._21, 0.0f);
        // p' = p * M: the image centre lands on (x, y) * scale, its corner 16 * scale up and left of it.
        EXPECT_NEAR(32 * m._11 + m._41, c.x * c.drawScale, 1e-3);
        EXPECT_NEAR(32 * m._22 + m._42, c.y * c.drawScale, 1e-3);
        EXPECT_NEAR(m._41, c.x * c.drawScale - 16 * c.drawScale, 1e-3);
        EXPECT_NEAR(m._42, c.y * c.drawScale - 16 * c.drawScale, 1e-3);
    }
}

TEST_F(ParticlePassRecording, FailingBeginIsThrownAndNothingIsDrawn)
{
    m_saver.m_particles = {At(10, 20, Red)};
    m_sprite.m_failingCall = "Begin";
    m_sprite.m_failure = E_OUTOFMEMORY;
    EXPECT_EQ(FrameStatus(), E_OUTOFMEMORY);
    EXPECT_THAT(m_sprite.m_calls, ElementsAre("Begin(0)"));
}

// A failing call inside the batch is thrown at once, and the batch is still ended, so the device state
// saved at its start comes back and the next frame can begin a batch again.
TEST_F(ParticlePassRecording, FailingCallInsideTheBatchIsThrownAfterEndingTheBatch)
{
    struct Case {
        const char* failing;
        std::vector<std::string> calls;
    };
    const Case kCases[] = {
        {"SetTransform", {"Begin(0)", "SetTransform", "Draw", "SetTransform", "End"}},
        {"Draw", {"Begin(0)", "SetTransform", "Draw", "SetTransform", "Draw", "End"}},
    };
    m_saver.m_particles = {At(10, 20, Red), At(30, 40, Green), At(50, 60, Blue)};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.failing);
        CRecordingSprite sprite;
        m_saver.m_pSprite = &sprite;
        sprite.m_failingCall = c.failing;
        sprite.m_failingOccurrence = 1;
        sprite.m_failure = D3DERR_DEVICELOST;

        EXPECT_EQ(FrameStatus(), D3DERR_DEVICELOST);
        EXPECT_EQ(sprite.m_calls, c.calls);
    }
}

TEST_F(ParticlePassRecording, FailingEndIsThrown)
{
    m_sprite.m_failingCall = "End";
    m_sprite.m_failure = E_FAIL;
    EXPECT_EQ(FrameStatus(), E_FAIL);
}

// After a failed device reset one of the two may be missing: the states are set, nothing is drawn.
TEST_F(ParticlePassRecording, MissingTextureOrSpriteDrawsNothing)
{
    m_saver.m_particles = {At(10, 20, Red)};
    m_saver.m_pTexture = nullptr;
    EXPECT_EQ(FrameStatus(), S_OK);
    EXPECT_TRUE(m_sprite.m_calls.empty());

    m_saver.m_pTexture = &m_texture;
    m_saver.m_pSprite = nullptr;
    m_device.ForgetRenderStates();
    EXPECT_EQ(FrameStatus(), S_OK);
    EXPECT_EQ(InForce(), kPictureStates);
}

} // namespace
