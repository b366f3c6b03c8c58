// Runs a hand-made fixture through the plain pair pass and through every faster one (the culled
// pass with its grid forced even for tiny populations, on the sorted copy and in place, the
// parallel pass on one, two and three threads), from the same random state, and checks that all
// leave the same bits.
#pragma once

#include "sim/pair_pass_reference.h"

#include "particle_bits.h"
#include "tested_pair_pass.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

// Returns the plain loop's result, with the random state seeded as every pass started.
inline std::vector<Particle> RunEveryPairPass(const std::vector<Particle>& start, double dt,
                                              float worldWidth = 1000.0f, float worldHeight = 750.0f)
{
    std::vector<Particle> reference = start;
    std::srand(77);
    PairPassReference(reference, dt);
    const int referenceNext = std::rand();

    for (const PairPassChoice& choice : {CulledPass(0, CandidateLayout::SortedCopy), CulledPass(0, CandidateLayout::InPlace),
                                         ParallelPass(1), ParallelPass(2), ParallelPass(3)}) {
        std::vector<Particle> tested = start;
        CTestedPairPass pass(choice);
        std::srand(77);
        pass.Run(tested, dt, worldWidth, worldHeight);
        EXPECT_EQ(std::rand(), referenceNext) << "random draws differ: " << choice;
        EXPECT_EQ(tested.size(), reference.size()) << choice;
        EXPECT_EQ(FirstDifference(tested, reference), -1) << choice << " differs from the plain loop";
    }
    std::srand(77);
    return reference;
}
