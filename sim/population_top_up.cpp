#include "sim/population_top_up.h"

#include "sim/particle_storage.h"

#include <algorithm>
#include <cstdlib>

namespace {

struct ColourCounters {
    int32_t red = 0;
    int32_t green = 0;
    int32_t blue = 0;
};

// Keeps the bit while its colour's counter has not passed the quota, counting it; clears it otherwise.
void TrimBit(int32_t& kind, int32_t bit, int32_t& counter, int32_t quota)
{
    if ((kind & bit) == 0)
        return;
    if (counter > quota)
        kind &= ~bit;
    else
        ++counter;
}

ColourCounters TrimSurplusBits(std::vector<Particle>& particles, const ColourQuotas& quotas)
{
    ColourCounters counters;
    for (std::size_t index = particles.size(); index-- > 0;) {
        int32_t& kind = particles[index].kind;
        TrimBit(kind, Red, counters.red, quotas.red);
        TrimBit(kind, Green, counters.green, quotas.green);
        TrimBit(kind, Blue, counters.blue, quotas.blue);
    }
    // Removing the emptied particles in one stable pass leaves the same array as removing each one
    // as the walk meets it: a removal never moves a particle still to be visited.
    particles.erase(std::remove_if(particles.begin(), particles.end(),
                                   [](const Particle& particle) { return particle.kind == 0; }),
                    particles.end());
    return counters;
}

int64_t Shortfall(int32_t counter, int32_t quota)
{
    return counter < quota ? static_cast<int64_t>(quota) - counter : 0;
}

int32_t NextKind(ColourCounters& counters, const ColourQuotas& quotas)
{
    if (counters.red < quotas.red) {
        ++counters.red;
        return Red;
    }
    if (counters.green < quotas.green) {
        ++counters.green;
        return Green;
    }
    ++counters.blue;
    return Blue;
}

Particle MakeParticle(const WorldExtent& extent)
{
    const int r1 = std::rand() % 1000;
    const int r2 = std::rand() % 1000;
    const int r3 = std::rand() % 1000;
    const int r4 = std::rand() % 1000;
    Particle particle;
    particle.x = static_cast<float>(r1 * 0.001 * extent.width);
    particle.y = static_cast<float>(r2 * 0.001 * extent.height);
    particle.vx = static_cast<float>((r3 * 0.001 - 0.5) * 50);
    particle.vy = static_cast<float>((r4 * 0.001 - 0.5) * 50);
    particle.age = 0.0;
    particle.kind = 0;
    return particle;
}

} // namespace

ColourQuotas QuotasForCount(int32_t particleCount)
{
    const int32_t third = particleCount / 3;
    return ColourQuotas{third, third, particleCount - 2 * third};
}

void TopUpParticles(std::vector<Particle>& particles, int32_t particleCount, const WorldExtent& extent)
{
    const ColourQuotas quotas = QuotasForCount(particleCount);
    ColourCounters counters = TrimSurplusBits(particles, quotas);

    // Each new particle fills one missing bit, so the shortfalls add up to the number of appends.
    const int64_t appends = Shortfall(counters.red, quotas.red) + Shortfall(counters.green, quotas.green) +
                            Shortfall(counters.blue, quotas.blue);
    ReserveForAppends(particles, static_cast<std::size_t>(appends));

    while (counters.red < quotas.red || counters.green < quotas.green || counters.blue < quotas.blue) {
        Particle particle = MakeParticle(extent);
        particle.kind = NextKind(counters, quotas);
        particles.push_back(particle);
    }
}
