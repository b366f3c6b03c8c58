#include "sim/outer_pair_batch.h"

#include "sim/pair_interaction_lanes.h"
#include "sim/vector_lanes.h"

#include <algorithm>
#include <cstring>

namespace {

// A velocity as two doubles (vx, vy), exactly the floats it holds.
Double2 LoadVelocity(const Particle& particle)
{
    return FromFloats(particle.vx, particle.vy);
}

void StoreVelocity(Particle& particle, Double2 velocity)
{
    ToFloats(velocity, particle.vx, particle.vy);
}

Double2 LoadVelocity(const float* velocity)
{
    return FromFloats(velocity[0], velocity[1]);
}

void StoreVelocity(float* velocity, Double2 value)
{
    ToFloats(value, velocity[0], velocity[1]);
}

Double2 LoadOffset(const COuterPairBatch::Offset& offset)
{
    return LoadAligned(offset.xy);
}

void StoreOffset(COuterPairBatch::Offset& offset, Double2 value)
{
    StoreAligned(offset.xy, value);
}


constexpr uint32_t kDistanceLanes = 4;
constexpr uint32_t kItemLanes = 2;
constexpr uint32_t kPrefetchAhead = 8;

} // namespace

COuterPairBatch::COuterPairBatch()
{
    // The distance stage reads four candidates at a time, and the item stages two items.
    const std::size_t candidates = kCapacity + kDistanceLanes;
    m_candidateDx.resize(candidates);
    m_candidateDy.resize(candidates);
    m_candidateDistanceSquared.resize(candidates);
    m_candidateHome.resize(candidates);
    m_candidateDist.resize(candidates);
    m_candidates = InRangeHits{m_candidateDx.data(), m_candidateDy.data(), m_candidateDistanceSquared.data(),
                               m_candidateHome.data()};
    const std::size_t items = kCapacity + kItemLanes;
    m_itemVelocity.resize(items);
    m_itemOffset.resize(items);
    m_itemDist.resize(items);
    m_itemAgeSum.resize(items);
    m_itemL.resize(items);
    m_itemAttracts.resize(items);
    m_attractionItems.resize(items);
    m_shove.resize(items);
    m_swirlA.resize(items);
    m_swirlB.resize(items);
    m_dragFactor.resize(items);
}

std::size_t COuterPairBatch::ReservedBytes() const
{
    const auto bytes = [](const auto& buffer) { return buffer.capacity() * sizeof(buffer[0]); };
    return bytes(m_candidateDx) + bytes(m_candidateDy) + bytes(m_candidateDistanceSquared) + bytes(m_candidateHome) +
           bytes(m_candidateDist) + bytes(m_itemVelocity) + bytes(m_itemOffset) + bytes(m_itemDist) +
           bytes(m_itemAgeSum) + bytes(m_itemL) + bytes(m_itemAttracts) + bytes(m_attractionItems) + bytes(m_shove) + bytes(m_swirlA) + bytes(m_swirlB) +
           bytes(m_dragFactor);
}

template <typename Partners>
PairEffect COuterPairBatch::Visit(const Particle* particles, Particle& a, uint32_t candidateCount, Partners partners,
                                  double dt, uint32_t& innerHome)
{
    if (candidateCount < kBatchFrom)
        return VisitOneByOne(particles, a, candidateCount, partners, dt, innerHome);
    ComputeDistances(candidateCount);
    uint32_t endCandidate = candidateCount;
    const uint32_t itemCount = Classify(particles, a, candidateCount, partners, endCandidate);
    ComputeShoves(itemCount, dt);
    ComputeSwirlsAndDrags(dt);
    Apply(a, itemCount);
    if (endCandidate == candidateCount)
        return PairEffect::None;
    innerHome = m_candidateHome[endCandidate];
    return TouchPair(a.kind, particles[innerHome].kind);
}

// A short list costs more to stage than it saves: each pair by the rules themselves.
template <typename Partners>
PairEffect COuterPairBatch::VisitOneByOne(const Particle* particles, Particle& a, uint32_t candidateCount,
                                          Partners partners, double dt, uint32_t& innerHome)
{
    for (uint32_t c = 0; c < candidateCount; ++c) {
        const uint32_t home = m_candidateHome[c];
        if (!partners.Meets(home))
            continue;
        float* const velocity = partners.VelocityOf(home, m_sinkVelocity);
        Particle b = particles[home];
        b.vx = velocity[0];
        b.vy = velocity[1];
        const PairEffect effect = InteractPairInLanes(a, b, dt);
        velocity[0] = b.vx;
        velocity[1] = b.vy;
        if (effect != PairEffect::None) {
            innerHome = home;
            return effect;
        }
    }
    return PairEffect::None;
}

