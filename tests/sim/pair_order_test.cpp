// The visiting order of the pair pass across fusions (indices shift) and bursts (two removed, six
// appended), checked through the plain loop and every faster pass.
#include "every_pair_pass.h"

#include "sim/culled_pair_pass.h"
#include "sim/pair_interaction.h"
#include "sim/particle_step.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <random>

namespace {

constexpr double kMature = 3.0;

Particle Make(float x, float y, int32_t kind, double age = kMature, float vx = 0.0f, float vy = 0.0f)
{
    return Particle{x, y, vx, vy, age, kind};
}

TEST(PairOrder, FusionSurvivorIsPairedAgainWithItsNewKind)
{
    // (2, 1): Red and Blue 45 apart do nothing. (2, 0): Red and Green touch and fuse into Yellow,
    // which moves to index 1 and meets the Blue again: now Yellow + Blue, which attract at 45.
    const std::vector<Particle> after = RunEveryPairPass(
        {Make(101.0f, 100.0f, Green), Make(145.0f, 100.0f, Blue), Make(100.0f, 100.0f, Red)}, 0.1);
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0].kind, Blue);
    EXPECT_EQ(after[1].kind, Yellow);
    EXPECT_EQ(after[1].x, 100.0f);
    EXPECT_GT(after[1].vx, 0.0f) << "the survivor was not attracted towards the Blue";
    EXPECT_LT(after[0].vx, 0.0f);
}

TEST(PairOrder, FusionAtTheBottomOfTheArray)
{
    const std::vector<Particle> after =
        RunEveryPairPass({Make(10.0f, 10.0f, Cyan), Make(11.0f, 10.0f, Red), Make(500.0f, 300.0f, Blue)}, 0.1);
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0].kind, White);
    EXPECT_EQ(after[0].x, 11.0f) << "the outer particle survives";
    EXPECT_EQ(after[1].kind, Blue);
}

TEST(PairOrder, BurstOfTwoWhitesMakesSixPrimariesAtTheEnd)
{
    std::vector<Particle> particles{Make(800.0f, 600.0f, Red, 1.0, 1.0f, 1.0f),
                                    Make(101.0f, 100.0f, White, kMature, 4.0f, 6.0f),
                                    Make(100.0f, 100.0f, White, kMature, 2.0f, 4.0f)};
    const double dt = 0.016;
    RunEveryPairPass(particles, dt); // leaves the random state seeded as every pass started
    const int r[12] = {std::rand() % 1000, std::rand() % 1000, std::rand() % 1000, std::rand() % 1000,
                       std::rand() % 1000, std::rand() % 1000, std::rand() % 1000, std::rand() % 1000,
                       std::rand() % 1000, std::rand() % 1000, std::rand() % 1000, std::rand() % 1000};
    std::srand(77);
    CCulledPairPass pass;
    StepParticles(particles, dt, 1000.0f, 750.0f, pass);

    ASSERT_EQ(particles.size(), 7u);
    EXPECT_EQ(particles[0].kind, Red);
    const int32_t kinds[6] = {Red, Green, Blue, Red, Green, Blue};
    for (int m = 0; m < 6; ++m) {
        const Particle& p = particles[1 + m];
        EXPECT_EQ(p.kind, kinds[m]) << m;
        EXPECT_EQ(p.vx, 3.0f) << m;
        EXPECT_EQ(p.vy, 5.0f) << m;
        EXPECT_EQ(p.age, 0.1 + dt) << m;
        const float x = static_cast<float>(r[2 * m] * 0.001 * 8 + 100.5f - 4);
        const float y = static_cast<float>(r[2 * m + 1] * 0.001 * 8 + 100.0f - 4);
        EXPECT_EQ(p.x, static_cast<float>(x + 3.0f * dt)) << m;
        EXPECT_EQ(p.y, static_cast<float>(y + 5.0f * dt)) << m;
        EXPECT_GE(x, 100.5f - 4);
        EXPECT_LE(x, 100.5f + 4);
    }
}

