/*
 * Bounds a requested particle count by the world's area: 1000 x 750 units hold 37500.
 */
#include "sim/population_bound.h"

#include <algorithm>
#include <cmath>

int32_t ParticlesTheWorldKeeps(int32_t particleCount, const WorldExtent& extent)
{
    const double area = static_cast<double>(extent.width) * static_cast<double>(extent.height);
    const double held = std::isfinite(area) && area > 0.0 ? std::floor(area / kAreaPerParticle) : 0.0;
    // Clamping before the cast keeps a huge quotient within int32_t, and lifts the 0 of an empty
    // extent to kFewestKept.
    const auto capacity = static_cast<int32_t>(std::clamp(held, double{kFewestKept}, double{kMostKept}));
    return std::min(particleCount, capacity);
}
