// A sweep that checks a pair pass against the plain double loop over a random world, frame by
// frame: both worlds advance from the same random state, then they must hold the same bits and have
// drawn the same random numbers. The tested world's fusions and bursts are counted, so a sweep can
// show it met them. Every pair pass runs through it.
#pragma once

#include "particle_bits.h"
#include "tested_pair_pass.h"
#include "world_replay.h"

#include "sim/particle_step.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <iterator>
#include <ostream>
#include <random>
#include <string>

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

struct SweepCase {
    const char* name;
    uint32_t seed;
    int frames;
    int32_t particleCount;
    int32_t spaceSize;
    uint32_t backBufferWidth;
    uint32_t backBufferHeight;
    PairPassChoice pass;
    bool expectBursts; // dense enough that fusions and bursts must have happened
};

inline void PrintTo(const SweepCase& c, std::ostream* out)
{
    *out << c.name;
}

inline std::string SweepCaseName(const ::testing::TestParamInfo<SweepCase>& info)
{
    return info.param.name;
}

// Runs the world's frames through the plain loop and through the case's pass (with the given
// candidate scan, or the one the processor gets), checking after each frame that both left the same
// particles and the same random state.
inline void ExpectSweepMatches(const SweepCase& c, const CandidateScanPath* path)
{
    SCOPED_TRACE(testing::Message() << c.pass);
    std::mt19937 script(c.seed);
    ReplayWorld reference, tested;
    CTestedPairPass pass(c.pass);
    if (path)
        pass.UseCandidateScan(*path);
    ReplayFrame frame{c.particleCount, c.spaceSize, c.backBufferWidth, c.backBufferHeight, 0.5f};
    SweepTally tally;

    for (int f = 0; f < c.frames; ++f) {
        // Age the population quickly at first, then vary the frame time and now and then the
        // settings, as the settings dialog would.
        frame.elapsedTime = f < 20 ? 0.5f : kSweepElapsedTimes[script() % std::size(kSweepElapsedTimes)];
        if (f > 0 && script() % 97 == 0)
            frame.particleCount = std::max<int32_t>(0, c.particleCount + static_cast<int32_t>(script() % 201) - 100);
        if (f > 0 && script() % 113 == 0)
            frame.spaceSize = c.spaceSize * (80 + static_cast<int32_t>(script() % 41)) / 100;
        const unsigned frameSeed = c.seed * 7919u + static_cast<unsigned>(f);
        ASSERT_NO_FATAL_FAILURE(AdvanceInLockstep(reference, tested, frame, frameSeed, pass, f, tally));
    }
    ExpectEventsMet(tally, c.expectBursts);
}

// Every candidate scan this build has and this processor runs, forced in turn, on the given worlds
// (a sweep's default cases cover the default scan).
inline void ExpectEveryScanPathMatches(const std::vector<SweepCase>& worlds)
{
    for (CandidateScanPath path : AvailableCandidateScanPaths())
        for (const SweepCase& world : worlds) {
            SCOPED_TRACE(testing::Message() << CandidateScanPathName(path) << " " << world.name);
            ExpectSweepMatches(world, &path);
        }
}
