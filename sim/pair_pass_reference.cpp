/*
 * Visits pairs by index and edits the array in place, so a removal shifts which particle the next
 * outer index finds.
 */
#include "sim/pair_pass_reference.h"

#include "sim/pair_interaction.h"

#include <cstddef>

void PairPassReference(std::vector<Particle>& particles, double dt)
{
    const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(particles.size());
    for (std::ptrdiff_t i = n - 1; i >= 1; --i) {
        for (std::ptrdiff_t j = i - 1; j >= 0; --j) {
            const PairEffect effect = InteractPair(particles[i], particles[j], dt);
            if (effect == PairEffect::Fuse) {
                // A slides down to i - 1, so the next outer visit is A again.
                particles.erase(particles.begin() + j);
                break;
            }
            if (effect == PairEffect::Burst) {
                const BurstSeed seed = BurstSeedOf(particles[i], particles[j]);
                // Erasing i first leaves j pointing at B, since j is below i.
                particles.erase(particles.begin() + i);
                particles.erase(particles.begin() + j);
                AppendBurstParticles(particles, seed);
                break;
            }
        }
    }
}
