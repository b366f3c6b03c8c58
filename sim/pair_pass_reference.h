// The pair pass as the plain double loop over all pairs: the definition the culled pass must match
// bit for bit. Used by the tests and the benchmarks, and by the step for small populations.
#pragma once

#include "sim/particle.h"

#include <vector>

// Outer index i from the last down to 1, inner j from i - 1 down to 0. A fusion removes B; a burst
// removes A, then B, and appends six particles. Either ends the inner loop, and the outer loop goes
// on with i - 1 on the array as it then stands.
void PairPassReference(std::vector<Particle>& particles, double dt);
