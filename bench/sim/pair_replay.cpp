/*
 * Records the pairs that interact in one step, then applies them again without the search.
 * RecordInRangePairs works on a copy and names particles by slot numbers that stay fixed through
 * removals. ReplayPairs uses those numbers as indices, so it needs the same starting particles and
 * dt, and it removes the dead only at the end.
 */
#include "pair_replay.h"

#include "sim/pair_interaction.h"

#include <cstddef>

std::vector<RecordedPair> RecordInRangePairs(const std::vector<Particle>& start, double dt)
{
    std::vector<Particle> particles = start;
    std::vector<uint32_t> slotOf(particles.size());
    for (std::size_t i = 0; i < slotOf.size(); ++i)
        slotOf[i] = static_cast<uint32_t>(i);
    uint32_t nextSlot = static_cast<uint32_t>(particles.size());
    std::vector<RecordedPair> pairs;

    const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(particles.size());
    for (std::ptrdiff_t i = n - 1; i >= 1; --i) {
        for (std::ptrdiff_t j = i - 1; j >= 0; --j) {
            const float dx = particles[j].x - particles[i].x;
            const float dy = particles[j].y - particles[i].y;
            // The negated comparison also skips a pair whose distance is NaN.
            if (!(dx * dx + dy * dy <= kInteractionRangeSquared))
                continue;
            pairs.push_back(RecordedPair{slotOf[i], slotOf[j]});
            const PairEffect effect = InteractPair(particles[i], particles[j], dt);
            if (effect == PairEffect::Fuse) {
                // The survivor moves down to i - 1, so the next outer round takes it again: from i
                // = 5 it goes to 4.
                particles.erase(particles.begin() + j);
                slotOf.erase(slotOf.begin() + j);
                break;
            }
            if (effect == PairEffect::Burst) {
                // The seed is read before the erasures shift both particles; i goes first because
                // j is lower and keeps its place.
                const BurstSeed seed = BurstSeedOf(particles[i], particles[j]);
                particles.erase(particles.begin() + i);
                particles.erase(particles.begin() + j);
                slotOf.erase(slotOf.begin() + i);
                slotOf.erase(slotOf.begin() + j);
                AppendBurstParticles(particles, seed);
                // Numbers follow the order of appending, as in ReplayPairs: with 100 starting
                // particles, the first burst begins at slot 100.
                for (int k = 0; k < kBurstParticleCount; ++k)
                    slotOf.push_back(nextSlot++);
                break;
            }
        }
    }
    return pairs;
}

void ReplayPairs(std::vector<Particle>& particles, const std::vector<RecordedPair>& pairs, double dt,
                 std::vector<uint8_t>& dead)
{
    dead.assign(particles.size(), 0);
    bool anyDead = false;
    for (const RecordedPair& pair : pairs) {
        const PairEffect effect = InteractPair(particles[pair.outer], particles[pair.inner], dt);
        if (effect == PairEffect::None)
            continue;
        anyDead = true;
        dead[pair.inner] = 1;
        if (effect == PairEffect::Burst) {
            dead[pair.outer] = 1;
            AppendBurstParticles(particles, BurstSeedOf(particles[pair.outer], particles[pair.inner]));
            dead.resize(particles.size(), 0);
        }
    }
    if (!anyDead)
        return;
    std::size_t kept = 0;
    // Survivors keep their order, and kept never passes slot, so no unread particle is
    // overwritten.
    for (std::size_t slot = 0; slot < particles.size(); ++slot)
        if (!dead[slot])
            particles[kept++] = particles[slot];
    particles.resize(kept);
}