// dist = sqrtf(dx * dx + dy * dy) for four candidates at a time; the lanes past the end hold zeros.
void COuterPairBatch::ComputeDistances(uint32_t candidateCount)
{
    for (uint32_t lane = 0; lane < kDistanceLanes; ++lane)
        m_candidateDistanceSquared[candidateCount + lane] = 0.0f;
    for (uint32_t c = 0; c < candidateCount; c += kDistanceLanes)
        SqrtFloat4(&m_candidateDistanceSquared[c], &m_candidateDist[c]);
}

// Sorts the live candidates into pairs that do nothing (dropped), pairs that change velocities
// (the items) and the first fusion or burst, where the visit ends. Returns the item count.
template <typename Partners>
uint32_t COuterPairBatch::Classify(const Particle* particles, const Particle& a, uint32_t candidateCount,
                                   Partners partners, uint32_t& endCandidate)
{
    const bool aMature = a.age > 2;
    const double ta = a.age < 2 ? a.age : 2.0;
    // Plain pointers: the compiler cannot tell that the stores leave the buffers' own pointers alone.
    const uint32_t* const homes = m_candidateHome.data();
    const float* const dists = m_candidateDist.data();
    const float* const dxs = m_candidateDx.data();
    const float* const dys = m_candidateDy.data();
    float** const itemVelocity = m_itemVelocity.data();
    Offset* const itemOffset = m_itemOffset.data();
    double* const itemDist = m_itemDist.data();
    double* const itemAgeSum = m_itemAgeSum.data();
    uint64_t* const itemAttracts = m_itemAttracts.data();
    uint32_t* const attractionItems = m_attractionItems.data();
    uint32_t itemCount = 0;
    uint32_t attractionCount = 0;
    for (uint32_t c = 0; c < candidateCount; ++c) {
        // The inner particles' ages and kinds are the stage's slowest loads: ask for them early.
        if (c + kPrefetchAhead < candidateCount)
            __builtin_prefetch(particles + homes[c + kPrefetchAhead]);
        const uint32_t home = homes[c];
        if (!partners.Meets(home))
            continue;
        const Particle* const b = particles + home;
        const float dist = dists[c];
        const bool bonds = aMature & (b->age > 2) & AreCompatible(a.kind, b->kind);
        if (bonds && dist < 3) {
            endCandidate = c;
            break;
        }
        // Bonded or not is a mask for the later stages, which pick floors and factors by it in
        // vectors: the two cases mix unpredictably, so no branch here.
        const int choice = bonds;
        const double tb = b->age < 2 ? b->age : 2.0;
        itemVelocity[itemCount] = partners.VelocityOf(home, m_sinkVelocity);
        itemOffset[itemCount] = Offset{{static_cast<double>(dxs[c]), static_cast<double>(dys[c])}};
        itemDist[itemCount] = dist;
        itemAgeSum[itemCount] = ta + tb;
        itemAttracts[itemCount] = -static_cast<uint64_t>(choice);
        attractionItems[attractionCount] = itemCount;
        // Within 40 every pair acts, within 48 the bonded ones.
        const bool acts = (dist <= 40.0f) | (choice & (dist <= 48.0f));
        attractionCount += choice & acts;
        itemCount += acts;
    }
    m_attractionCount = attractionCount;
    return itemCount;
}