TEST(PairOrder, AfterABurstOfTheLastParticleTheFirstNewOneIsTheNextOuter)
{
    // The Green sits on the midpoint; the first new particle (age 0.1, so not mature) repels it.
    const std::vector<Particle> after = RunEveryPairPass(
        {Make(100.5f, 110.0f, Green), Make(101.0f, 100.0f, White), Make(100.0f, 100.0f, White)}, 0.1);
    ASSERT_EQ(after.size(), 7u);
    EXPECT_NE(after[0].vy, 0.0f) << "the first new particle was not paired with the Green";
    for (int m = 2; m < 7; ++m)
        EXPECT_EQ(after[m].vy, 0.0f) << "only the first new particle is visited";
}

TEST(PairOrder, FirstNewParticleFindsItsNeighboursWhereverItLands)
{
    // The burst's midpoint moves across a cell border of the culled pass's grid, so the first new
    // particle lands now in the cell of the pair, now in a cell that held nobody; the Green 30
    // below it lies in another cell row and must be repelled in every case.
    for (int k = 0; k <= 40; ++k) {
        const float mx = 90.0f + 0.5f * k;
        const std::vector<Particle> after = RunEveryPairPass(
            {Make(mx, 150.0f, Green), Make(mx + 0.5f, 120.0f, White), Make(mx - 0.5f, 120.0f, White)}, 0.1);
        ASSERT_EQ(after.size(), 7u) << k;
        EXPECT_GT(after[0].vy, 0.0f) << k;
    }
}

TEST(PairOrder, AfterABurstBelowTheTopTheParticleAboveIsVisitedAgain)
{
    // Index 3 (a Red) repels the Red at index 0 once as the first outer particle; the burst of
    // indices 2 and 1 then leaves it at index 1, the next outer one, and it repels index 0 again.
    const std::vector<Particle> start{Make(300.0f, 300.0f, Red), Make(101.0f, 100.0f, White),
                                      Make(100.0f, 100.0f, White), Make(330.0f, 300.0f, Red)};
    const std::vector<Particle> after = RunEveryPairPass(start, 0.1);
    ASSERT_EQ(after.size(), 8u);

    Particle bottom = start[0], top = start[3];
    InteractPair(top, bottom, 0.1);
    const float afterOnePush = bottom.vx;
    InteractPair(top, bottom, 0.1);
    EXPECT_NE(afterOnePush, bottom.vx);
    EXPECT_EQ(after[0].vx, bottom.vx);
    EXPECT_EQ(after[1].vx, top.vx);
}

TEST(PairOrder, BurstAtTheBottomOfTheArray)
{
    const std::vector<Particle> after = RunEveryPairPass(
        {Make(100.0f, 100.0f, White), Make(100.0f, 102.0f, White), Make(120.0f, 101.0f, Blue, 1.0)}, 0.1);
    ASSERT_EQ(after.size(), 7u);
    EXPECT_EQ(after[0].kind, Blue);
}

TEST(PairOrder, ChainOfFusionsAndBurstsAcrossCellBorders)
{
    // Mature primaries on a tight lattice straddling the grid's cell borders: fusions cascade into
    // Whites, which burst, within one pass.
    std::vector<Particle> start;
    for (int row = 0; row < 6; ++row)
        for (int column = 0; column < 30; ++column)
            start.push_back(Make(35.0f + column * 2.5f, 40.0f + row * 2.5f, 1 << ((row + column) % 3)));
    start.push_back(Make(100.0f, 100.0f, White));
    start.push_back(Make(100.0f, 101.0f, White));
    const std::vector<Particle> after = RunEveryPairPass(start, 0.05);
    EXPECT_LT(after.size(), start.size());
}

TEST(PairOrder, CrowdsOfMatureWhitesBurstFromTheTopOfTheArray)
{
    // Dense mature crowds, mostly White: bursts take the last particles again and again, so new
    // particles become outer ones, and later bursts meet particles of earlier ones.
    std::mt19937 random(5);
    std::uniform_real_distribution<float> place(80.0f, 170.0f);
    for (int crowd = 0; crowd < 60; ++crowd) {
        std::vector<Particle> start;
        for (int k = 0; k < 40; ++k)
            start.push_back(Make(place(random), place(random), random() % 4 == 0 ? 1 << (random() % 3) : White,
                                 random() % 5 == 0 ? 1.0 : kMature));
        RunEveryPairPass(start, 0.05);
    }
}

