// Populations that have run long enough to have fused, burst and clustered, made once per
// configuration and kept for the whole benchmark run.
#pragma once

#include "sim/world_extent.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

struct SettledWorld {
    std::vector<Particle> particles; // as the next frame's step finds them (after extent and top-up)
    WorldExtent extent;
    unsigned randomSeed; // seed for the random state the step starts from
};

// The world after about five simulated seconds (300 frames of 1/60 s; 50 capped frames of 0.1 s at
// 100 000 particles) with the given count and space on a 1920 x 1080 back buffer.
const SettledWorld& GetSettledWorld(int32_t particleCount, int32_t spaceSize);

constexpr uint32_t kBackBufferWidth = 1920;
constexpr uint32_t kBackBufferHeight = 1080;
constexpr double kFrameTime = 1.0 / 60.0;

// Before each timed step: the settled particles and the random state the step starts from, restored
// with the timer paused.
inline void RestoreUntimed(benchmark::State& state, const SettledWorld& world, std::vector<Particle>& particles)
{
    state.PauseTiming();
    particles = world.particles;
    std::srand(world.randomSeed);
    state.ResumeTiming();
}
