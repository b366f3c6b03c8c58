// The per-colour quotas and the top-up that brings the population back to them.
#pragma once

#include "sim/particle.h"
#include "sim/world_extent.h"

#include <cstdint>
#include <vector>

// Colour-bit quotas for a particle count N: red and green N / 3 each, blue the remainder.
struct ColourQuotas {
    int32_t red;
    int32_t green;
    int32_t blue;
};

ColourQuotas QuotasForCount(int32_t particleCount);

// Trims colour bits beyond quota + 1 per colour (walking from the end, so the particles nearest the
// end keep theirs), removes particles left without bits, then appends new single-bit particles at
// random places inside the extent until every quota is met (four rand() draws each). A count of 0
// or below appends nothing. Throws std::bad_alloc, before changing anything, when the storage for
// the new particles cannot be had.
void TopUpParticles(std::vector<Particle>& particles, int32_t particleCount, const WorldExtent& extent);
