/*
 * Checks the world's size and the rules for particles that no longer fit it. A table gives
 * ComputeWorldExtent a space size and a back buffer size and compares the results exactly,
 * including inputs that must give an empty extent. The pull-back tests then feed such computed
 * extents to PullBackOntoExtent, so they depend on the first function being right.
 */
#include "sim/world_extent.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// The width is the space size itself, the height is space size * height / width cut to a whole
// number, and the scale is width / space size. For 3000 at 1920x1080: 1687.5 becomes 1687, and
// 1920 / 3000 = 0.64.
struct ExtentCase {
    int32_t spaceSize;
    uint32_t width;
    uint32_t height;
    float worldWidth;
    float worldHeight;
    double drawScale;
};

void PrintTo(const ExtentCase& c, std::ostream* out)
{
    *out << "space " << c.spaceSize << " at " << c.width << "x" << c.height;
}

class WorldExtentTable : public ::testing::TestWithParam<ExtentCase> {};

// Exact comparison is intended: a height that was rounded instead of truncated would fail.
TEST_P(WorldExtentTable, GivesExtentAndScale)
{
    const ExtentCase& c = GetParam();
    const WorldExtent extent = ComputeWorldExtent(c.spaceSize, c.width, c.height);
    EXPECT_EQ(extent.width, c.worldWidth);
    EXPECT_EQ(extent.height, c.worldHeight);
    EXPECT_EQ(extent.drawScale, c.drawScale);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, WorldExtentTable,
    ::testing::Values(ExtentCase{1000, 1024, 768, 1000.0f, 750.0f, 1.024},
                      // 35840 / 152 = 235.8, truncated.
                      ExtentCase{320, 152, 112, 320.0f, 235.0f, 152.0 / 320.0},
                      ExtentCase{3000, 1920, 1080, 3000.0f, 1687.0f, 0.64},
                      // Guards: no division by zero, no negative or NaN extents.
                      ExtentCase{0, 1024, 768, 0.0f, 0.0f, 0.0},
                      ExtentCase{-50, 1024, 768, 0.0f, 0.0f, 0.0},
                      ExtentCase{1000, 0, 768, 0.0f, 0.0f, 0.0}),
    [](const ::testing::TestParamInfo<ExtentCase>& info) {
        const ExtentCase& c = info.param;
        // GoogleTest names may not hold a minus sign, so -50 at 1024x768 becomes
        // SpaceMinus50At1024x768.
        return "Space" + std::string(c.spaceSize < 0 ? "Minus" : "") + std::to_string(std::abs(c.spaceSize)) + "At" +
               std::to_string(c.width) + "x" + std::to_string(c.height);
    });

// Age and colour are fixed, as these tests look only at position and velocity.
Particle At(float x, float y, float vx, float vy)
{
    return Particle{x, y, vx, vy, 1.0, Red};
}

TEST(PullBackOntoExtent, MovesFarPositionsOntoTheEdgesAndKeepsVelocities)
{
    // In order: too far right, too far down, just past both edges, below zero on both axes, and
    // exactly on the edges.
    std::vector<Particle> particles{At(1200.0f, 100.0f, 3.0f, -4.0f), At(100.0f, 900.0f, 1.0f, 2.0f),
                                    At(1000.5f, 750.5f, -1.0f, 5.0f), At(-30.0f, -2.0f, -6.0f, -7.0f),
                                    At(1000.0f, 750.0f, 8.0f, 9.0f)};
    PullBackOntoExtent(particles, ComputeWorldExtent(1000, 1024, 768));

    // Only the right and bottom edges pull back. The particle at -30, -2 stays where it is, and
    // one exactly on an edge does not move.
    const float expected[][4] = {{1000.0f, 100.0f, 3.0f, -4.0f}, {100.0f, 750.0f, 1.0f, 2.0f},
                                 {1000.0f, 750.0f, -1.0f, 5.0f}, {-30.0f, -2.0f, -6.0f, -7.0f},
                                 {1000.0f, 750.0f, 8.0f, 9.0f}};
    for (std::size_t i = 0; i < particles.size(); ++i) {
        EXPECT_EQ(particles[i].x, expected[i][0]) << i;
        EXPECT_EQ(particles[i].y, expected[i][1]) << i;
        EXPECT_EQ(particles[i].vx, expected[i][2]) << i;
        EXPECT_EQ(particles[i].vy, expected[i][3]) << i;
    }
}

// A space size of 0 gives an extent of 0 by 0, so both upper limits are 0 and 500, 300 becomes 0,
// 0.
TEST(PullBackOntoExtent, EmptyExtentGathersThePopulationAtTheOrigin)
{
    std::vector<Particle> particles{At(500.0f, 300.0f, 1.0f, 1.0f)};
    PullBackOntoExtent(particles, ComputeWorldExtent(0, 1024, 768));
    EXPECT_EQ(particles[0].x, 0.0f);
    EXPECT_EQ(particles[0].y, 0.0f);
}

} // namespace