TEST(PairOrder, AttractionExactlyAtRangeAcrossCellBorders)
{
    // Compatible mature neighbours exactly 48 apart along x and y, starting near a cell border.
    std::vector<Particle> start;
    for (int k = 0; k < 20; ++k) {
        start.push_back(Make(1.99f + 48.0f * k, 49.99f, 1 << (k % 2)));
        start.push_back(Make(49.99f, 1.99f + 48.0f * k, 1 << (k % 2)));
    }
    RunEveryPairPass(start, 0.1);
}

TEST(PairOrder, PositionsOutsideTheWorldAndNonFiniteOnes)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    RunEveryPairPass({Make(-20.0f, -20.0f, Red), Make(-5.0f, -30.0f, Green), Make(1030.0f, 780.0f, Red),
                       Make(1010.0f, 760.0f, Green), Make(inf, 5.0f, Red), Make(nan, 5.0f, Green),
                       Make(5.0f, -inf, Blue), Make(1e30f, 1e30f, Red), Make(1e30f, 1e30f, Green)},
                      0.1);
}

TEST(PairOrder, WorldExtentOnlySizesTheGrid)
{
    const std::vector<Particle> crowd{Make(10.0f, 10.0f, Red), Make(12.0f, 10.0f, Green), Make(40.0f, 30.0f, Blue),
                                      Make(60.0f, 70.0f, Red, 1.0), Make(500.0f, 500.0f, Green)};
    const float inf = std::numeric_limits<float>::infinity();
    const float extents[][2] = {{0.0f, 0.0f}, {-5.0f, 100.0f}, {inf, inf}, {std::nanf(""), 10.0f}, {3e38f, 3e38f}};
    for (const auto& extent : extents)
        RunEveryPairPass(crowd, 0.1, extent[0], extent[1]);
}

TEST(PairOrder, EmptyAndSingleParticleArrays)
{
    EXPECT_TRUE(RunEveryPairPass({}, 0.1).empty());
    const std::vector<Particle> one = RunEveryPairPass({Make(1.0f, 2.0f, Red, 0.0, 3.0f, 4.0f)}, 0.1);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].vx, 3.0f);
}

TEST(PairOrder, ZeroTimeStepStillFusesButChangesNoVelocity)
{
    std::vector<Particle> particles{Make(10.0f, 10.0f, Red, kMature, 1.0f, 2.0f),
                                    Make(30.0f, 10.0f, Green, kMature, 3.0f, 4.0f),
                                    Make(500.0f, 500.0f, Red, kMature, 5.0f, 6.0f),
                                    Make(501.0f, 500.0f, Blue, kMature, 7.0f, 8.0f),
                                    Make(700.0f, 500.0f, Green, kMature, -1.0f, -2.0f),
                                    Make(701.0f, 500.0f, Red, kMature, -3.0f, -4.0f)};
    RunEveryPairPass(particles, 0.0);
    CCulledPairPass pass(0);
    StepParticles(particles, 0.0, 1000.0f, 750.0f, pass);
    ASSERT_EQ(particles.size(), 5u);
    const float expected[5][4] = {{10.0f, 10.0f, 1.0f, 2.0f},
                                  {30.0f, 10.0f, 3.0f, 4.0f},
                                  {500.0f, 500.0f, 5.0f, 6.0f},
                                  {501.0f, 500.0f, 7.0f, 8.0f},
                                  {701.0f, 500.0f, -3.0f, -4.0f}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(particles[i].x, expected[i][0]) << i;
        EXPECT_EQ(particles[i].y, expected[i][1]) << i;
        EXPECT_EQ(particles[i].vx, expected[i][2]) << i;
        EXPECT_EQ(particles[i].vy, expected[i][3]) << i;
    }
    EXPECT_EQ(particles[4].kind, Yellow);
}

} // namespace
