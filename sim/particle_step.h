// One interaction and motion step of the whole population.
#pragma once

#include "sim/culled_pair_pass.h"
#include "sim/particle.h"
#include "sim/particle_motion.h"

#include <vector>

// The pair pass (through pairPass, which keeps its buffers between frames: the culled, parallel or
// saver's pass), then the motion pass with the walls at 0 and at the world's width and height.
// Throws std::bad_alloc when a burst cannot grow the array.
template <typename PairPass>
void StepParticles(std::vector<Particle>& particles, double dt, float worldWidth, float worldHeight,
                   PairPass& pairPass)
{
    pairPass.Run(particles, dt, worldWidth, worldHeight);
    MoveParticles(particles, dt, worldWidth, worldHeight);
}