// The shove that A gets and B gives back, for every item, two items at a time:
// attraction k * d / sqrt(L); repulsion d * w / L with w = (ta + tb) * (-25) / sqrt(L - 16) * dt,
// ten times that when L < 32. A padding item past the end keeps the last pair's lanes harmless.
void COuterPairBatch::ComputeShoves(uint32_t itemCount, double dt)
{
    if (itemCount % kItemLanes != 0) {
        m_itemOffset[itemCount] = Offset{{0.0, 0.0}};
        m_itemDist[itemCount] = 0.0;
        m_itemAgeSum[itemCount] = 0.0;
        m_itemAttracts[itemCount] = 0;
    }
    const Double2 dtLanes = Broadcast(dt);
    const Double2 kLanes = Broadcast(25 * dt);
    for (uint32_t i = 0; i < itemCount; i += kItemLanes) {
        // The floor is 36 for an attraction and 20 for a repulsion, which takes sqrt of L - 16
        // (an attraction's L - 0.0 is L); L = max(floor, dist) is dist > floor ? dist : floor.
        const uint64_t* attracts = &m_itemAttracts[i];
        const Double2 L = Max(Load(&m_itemDist[i]), Select(attracts, Broadcast(36.0), Broadcast(20.0)));
        Store(&m_itemL[i], L);
        const Double2 root = Sqrt(L - Select(attracts, Broadcast(0.0), Broadcast(16.0)));
        const Double2 ageWeight = Load(&m_itemAgeSum[i]) * Broadcast(-25.0);
        const Double2 w = (ageWeight / root) * dtLanes;
        const Double2 boostedW = SelectWhere(L < Broadcast(32.0), Broadcast(10.0), Broadcast(1.0)) * w;
        const Double2 factor = Select(attracts, kLanes, boostedW);
        const Double2 divisor = Select(attracts, root, L);
        for (uint32_t lane = 0; lane < kItemLanes; ++lane) {
            const Double2 f = lane == 0 ? LowInBoth(factor) : HighInBoth(factor);
            const Double2 q = lane == 0 ? LowInBoth(divisor) : HighInBoth(divisor);
            StoreOffset(m_shove[i + lane], (LoadOffset(m_itemOffset[i + lane]) * f) / q);
        }
    }
}

// For each attraction: the swirl c * k * (dy, dx) / L beyond 12 (A gets +sx, -sy and B -sx, +sy;
// -0.0 leaves a velocity as it is where there is none), and the drag factor f * dt.
void COuterPairBatch::ComputeSwirlsAndDrags(double dt)
{
    const double k = 25 * dt;
    const Double2 signFlipX = Lanes(-0.0, 0.0);
    const Double2 signFlipY = Lanes(0.0, -0.0);
    const Double2 none = Broadcast(-0.0);
    for (uint32_t n = 0; n < m_attractionCount; ++n) {
        const uint32_t i = m_attractionItems[n];
        const double L = m_itemL[i];
        const bool far = L > 40;
        const Double2 ck = Broadcast((far ? 1.0 : 1.5) * k);
        const Double2 swirl = (ck * Swapped(LoadOffset(m_itemOffset[i]))) / Broadcast(L);
        const bool swirls = m_itemDist[i] > 12;
        StoreOffset(m_swirlA[i], swirls ? swirl ^ signFlipY : none);
        StoreOffset(m_swirlB[i], swirls ? swirl ^ signFlipX : none);
        m_dragFactor[i] = (far ? 0.5 : 0.9) * dt;
    }
}

// The velocity updates in visiting order: A's velocity carries from item to item.
void COuterPairBatch::Apply(Particle& a, uint32_t itemCount) const
{
    Double2 va = LoadVelocity(a);
    for (uint32_t i = 0; i < itemCount; ++i) {
        float* const b = m_itemVelocity[i];
        Double2 vb = LoadVelocity(b);
        const Double2 shove = LoadOffset(m_shove[i]);
        va = RoundToFloats(va + shove);
        vb = RoundToFloats(vb - shove);
        if (m_itemAttracts[i]) {
            va = RoundToFloats(va + LoadOffset(m_swirlA[i]));
            vb = RoundToFloats(vb + LoadOffset(m_swirlB[i]));
            const Double2 f = Broadcast(m_dragFactor[i]);
            va = RoundToFloats(va - f * va);
            vb = RoundToFloats(vb - f * vb);
        }
        StoreVelocity(b, vb);
    }
    StoreVelocity(a, va);
}

template PairEffect COuterPairBatch::Visit(const Particle*, Particle&, uint32_t, LivePartners, double, uint32_t&);
template PairEffect COuterPairBatch::Visit(const Particle*, Particle&, uint32_t, OwnStripPartners, double, uint32_t&);
template PairEffect COuterPairBatch::Visit(const Particle*, Particle&, uint32_t, StripPartners, double, uint32_t&);
