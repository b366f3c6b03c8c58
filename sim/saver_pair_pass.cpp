/*
 * Picks the culled or the parallel pass anew on each run from the current particle count, so a
 * changing population can switch between them from frame to frame.
 */
#include "sim/saver_pair_pass.h"

#include <algorithm>
#include <limits>

std::size_t CSaverPairPass::ParallelFrom(unsigned processors)
{
    if (processors >= 4)
        return 80000;
    // A threshold no population reaches, which keeps the parallel pass off.
    return std::numeric_limits<std::size_t>::max();
}

CSaverPairPass::CSaverPairPass(unsigned processors) : CSaverPairPass(processors, ParallelFrom(processors)) {}

CSaverPairPass::CSaverPairPass(unsigned processors, std::size_t parallelFrom)
    : m_processors(processors), m_parallelFrom(parallelFrom)
{
}

void CSaverPairPass::Run(std::vector<Particle>& particles, double dt, float worldWidth, float worldHeight)
{
    if (!RunsInParallel(particles.size())) {
        m_culled.Run(particles, dt, worldWidth, worldHeight);
        return;
    }
    // Once made, the threads stay for later frames, even after runs that go back to the culled
    // pass.
    if (!m_parallel)
        m_parallel = std::make_unique<CParallelPairPass>(std::min(m_processors, kMostThreads));
    m_parallel->Run(particles, dt, worldWidth, worldHeight);
}
