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

    // The population from which the parallel pass on min(processors, kMostThreads) threads is
    // measured to pay for the cores it takes from the renderer (at least three times the culled
    // pass's speed on eight threads): 86 000 settled particles in space 3000 gave 3.2 times on
    // eight pinned cores of a busy 15-core machine, while 25 000 in space 3000 gave 1.2 times and
    // 8 500 in space 1000 ran slower than the culled pass. Never with fewer than 4 processors. (A
    // settled world holds about 5/6 of its count setting: fused particles carry several colour bits.)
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
