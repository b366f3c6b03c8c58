// The pair pass the saver steps with: the culled pass, or the parallel one where it is measured
// faster (large populations on a machine with enough processors). Both give the same bits.
#pragma once

#include "sim/culled_pair_pass.h"
#include "sim/parallel_pair_pass.h"
#include "sim/particle.h"

#include <cstddef>
#include <memory>
#include <vector>

class CSaverPairPass {
public:
    static constexpr std::size_t kParallelFrom = 5000;        // particles
    static constexpr unsigned kParallelProcessorsFrom = 4;    // with fewer, the culled pass is faster
    static constexpr unsigned kMostThreads = 8;               // more gain little and starve the renderer

    explicit CSaverPairPass(unsigned processors = UsableProcessorCount());

    void Run(std::vector<Particle>& particles, double dt, float worldWidth, float worldHeight);

    // Whether a population of this size goes to the parallel pass.
    bool RunsInParallel(std::size_t particleCount) const;

private:
    unsigned m_processors;
    CCulledPairPass m_culled;
    std::unique_ptr<CParallelPairPass> m_parallel; // made, with its threads, the first time it pays
};
