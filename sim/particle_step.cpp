/*
 * Runs the pair pass before the motion, so particles move with the velocities it just changed.
 */
#include "sim/particle_step.h"

#include "sim/particle_motion.h"

void StepParticles(std::vector<Particle>& particles, double dt, float worldWidth, float worldHeight,
                   CCulledPairPass& pairPass)
{
    pairPass.Run(particles, dt, worldWidth, worldHeight);
    MoveParticles(particles, dt, worldWidth, worldHeight);
}
