// What one visit of the pair pass does to a pair: A is the outer particle, B the inner one.
#pragma once

#include "sim/particle.h"

#include <cmath>
#include <vector>

// Distances are compared as squares against this: for a float d2 >= 0, d2 <= 2304.0f exactly when
// sqrtf(d2) <= 48.0f (the next float above 2304 has a root that rounds above 48). No pair farther
// apart than 48 changes anything: attraction reaches 48, repulsion 40.
constexpr float kInteractionRangeSquared = 2304.0f;

enum class PairEffect {
    None,  // velocities may have changed; the array is as it was
    Fuse,  // A has taken B's bits; the caller removes B
    Burst, // two mature White particles touch; the caller removes both and appends six new ones
};

// The midpoint and mean velocity of a bursting pair, from which its six new particles are made.
struct BurstSeed {
    float x;
    float y;
    float vx;
    float vy;
};

inline bool AreMature(const Particle& a, const Particle& b)
{
    return a.age > 2 && b.age > 2;
}

// Kinds bond when they share no bit and do not make Magenta, or when both are White. Written with
// & and | rather than && and ||, so the batched pair visits can classify without branches.
inline bool AreCompatible(int32_t kindA, int32_t kindB)
{
    const int32_t sum = kindA + kindB;
    return ((sum == (kindA | kindB)) & ((kindA | kindB) != Magenta)) | (sum == 2 * White);
}

// A mature compatible pair closer than 3: two White particles burst, any other pair fuses, the
// outer particle (A) taking the inner one's bits. Every pair pass decides this here.
inline PairEffect TouchPair(int32_t& outerKind, int32_t innerKind)
{
    if (outerKind + innerKind == 2 * White)
        return PairEffect::Burst;
    outerKind |= innerKind;
    return PairEffect::Fuse;
}

// Stores v + delta, formed in double, back as a float.
inline void AddTo(float& v, double delta)
{
    v = static_cast<float>(v + delta);
}

inline void SubtractFrom(float& v, double delta)
{
    v = static_cast<float>(v - delta);
}

inline void Drag(float& v, double f, double dt)
{
    v = static_cast<float>(v - f * dt * v);
}

// Attraction, swirl and drag of a mature compatible pair 3 to 48 apart.
inline void AttractPair(Particle& a, Particle& b, float dx, float dy, float dist, double dt)
{
    const double L = dist < 36 ? 36.0 : static_cast<double>(dist);
    const double k = 25 * dt;
    const double rootL = std::sqrt(L);
    const double ax = k * dx / rootL;
    const double ay = k * dy / rootL;
    AddTo(a.vx, ax);
    AddTo(a.vy, ay);
    SubtractFrom(b.vx, ax);
    SubtractFrom(b.vy, ay);
    if (dist > 12) {
        const double c = L > 40 ? 1.0 : 1.5;
        const double sx = c * k * dy / L;
        const double sy = c * k * dx / L;
        AddTo(a.vx, sx);
        SubtractFrom(a.vy, sy);
        SubtractFrom(b.vx, sx);
        AddTo(b.vy, sy);
    }
    const double f = L > 40 ? 0.5 : 0.9;
    Drag(a.vx, f, dt);
    Drag(a.vy, f, dt);
    Drag(b.vx, f, dt);
    Drag(b.vy, f, dt);
}

// The length a repulsion divides by and its weight: each side's share grows with its age up to 2.
struct Repulsion {
    double L;
    double w;
};

inline Repulsion RepulsionOf(const Particle& a, const Particle& b, float dist, double dt)
{
    const double L = dist < 20 ? 20.0 : static_cast<double>(dist);
    const double ta = a.age < 2 ? a.age : 2.0;
    const double tb = b.age < 2 ? b.age : 2.0;
    double w = (ta + tb) * (-25) / std::sqrt(L - 16) * dt;
    if (L < 32)
        w = 10 * w;
    return Repulsion{L, w};
}

// The push apart of any other pair within 40.
inline void RepelPair(Particle& a, Particle& b, float dx, float dy, float dist, double dt)
{
    const auto [L, w] = RepulsionOf(a, b, dist, dt);
    const double px = dx * w / L;
    const double py = dy * w / L;
    AddTo(a.vx, px);
    AddTo(a.vy, py);
    SubtractFrom(b.vx, px);
    SubtractFrom(b.vy, py);
}

using PairForce = void (*)(Particle& a, Particle& b, float dx, float dy, float dist, double dt);

// One visit of the pair (A, B) with the given attraction and repulsion: changes velocities, and on a
// fusion gives A the union of the kinds. The array changes of a fusion or burst are left to the
// caller, which knows the indices.
template <PairForce Attract, PairForce Repel>
inline PairEffect VisitPair(Particle& a, Particle& b, double dt)
{
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float dist = std::sqrt(dx * dx + dy * dy);
    if (AreMature(a, b) && AreCompatible(a.kind, b.kind)) {
        if (dist < 3)
            return TouchPair(a.kind, b.kind);
        if (dist <= 48)
            Attract(a, b, dx, dy, dist, dt);
    } else if (dist <= 40) {
        Repel(a, b, dx, dy, dist, dt);
    }
    return PairEffect::None;
}

inline PairEffect InteractPair(Particle& a, Particle& b, double dt)
{
    return VisitPair<AttractPair, RepelPair>(a, b, dt);
}

inline BurstSeed BurstSeedOf(const Particle& a, const Particle& b)
{
    return BurstSeed{static_cast<float>((a.x + b.x) * 0.5), static_cast<float>((a.y + b.y) * 0.5),
                     static_cast<float>((a.vx + b.vx) * 0.5), static_cast<float>((a.vy + b.vy) * 0.5)};
}

constexpr int kBurstParticleCount = 6;

// Appends the six particles of a burst: Red, Green, Blue, Red, Green, Blue, each within -4 .. +3.992
// of the midpoint (two rand() draws, x first), with the mean velocity and age 0.1. The storage is
// reserved before the first draw, so a failing growth leaves the array and the draws untouched.
void AppendBurstParticles(std::vector<Particle>& particles, const BurstSeed& seed);
