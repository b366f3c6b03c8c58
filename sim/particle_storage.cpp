/*
 * Grows the population array's capacity ahead of appends, leaving its contents unchanged.
 */
#include "sim/particle_storage.h"

#include <algorithm>
#include <new>

void ReserveForAppends(std::vector<Particle>& particles, std::size_t extra)
{
    // Subtracting avoids the wrap-around that size() + extra could suffer.
    if (extra > particles.max_size() - particles.size())
        throw std::bad_alloc();
    const std::size_t needed = particles.size() + extra;
    if (needed <= particles.capacity())
        return;
    // With capacity 100 and 90 particles, 20 more reserve 200 and 150 more reserve 240.
    const std::size_t doubled = particles.capacity() <= particles.max_size() / 2
                                    ? particles.capacity() * 2
                                    : particles.max_size();
    particles.reserve(std::max(needed, doubled));
}
