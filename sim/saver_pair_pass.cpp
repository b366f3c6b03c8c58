#include "sim/saver_pair_pass.h"

#include <algorithm>

CSaverPairPass::CSaverPairPass(unsigned processors) : m_processors(processors) {}

bool CSaverPairPass::RunsInParallel(std::size_t particleCount) const
{
    return m_processors >= kParallelProcessorsFrom && particleCount >= kParallelFrom;
}

void CSaverPairPass::Run(std::vector<Particle>& particles, double dt, float worldWidth, float worldHeight)
{
    if (!RunsInParallel(particles.size())) {
        m_culled.Run(particles, dt, worldWidth, worldHeight);
        return;
    }
    if (!m_parallel)
        m_parallel = std::make_unique<CParallelPairPass>(std::min(m_processors, kMostThreads));
    m_parallel->Run(particles, dt, worldWidth, worldHeight);
}
