// A whole world advanced frame by frame as the saver does (extent, top-up, step), with either the
// plain or the culled pair pass (or any other, stepped after PrepareReplayFrame), for comparing them.
#pragma once

#include "sim/culled_pair_pass.h"
#include "sim/world_extent.h"

#include <cstdint>
#include <vector>

struct ReplayWorld {
    std::vector<Particle> particles;
    WorldExtent extent;
};

struct ReplayFrame {
    int32_t particleCount;
    int32_t spaceSize;
    uint32_t backBufferWidth;
    uint32_t backBufferHeight;
    float elapsedTime;
};

// The frame up to the step: extent, pull-back and top-up. Returns the frame's time step.
double PrepareReplayFrame(ReplayWorld& world, const ReplayFrame& frame);

// Advances with the plain pair pass when culledPass is null. Returns the population's size after
// the top-up, before the step.
std::size_t AdvanceReplayWorld(ReplayWorld& world, const ReplayFrame& frame, CCulledPairPass* culledPass);
