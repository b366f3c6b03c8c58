// The pair pass the saver steps with: the culled pass, or the parallel one where it is measured
// faster (large populations on a machine with enough processors). Both give the same bits.
#pragma once

#include "sim/culled_pair_pass.h"
#include "sim/parallel_pair_pass.h"
#include "sim/particle.h"
#include "sim/usable_processors.h"

#include <cstddef>
#include <memory>
#include <vector>

class CSaverPairPass {
public:
    static constexpr unsigned kMostThreads = 8; // more gain little and take cores from the renderer
    // The parallel pass keeps every cell's 3 x 3 block list, about 200 bytes per particle; beyond
    // this (a hand-edited count) the culled pass's smaller buffers win.
    static constexpr std::size_t kParallelBelow = 2000000;

    // The population from which the parallel pass on min(processors, kMostThreads) threads beats
    // the culled pass in every world measured (medians of the parallel step benchmark; sparse
    // worlds, space 3000, gain least): 8 000 particles with 4 processors or more (a count setting
    // of 10 000: 1.3 to 2.5 times as fast on 4 and 8 threads; at 3 000 slower). Never with fewer
    // processors, whose cores the renderer needs. (A settled world holds about 5/6 of its count
    // setting: fused particles carry several colour bits.)
    static std::size_t ParallelFrom(unsigned processors);

    explicit CSaverPairPass(unsigned processors = UsableProcessorCount());
    CSaverPairPass(unsigned processors, std::size_t parallelFrom);

    void Run(std::vector<Particle>& particles, double dt, float worldWidth, float worldHeight);

    bool RunsInParallel(std::size_t particleCount) const
    {
        return particleCount >= m_parallelFrom && particleCount < kParallelBelow;
    }

private:
    unsigned m_processors;
    std::size_t m_parallelFrom;
    CCulledPairPass m_culled;
    std::unique_ptr<CParallelPairPass> m_parallel; // made, with its threads, the first time it pays
};
