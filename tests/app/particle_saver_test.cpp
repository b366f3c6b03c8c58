/*
 * Exercises the application object without a device: AdvanceWorld takes the back buffer's size and
 * the elapsed time directly, and the tests then read the population, extent and ages from the
 * object's fields. The frame tests go through the same cap, extent, top-up and step as a real
 * frame.
 */
#include "app/particle_saver.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Full and Configure come first to show that they change neither setting; Preview then overrides
// both.
TEST(ParticleSaver, PreviewForcesThirtyTwoParticlesInSpace320)
{
    CParticleSaver app;
    app.m_particleCount = 500;
    app.m_spaceSize = 2000;
    app.SetMode(SaverMode::Full);
    app.SetMode(SaverMode::Configure);
    EXPECT_EQ(app.m_particleCount, 500);
    EXPECT_EQ(app.m_spaceSize, 2000);
    app.SetMode(SaverMode::Preview);
    EXPECT_EQ(app.m_particleCount, 32);
    EXPECT_EQ(app.m_spaceSize, 320);
}

TEST(ParticleSaver, InterfaceConstants)
{
    std::unique_ptr<ISaverApp> app(CreateSaverApp());
    EXPECT_EQ(app->GetClearFlags(), static_cast<DWORD>(D3DCLEAR_TARGET));
    EXPECT_EQ(app->GetClearColor(), 0xff000000u);
    EXPECT_STREQ(app->GetName(), "Sparkdrift");
    // The factory returns the interface, so the cast reaches the fields and lets the settings
    // pointer be compared with the same object's base.
    CParticleSaver* saver = dynamic_cast<CParticleSaver*>(app.get());
    ASSERT_NE(saver, nullptr);
    EXPECT_EQ(app->GetSettings(), static_cast<CSaverSettings*>(saver));
    EXPECT_TRUE(saver->m_particles.empty());
    EXPECT_EQ(saver->m_pTexture, nullptr);
    EXPECT_EQ(saver->m_pSprite, nullptr);
}

TEST(ParticleSaver, StartSeedsFromTheTickCountInTenths)
{
    CParticleSaver app;
    const DWORD before = GetTickCount() / 10;
    EXPECT_EQ(app.OnStart(), S_OK);
    const int first = std::rand();
    const DWORD after = GetTickCount() / 10;
    bool matched = false;
    // The tick count may move on between the two readings, so each seed from before to after is
    // tried until one reproduces the first number drawn.
    for (DWORD seed = before; seed <= after && !matched; ++seed) {
        std::srand(seed);
        matched = std::rand() == first;
    }
    EXPECT_TRUE(matched);
}

TEST(ParticleSaver, FirstFrameBuildsTheWholePopulationInsideTheExtent)
{
    CParticleSaver app;
    app.m_particleCount = 100;
    app.m_spaceSize = 1000;
    // A fixed seed makes the starting places and velocities repeatable with a given C library.
    std::srand(12);
    app.AdvanceWorld(1024, 768, 0.016f);
    EXPECT_EQ(app.m_particles.size(), 100u);
    EXPECT_EQ(app.m_worldWidth, 1000.0f);
    // 1000 * 768 / 1024 = 750, and the scale is 1024 pixels / 1000 units = 1.024.
    EXPECT_EQ(app.m_worldHeight, 750.0f);
    EXPECT_EQ(app.m_drawScale, 1.024);

    // A new space size and count show at the next frame.
    app.m_spaceSize = 500;
    app.m_particleCount = 130;
    // The quotas rise from 33, 33 and 34 to 43, 43 and 44, so the top-up adds 30 particles to
    // those pulled back into the smaller world.
    app.AdvanceWorld(1024, 768, 0.016f);
    EXPECT_EQ(app.m_worldWidth, 500.0f);
    EXPECT_EQ(app.m_worldHeight, 375.0f);
    EXPECT_EQ(app.m_particles.size(), 130u);
}

struct BoundCase {
    int32_t count, space;
    UINT width, height;
    size_t kept;
};

