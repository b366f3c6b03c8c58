// The motion pass: ageing, moving and reflecting at the walls.
#pragma once

#include "sim/particle.h"

#include <vector>

// Each particle ages by dt and moves by its velocity times dt; a velocity component is reversed when
// the particle moves towards a wall and its new position lies strictly beyond it. Positions are not
// clamped.
void MoveParticles(std::vector<Particle>& particles, double dt, float worldWidth, float worldHeight);
