/*
 * Derives the world's size and scale from the back buffer, and clamps particles to the far edges
 * of such an extent.
 */
#include "sim/world_extent.h"

WorldExtent ComputeWorldExtent(int32_t spaceSize, uint32_t backBufferWidth, uint32_t backBufferHeight)
{
    if (spaceSize <= 0 || backBufferWidth == 0)
        return WorldExtent{};
    const uint32_t size = static_cast<uint32_t>(spaceSize);
    WorldExtent extent;
    extent.drawScale = static_cast<double>(backBufferWidth) / static_cast<double>(spaceSize);
    extent.width = static_cast<float>(spaceSize);
    // Multiplying before the integer division keeps the ratio: space 1000 on 1366 x 768 gives
    // 768000 / 1366 = 562.
    extent.height = static_cast<float>(size * backBufferHeight / backBufferWidth);
    return extent;
}

void PullBackOntoExtent(std::vector<Particle>& particles, const WorldExtent& extent)
{
    for (Particle& particle : particles) {
        if (particle.x > extent.width)
            particle.x = extent.width;
        if (particle.y > extent.height)
            particle.y = extent.height;
    }
}
