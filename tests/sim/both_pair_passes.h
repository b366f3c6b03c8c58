// Runs a fixture through the plain pair pass and through the culled one (grid forced even for tiny
// populations), from the same random state, and checks that both leave the same bits.
#pragma once

#include "sim/culled_pair_pass.h"
#include "sim/pair_pass_reference.h"

#include "particle_bits.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

inline std::vector<Particle> RunBothPairPasses(const std::vector<Particle>& start, double dt,
                                               float worldWidth = 1000.0f, float worldHeight = 750.0f)
{
    std::vector<Particle> reference = start;
    std::srand(77);
    PairPassReference(reference, dt);
    const int referenceNext = std::rand();

    std::vector<Particle> culled = start;
    CCulledPairPass pass(0);
    std::srand(77);
    pass.Run(culled, dt, worldWidth, worldHeight);
    EXPECT_EQ(std::rand(), referenceNext) << "random draws differ";
    EXPECT_EQ(culled.size(), reference.size());
    EXPECT_EQ(FirstDifference(culled, reference), -1) << "culled pass differs from the plain loop";
    std::srand(77);
    return reference;
}
