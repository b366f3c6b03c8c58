/*
 * Advances every particle in place, one at a time and independently of the others.
 */
#include "sim/particle_motion.h"

void MoveParticles(std::vector<Particle>& particles, double dt, float worldWidth, float worldHeight)
{
    for (Particle& particle : particles) {
        particle.age += dt;
        particle.x = static_cast<float>(particle.x + particle.vx * dt);
        particle.y = static_cast<float>(particle.y + particle.vy * dt);
        // Testing the direction as well keeps a particle that is still outside after one
        // reflection from being turned outward again next frame.
        if ((particle.vx < 0 && particle.x < 0) || (particle.vx > 0 && particle.x > worldWidth))
            particle.vx = -particle.vx;
        if ((particle.vy < 0 && particle.y < 0) || (particle.vy > 0 && particle.y > worldHeight))
            particle.vy = -particle.vy;
    }
}
