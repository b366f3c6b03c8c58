/*
 * Builds a burst's six particles from its seed, drawing positions from the global rand() sequence,
 * so the draw order affects the result.
 */
#include "sim/pair_interaction.h"

#include "sim/particle_storage.h"

#include <cstdlib>

void AppendBurstParticles(std::vector<Particle>& particles, const BurstSeed& seed)
{
    ReserveForAppends(particles, kBurstParticleCount);
    for (int m = 0; m < kBurstParticleCount; ++m) {
        Particle particle;
        particle.x = static_cast<float>((std::rand() % 1000) * 0.001 * 8 + seed.x - 4);
        particle.y = static_cast<float>((std::rand() % 1000) * 0.001 * 8 + seed.y - 4);
        particle.vx = seed.vx;
        particle.vy = seed.vy;
        // Below the maturity age of 2, so a new particle can only repel at first.
        particle.age = 0.1;
        particle.kind = 1 << (m % 3);
        particles.push_back(particle);
    }
}
