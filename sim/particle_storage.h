// Growth of the population array.
#pragma once

#include "sim/particle.h"

#include <cstddef>
#include <vector>

// Makes room for `extra` more particles before anything is changed, growing the capacity at least
// geometrically so repeated small appends stay amortised. Throws std::bad_alloc when the storage
// cannot be had, so a failing growth happens before any partial work.
void ReserveForAppends(std::vector<Particle>& particles, std::size_t extra);