// A count from a hand-edited file that the space cannot keep moving is bounded by the world (the
// record keeps what the file says); every world the dialog makes, and the preview's, is kept whole.
TEST(ParticleSaver, KeepsNoMoreParticlesThanTheSpaceHolds)
{
    // The expected count is the area divided by 20, held between 32 and 100000 and never above the
    // request. At 2560 x 1080 the height 84.375 is truncated to 84, so 200 * 84 / 20 = 840; at
    // 1920 x 1080 it is 112, giving room for 1120, and the 1000 asked for stay whole.
    const BoundCase cases[] = {
        {10000000, 1000, 1024, 768, 37500}, // 750000 square units
        {1000000000, 100000, 1024, 768, 100000},
        {100000, 1, 1024, 768, 32},          // never fewer than the preview's
        {100000, 0, 1024, 768, 32},
        {100000, -5, 1024, 768, 32},
        {1000, 200, 1024, 768, 1000},        // the dialog's densest
        {1000, 200, 1920, 1080, 1000},
        {1000, 200, 2560, 1080, 840},       // 21:9: 16800 square units
        {6, 1, 1024, 768, 6},
        {32, 320, 152, 112, 32},             // the preview
        {5000, 1000, 1920, 1080, 5000},
        {0, 1000, 1024, 768, 3},             // the trim keeps one of each colour, appends none
    };
    for (const BoundCase& c : cases) {
        CParticleSaver app;
        app.m_particleCount = c.count;
        app.m_spaceSize = c.space;
        // One particle for each colour bit. They count towards the quotas: a request for 6 has
        // quotas of 2 each, so three more are appended.
        app.m_particles = {{1, 1, 0, 0, 0, 1}, {1, 1, 0, 0, 0, 2}, {1, 1, 0, 0, 0, 4}};
        app.AdvanceWorld(c.width, c.height, 0.0f);
        EXPECT_EQ(app.m_particles.size(), c.kept) << c.count << " in " << c.space << " at " << c.width << "x" << c.height;
        // The bound must not be written back into the setting.
        EXPECT_EQ(app.m_particleCount, c.count);
    }
}

struct ElapsedCase {
    const char* name;
    float elapsed;
    double expectedDt;
};

// GoogleTest finds this by its name and uses it to show the parameter in its messages.
void PrintTo(const ElapsedCase& c, std::ostream* out)
{
    *out << "elapsed " << c.elapsed;
}

class ElapsedCap : public ::testing::TestWithParam<ElapsedCase> {};

TEST_P(ElapsedCap, AdvancesByTheCappedThirtyTwoBitTime)
{
    CParticleSaver app;
    app.m_particleCount = 0; // the trim keeps one particle of each colour, and appends none
    app.m_spaceSize = 1000;
    // Placed well inside the 1000 x 750 world: at 10 units a second it moves at most about one
    // unit, far from the walls.
    app.m_particles.push_back(Particle{500.0f, 300.0f, 10.0f, 0.0f, 0.0, Red});
    app.AdvanceWorld(1024, 768, GetParam().elapsed);
    ASSERT_EQ(app.m_particles.size(), 1u);
    // The age starts at 0 and takes one step, so it equals the dt used and can be compared
    // exactly. The expected values are floats widened to double, because the cap works in float
    // and 0.1f widened differs from the double 0.1.
    EXPECT_EQ(app.m_particles[0].age, GetParam().expectedDt);
}

// The names become part of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Cases, ElapsedCap,
                         ::testing::Values(ElapsedCase{"HalfASecondIsCapped", 0.5f, static_cast<double>(0.1f)},
                                           ElapsedCase{"TheCapItself", 0.1f, static_cast<double>(0.1f)},
                                           ElapsedCase{"OneFrame", 0.016f, static_cast<double>(0.016f)}),
                         [](const ::testing::TestParamInfo<ElapsedCase>& info) { return std::string(info.param.name); });

} // namespace
