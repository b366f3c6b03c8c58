// Outer particles with long candidate lists, which the culled pass visits as a batch (velocity
// changes worked out ahead, applied in order): every boundary distance, ages around 2, all kinds,
// signed zeros and odd time steps, against the plain loop bit for bit.
#include "every_pair_pass.h"

#include "sim/outer_pair_batch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

// Distances at and around every threshold of the rules (touch, swirl, floors, boost, ranges).
constexpr float kDistances[] = {0.0f,  2.999f, 3.0f,  11.99f, 12.0f, 12.01f, 19.0f,  20.0f,  31.99f,
                                32.0f, 35.9f,  36.0f, 39.99f, 40.0f, 40.01f, 47.99f, 48.0f, 48.01f};
constexpr double kAges[] = {0.0, 1.0, 2.0, 2.5, 7.0};
constexpr float kVelocities[] = {0.0f, -0.0f, 3.5f, -120.25f, 1e-40f};

// An outer particle last in the array, with one inner particle per distance in each of three
// directions, kinds, ages and velocities rotating; shuffled so fusions land anywhere in the list.
std::vector<Particle> Crowd(int32_t outerKind, double outerAge, uint32_t seed)
{
    const float ax = 500.0f, ay = 400.0f;
    std::vector<Particle> crowd;
    int k = 0;
    for (float d : kDistances) {
        const float offsets[3][2] = {{d, 0.0f}, {0.0f, -d}, {-d * 0.6f, d * 0.8f}};
        for (const auto& offset : offsets) {
            const int32_t kind = 1 + (k * 5 + static_cast<int>(seed)) % 7;
            crowd.push_back(Particle{ax + offset[0], ay + offset[1], kVelocities[k % 5], kVelocities[(k + 2) % 5],
                                     kAges[(k + seed) % 5], kind});
            ++k;
        }
    }
    std::mt19937 shuffle(seed);
    std::shuffle(crowd.begin(), crowd.end(), shuffle);
    crowd.push_back(Particle{ax, ay, -0.0f, -0.0f, outerAge, outerKind});
    return crowd;
}

TEST(LongVisit, BoundaryCrowdsMatchThePlainLoop)
{
    static_assert(std::size(kDistances) * 3 >= COuterPairBatch::kBatchFrom, "the crowd must be batched");
    const double timeSteps[] = {0.016, 0.1, 0.0};
    for (int32_t kind = Red; kind <= White; ++kind)
        for (double age : {1.0, 2.0, 3.0})
            for (uint32_t seed = 0; seed < 4; ++seed)
                for (double dt : timeSteps) {
                    SCOPED_TRACE(testing::Message() << "kind " << kind << " age " << age << " seed " << seed << " dt " << dt);
                    RunEveryPairPass(Crowd(kind, age, seed), dt);
                }
}

TEST(LongVisit, OddTimeStepsMatchThePlainLoop)
{
    // An infinite or NaN k makes NaN swirls, whose sign a negated add would not keep; a negative
    // step lets the drag keep a -0.0 that a no-swirl step must not have turned into +0.0.
    for (double dt : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                      std::numeric_limits<double>::quiet_NaN(), 1e308, -0.016})
        for (int32_t kind : {Red, Yellow, White})
            RunEveryPairPass(Crowd(kind, 3.0, 1), dt);
}

TEST(LongVisit, AttractionWithoutSwirlKeepsASignedZero)
{
    // A Green 5 to the right attracts A straight along x; with a negative step the shove and the
    // drag keep A's vy at -0.0, which only the skipped swirl can spoil. Reds 44 away fill the list
    // and do nothing.
    std::vector<Particle> crowd;
    for (int k = 0; k < 20; ++k) {
        const float angle = 0.3f * static_cast<float>(k);
        crowd.push_back(Particle{500.0f + 44.0f * std::cos(angle), 400.0f + 44.0f * std::sin(angle), 0.0f, 0.0f, 3.0, Red});
    }
    crowd.push_back(Particle{505.0f, 400.0f, 0.0f, 0.0f, 3.0, Green});
    crowd.push_back(Particle{500.0f, 400.0f, -0.0f, -0.0f, 3.0, Red});
    const std::vector<Particle> after = RunEveryPairPass(crowd, -0.016);
    EXPECT_TRUE(std::signbit(after.back().vy));
}

TEST(LongVisit, DenseMatureWhitesBurstInTheMiddleOfLongLists)
{
    std::mt19937 random(5);
    std::uniform_real_distribution<float> position(0.0f, 30.0f);
    std::vector<Particle> whites;
    for (int k = 0; k < 60; ++k)
        whites.push_back(Particle{position(random), position(random), 1.0f, -1.0f, 2.5, k % 3 == 0 ? White : Red});
    RunEveryPairPass(whites, 0.05);
}

} // namespace
