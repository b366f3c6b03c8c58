// The floor of the pair pass: the in-range pairs the plain loop visits in one frame, recorded by
// slot (a particle's place in the array at the frame's start, new particles numbered on in the
// order they are made), and replayed without any search.
#pragma once

#include "sim/particle.h"

#include <cstdint>
#include <vector>

struct RecordedPair {
    uint32_t outer;
    uint32_t inner;
};

// Runs the plain loop on a copy (random state as the caller left it) and records its in-range visits.
std::vector<RecordedPair> RecordInRangePairs(const std::vector<Particle>& particles, double dt);

// Replays the recorded visits on the particles, marking fused and burst particles dead and
// appending burst particles, then removes the dead ones: the same result as the pair pass.
void ReplayPairs(std::vector<Particle>& particles, const std::vector<RecordedPair>& pairs, double dt,
                 std::vector<uint8_t>& dead);
