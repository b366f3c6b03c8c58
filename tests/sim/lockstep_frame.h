// One frame of a sweep that checks a pair pass against the plain double loop: both worlds advance
// from the same random state, then they must hold the same bits and have drawn the same random
// numbers. The tested world's fusions and bursts are counted, so a sweep can show it met them.
#pragma once

#include "particle_bits.h"
#include "world_replay.h"

#include "sim/particle_step.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

// Elapsed times a sweep picks its frames from after the first: the cap (0.5 -> 0.1), the cap
// itself, zero and ordinary frame times.
constexpr float kSweepElapsedTimes[] = {0.016f, 0.033f, 0.0f, 0.5f, 0.1f, 0.07f, 0.016f, 0.25f};

struct SweepTally {
    int bursts = 0;
    int fusions = 0;
};

// Bursts are told by their six particles, which alone have age 0.1 + dt; fusions are the
// particles lost beyond the bursts' net four.
inline void CountEvents(const ReplayWorld& world, std::size_t sizeAfterTopUp, double dt, SweepTally& tally)
{
    int burstParticles = 0;
    for (const Particle& particle : world.particles)
        burstParticles += particle.age == 0.1 + dt;
    const int bursts = burstParticles / 6;
    tally.bursts += bursts;
    tally.fusions += static_cast<int>(sizeAfterTopUp) + 4 * bursts - static_cast<int>(world.particles.size());
}

// Call inside ASSERT_NO_FATAL_FAILURE: a frame that differs ends the sweep.
template <typename Pass>
void AdvanceInLockstep(ReplayWorld& reference, ReplayWorld& tested, const ReplayFrame& frame, unsigned seed,
                       Pass& pass, int frameIndex, SweepTally& tally)
{
    std::srand(seed);
    AdvanceReplayWorld(reference, frame, nullptr);
    const int referenceDraws[3] = {std::rand(), std::rand(), std::rand()};

    std::srand(seed);
    const double dt = PrepareReplayFrame(tested, frame);
    const std::size_t sizeAfterTopUp = tested.particles.size();
    StepParticles(tested.particles, dt, tested.extent.width, tested.extent.height, pass);
    const int testedDraws[3] = {std::rand(), std::rand(), std::rand()};
    CountEvents(tested, sizeAfterTopUp, dt, tally);

    ASSERT_EQ(tested.particles.size(), reference.particles.size()) << "frame " << frameIndex;
    ASSERT_EQ(FirstDifference(tested.particles, reference.particles), -1) << "frame " << frameIndex;
    ASSERT_EQ(std::memcmp(testedDraws, referenceDraws, sizeof(testedDraws)), 0) << "frame " << frameIndex;
}

// After a sweep: a world dense enough for them must have fused and burst.
inline void ExpectEventsMet(const SweepTally& tally, bool expectBursts)
{
    if (expectBursts) {
        EXPECT_GT(tally.bursts, 0);
        EXPECT_GT(tally.fusions, 0);
    }
    ::testing::Test::RecordProperty("bursts", tally.bursts);
    ::testing::Test::RecordProperty("fusions", tally.fusions);
}
