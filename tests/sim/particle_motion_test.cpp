/*
 * Checks that MoveParticles advances position and age by one time step, and that a wall reverses a
 * velocity without pulling the position back inside.
 */
#include "sim/particle_motion.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>

namespace {

// The expected position may lie outside the world: from 0.5 at -2 for 0.5 s the particle ends at
// -0.5, and only its velocity turns to 2.
struct WallCase {
    const char* name;
    float x;
    float vx;
    float expectedX;
    float expectedVx;
};

void PrintTo(const WallCase& c, std::ostream* out)
{
    *out << c.name;
}

class WallTable : public ::testing::TestWithParam<WallCase> {};

// World 100 wide; dt 0.5.
TEST_P(WallTable, ReversesOnlyWhenMovingTowardsAWallAndStrictlyBeyondIt)
{
    const WallCase& c = GetParam();
    std::vector<Particle> particles{Particle{c.x, 50.0f, c.vx, 0.0f, 1.0, Red}};
    MoveParticles(particles, 0.5, 100.0f, 80.0f);
    EXPECT_EQ(particles[0].x, c.expectedX);
    EXPECT_EQ(particles[0].vx, c.expectedVx);
    // EXPECT_EQ treats 0.0 and -0.0 as equal, so the sign bit is compared separately.
    EXPECT_EQ(std::signbit(particles[0].vx), std::signbit(c.expectedVx)) << "a zero velocity is never reflected";
    EXPECT_EQ(particles[0].age, 1.5);
}

// A particle outside but heading back keeps its velocity; reversing it there would send it away
// again.
INSTANTIATE_TEST_SUITE_P(
    Cases, WallTable,
    ::testing::Values(WallCase{"LandsExactlyOnZero", 1.0f, -2.0f, 0.0f, -2.0f},
                      WallCase{"CrossesZero", 0.5f, -2.0f, -0.5f, 2.0f},
                      WallCase{"OutsideButMovingBack", -3.0f, 2.0f, -2.0f, 2.0f},
                      WallCase{"LandsExactlyOnFarWall", 99.0f, 2.0f, 100.0f, 2.0f},
                      WallCase{"CrossesFarWall", 99.5f, 2.0f, 100.5f, -2.0f},
                      WallCase{"StillBelowZeroWithoutMotion", -1.0f, 0.0f, -1.0f, 0.0f}),
    [](const ::testing::TestParamInfo<WallCase>& info) { return std::string(info.param.name); });

TEST(MoveParticles, ReflectsYAtTheFarWallAndRoundsThePositionToFloat)
{
    // y reaches about 80.05, just past the wall at 80, so vy flips while vx stays.
    std::vector<Particle> particles{Particle{10.0f, 79.95f, 0.3f, 1.0f, 0.0, Blue}};
    MoveParticles(particles, 0.1, 100.0f, 80.0f);
    EXPECT_EQ(particles[0].x, static_cast<float>(10.0f + 0.3f * 0.1));
    EXPECT_EQ(particles[0].y, static_cast<float>(79.95f + 1.0f * 0.1));
    EXPECT_EQ(particles[0].vy, -1.0f);
    EXPECT_EQ(particles[0].vx, 0.3f);
}

} // namespace
