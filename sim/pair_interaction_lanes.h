// The rules of one pair visit (see pair_interaction.h) with each x, y pair of operations done side
// by side in two lanes: the same operations, types and order per component, so the same bits, in
// half the divisions and conversions. The plain loop keeps the rules as they read; the passes visit
// pair by pair with this.
#pragma once

#include "sim/pair_interaction.h"
#include "sim/particle.h"
#include "sim/vector_lanes.h"

#include <cmath>

// Attraction, swirl and drag of a mature compatible pair 3 to 48 apart (AttractPair).
inline void AttractPairInLanes(Particle& a, Particle& b, float dx, float dy, float dist, double dt)
{
    const double L = dist < 36 ? 36.0 : static_cast<double>(dist);
    const double k = 25 * dt;
    const Double2 offset = Lanes(dx, dy);
    const Double2 shove = (Broadcast(k) * offset) / Broadcast(std::sqrt(L));
    Double2 va = RoundToFloats(FromFloats(a.vx, a.vy) + shove);
    Double2 vb = RoundToFloats(FromFloats(b.vx, b.vy) - shove);
    if (dist > 12) {
        // A gets +sx, -sy and B -sx, +sy: the sign flips make both additions.
        const Double2 swirl = (Broadcast((L > 40 ? 1.0 : 1.5) * k) * Swapped(offset)) / Broadcast(L);
        va = RoundToFloats(va + (swirl ^ Lanes(0.0, -0.0)));
        vb = RoundToFloats(vb + (swirl ^ Lanes(-0.0, 0.0)));
    }
    const Double2 f = Broadcast((L > 40 ? 0.5 : 0.9) * dt);
    ToFloats(va - f * va, a.vx, a.vy);
    ToFloats(vb - f * vb, b.vx, b.vy);
}

// The push apart of any other pair within 40 (RepelPair).
inline void RepelPairInLanes(Particle& a, Particle& b, float dx, float dy, float dist, double dt)
{
    const auto [L, w] = RepulsionOf(a, b, dist, dt);
    const Double2 shove = (Lanes(dx, dy) * Broadcast(w)) / Broadcast(L);
    ToFloats(FromFloats(a.vx, a.vy) + shove, a.vx, a.vy);
    ToFloats(FromFloats(b.vx, b.vy) - shove, b.vx, b.vy);
}

// InteractPair, in lanes.
inline PairEffect InteractPairInLanes(Particle& a, Particle& b, double dt)
{
    return VisitPair<AttractPairInLanes, RepelPairInLanes>(a, b, dt);
}
