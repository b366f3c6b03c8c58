// The world's extent and draw scale from the space size and the back buffer.
#pragma once

#include "sim/particle.h"

#include <cstdint>
#include <vector>

struct WorldExtent {
    float width = 0.0f;    // world units along x
    float height = 0.0f;   // world units along y
    double drawScale = 0.0; // back-buffer pixels per world unit
};

// Width = the space size, height by the back buffer's aspect ratio (32-bit unsigned, truncated),
// scale = back-buffer width / space size. A space size of 0 or below, or a back buffer of width 0,
// gives the empty extent 0 x 0 with scale 0, so nothing divides by zero and no position becomes NaN.
WorldExtent ComputeWorldExtent(int32_t spaceSize, uint32_t backBufferWidth, uint32_t backBufferHeight);

// Moves particles beyond the far edges onto them; velocities and the lower edges are left alone.
void PullBackOntoExtent(std::vector<Particle>& particles, const WorldExtent& extent);
