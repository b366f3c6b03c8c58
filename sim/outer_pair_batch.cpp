#include "sim/outer_pair_batch.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstring>

namespace {

template <typename T>
void EnsureSize(std::vector<T>& buffer, std::size_t size)
{
    if (buffer.size() < size)
        buffer.resize(size);
}

// A velocity as two doubles (vx, vy), exactly the floats it holds.
__m128d LoadVelocity(const Particle& particle)
{
    return _mm_cvtps_pd(_mm_setr_ps(particle.vx, particle.vy, 0.0f, 0.0f));
}

void StoreVelocity(Particle& particle, __m128d velocity)
{
    const __m128 rounded = _mm_cvtpd_ps(velocity);
    particle.vx = _mm_cvtss_f32(rounded);
    particle.vy = _mm_cvtss_f32(_mm_shuffle_ps(rounded, rounded, 1));
}

// Each component stored as a float and read back, as after every velocity update.
__m128d RoundToFloats(__m128d velocity)
{
    return _mm_cvtps_pd(_mm_cvtpd_ps(velocity));
}

__m128d Select(__m128d mask, __m128d ifSet, __m128d ifClear)
{
    return _mm_or_pd(_mm_and_pd(mask, ifSet), _mm_andnot_pd(mask, ifClear));
}

__m128d LoadOffset(const void* offset)
{
    return _mm_load_pd(static_cast<const double*>(offset));
}

// Per pair kind, other (0) or bonded (1): the distance floor, what sqrt is taken of (L - offset;
// L - 0.0 is L) and the range of effect.
constexpr double kFloor[2] = {20.0, 36.0};
constexpr double kRootOffset[2] = {16.0, 0.0};
constexpr float kRange[2] = {40.0f, 48.0f};

constexpr uint32_t kDistanceLanes = 4;
constexpr uint32_t kItemLanes = 2;

} // namespace

void COuterPairBatch::Reserve(std::size_t candidates)
{
    const std::size_t padded = candidates + kDistanceLanes;
    EnsureSize(m_candidateSlot, padded);
    EnsureSize(m_candidateParticle, padded);
    EnsureSize(m_candidateDx, padded);
    EnsureSize(m_candidateDy, padded);
    EnsureSize(m_candidateDist, padded);
    EnsureSize(m_itemParticle, padded);
    EnsureSize(m_itemOffset, padded);
    EnsureSize(m_itemL, padded);
    EnsureSize(m_itemRootOf, padded);
    EnsureSize(m_itemAgeWeight, padded);
    EnsureSize(m_itemBoost, padded);
    EnsureSize(m_itemAttracts, padded);
    EnsureSize(m_itemSwirls, padded);
    EnsureSize(m_attractionItems, padded);
    EnsureSize(m_shove, padded);
    EnsureSize(m_swirlA, padded);
    EnsureSize(m_swirlB, padded);
    EnsureSize(m_dragFactor, padded);
}

PairEffect COuterPairBatch::Visit(Particle& a, uint32_t candidateCount, const uint8_t* dead, double dt,
                                  uint32_t& inner)
{
    if (candidateCount < kBatchFrom)
        return VisitOneByOne(a, candidateCount, dead, dt, inner);
    ComputeDistances(candidateCount);
    uint32_t endCandidate = candidateCount;
    const uint32_t itemCount = Classify(a, candidateCount, dead, endCandidate);
    ComputeShoves(itemCount, dt);
    ComputeSwirlsAndDrags(dt);
    Apply(a, itemCount);
    if (endCandidate == candidateCount)
        return PairEffect::None;
    inner = m_candidateSlot[endCandidate];
    const Particle& b = *m_candidateParticle[endCandidate];
    if (a.kind + b.kind == 2 * White)
        return PairEffect::Burst;
    a.kind |= b.kind;
    return PairEffect::Fuse;
}

// A short list costs more to stage than it saves: each pair by the rules themselves.
PairEffect COuterPairBatch::VisitOneByOne(Particle& a, uint32_t candidateCount, const uint8_t* dead, double dt,
                                          uint32_t& inner) const
{
    for (uint32_t c = 0; c < candidateCount; ++c) {
        if (dead[m_candidateSlot[c]])
            continue;
        const PairEffect effect = InteractPair(a, *m_candidateParticle[c], dt);
        if (effect != PairEffect::None) {
            inner = m_candidateSlot[c];
            return effect;
        }
    }
    return PairEffect::None;
}

// dist = sqrtf(dx * dx + dy * dy) for four candidates at a time; the lanes past the end hold zeros.
void COuterPairBatch::ComputeDistances(uint32_t candidateCount)
{
    for (uint32_t lane = 0; lane < kDistanceLanes; ++lane) {
        m_candidateDx[candidateCount + lane] = 0.0f;
        m_candidateDy[candidateCount + lane] = 0.0f;
    }
    for (uint32_t c = 0; c < candidateCount; c += kDistanceLanes) {
        const __m128 dx = _mm_loadu_ps(&m_candidateDx[c]);
        const __m128 dy = _mm_loadu_ps(&m_candidateDy[c]);
        _mm_storeu_ps(&m_candidateDist[c], _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy))));
    }
}

// Sorts the live candidates into pairs that do nothing (dropped), pairs that change velocities
// (the items) and the first fusion or burst, where the visit ends. Returns the item count.
uint32_t COuterPairBatch::Classify(const Particle& a, uint32_t candidateCount, const uint8_t* dead,
                                   uint32_t& endCandidate)
{
    const bool aMature = a.age > 2;
    const double ta = a.age < 2 ? a.age : 2.0;
    // Plain pointers: the compiler cannot tell that the stores leave the buffers' own pointers alone.
    const uint32_t* const slots = m_candidateSlot.data();
    Particle* const* const candidates = m_candidateParticle.data();
    const float* const dists = m_candidateDist.data();
    const float* const dxs = m_candidateDx.data();
    const float* const dys = m_candidateDy.data();
    Particle** const itemParticle = m_itemParticle.data();
    Offset* const itemOffset = m_itemOffset.data();
    double* const itemL = m_itemL.data();
    double* const itemRootOf = m_itemRootOf.data();
    double* const itemAgeWeight = m_itemAgeWeight.data();
    double* const itemBoost = m_itemBoost.data();
    uint64_t* const itemAttracts = m_itemAttracts.data();
    uint8_t* const itemSwirls = m_itemSwirls.data();
    uint32_t* const attractionItems = m_attractionItems.data();
    uint32_t itemCount = 0;
    uint32_t attractionCount = 0;
    for (uint32_t c = 0; c < candidateCount; ++c) {
        if (dead[slots[c]])
            continue;
        Particle* const b = candidates[c];
        const float dist = dists[c];
        const bool bonds = aMature & (b->age > 2) & AreCompatible(a.kind, b->kind);
        if (bonds && dist < 3) {
            endCandidate = c;
            break;
        }
        // The bonded and the other case chosen by table and max, not by branches, as the two mix
        // unpredictably: L = max(floor, dist), as dist < floor ? floor : dist.
        const int choice = bonds;
        const double L = std::max(kFloor[choice], static_cast<double>(dist));
        const double tb = b->age < 2 ? b->age : 2.0;
        itemParticle[itemCount] = b;
        itemOffset[itemCount] = Offset{static_cast<double>(dxs[c]), static_cast<double>(dys[c])};
        itemL[itemCount] = L;
        itemRootOf[itemCount] = L - kRootOffset[choice];
        itemAgeWeight[itemCount] = (ta + tb) * (-25);
        itemBoost[itemCount] = L < 32 ? 10.0 : 1.0;
        itemAttracts[itemCount] = -static_cast<uint64_t>(choice);
        itemSwirls[itemCount] = dist > 12;
        attractionItems[attractionCount] = itemCount;
        const bool acts = dist <= kRange[choice];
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
        m_itemOffset[itemCount] = Offset{0.0, 0.0};
        m_itemL[itemCount] = 1.0;
        m_itemRootOf[itemCount] = 1.0;
        m_itemAgeWeight[itemCount] = 0.0;
        m_itemBoost[itemCount] = 1.0;
        m_itemAttracts[itemCount] = 0;
    }
    const __m128d dtLanes = _mm_set1_pd(dt);
    const __m128d kLanes = _mm_set1_pd(25 * dt);
    for (uint32_t i = 0; i < itemCount; i += kItemLanes) {
        const __m128d root = _mm_sqrt_pd(_mm_loadu_pd(&m_itemRootOf[i]));
        const __m128d w = _mm_mul_pd(_mm_div_pd(_mm_loadu_pd(&m_itemAgeWeight[i]), root), dtLanes);
        const __m128d boostedW = _mm_mul_pd(_mm_loadu_pd(&m_itemBoost[i]), w);
        __m128d attracts;
        std::memcpy(&attracts, &m_itemAttracts[i], sizeof(attracts));
        const __m128d factor = Select(attracts, kLanes, boostedW);
        const __m128d divisor = Select(attracts, root, _mm_loadu_pd(&m_itemL[i]));
        for (uint32_t lane = 0; lane < kItemLanes; ++lane) {
            const __m128d f = lane == 0 ? _mm_unpacklo_pd(factor, factor) : _mm_unpackhi_pd(factor, factor);
            const __m128d q = lane == 0 ? _mm_unpacklo_pd(divisor, divisor) : _mm_unpackhi_pd(divisor, divisor);
            const __m128d shove = _mm_div_pd(_mm_mul_pd(LoadOffset(&m_itemOffset[i + lane]), f), q);
            _mm_store_pd(&m_shove[i + lane].dx, shove);
        }
    }
}

// For each attraction: the swirl c * k * (dy, dx) / L beyond 12 (A gets +sx, -sy and B -sx, +sy;
// -0.0 leaves a velocity as it is where there is none), and the drag factor f * dt.
void COuterPairBatch::ComputeSwirlsAndDrags(double dt)
{
    const double k = 25 * dt;
    const __m128d signFlipX = _mm_set_pd(0.0, -0.0);
    const __m128d signFlipY = _mm_set_pd(-0.0, 0.0);
    const __m128d none = _mm_set1_pd(-0.0);
    for (uint32_t n = 0; n < m_attractionCount; ++n) {
        const uint32_t i = m_attractionItems[n];
        const double L = m_itemL[i];
        const bool far = L > 40;
        const __m128d ck = _mm_set1_pd((far ? 1.0 : 1.5) * k);
        const __m128d offset = LoadOffset(&m_itemOffset[i]);
        const __m128d swapped = _mm_shuffle_pd(offset, offset, 1);
        const __m128d swirl = _mm_div_pd(_mm_mul_pd(ck, swapped), _mm_set1_pd(L));
        const bool swirls = m_itemSwirls[i] != 0;
        _mm_store_pd(&m_swirlA[i].dx, swirls ? _mm_xor_pd(swirl, signFlipY) : none);
        _mm_store_pd(&m_swirlB[i].dx, swirls ? _mm_xor_pd(swirl, signFlipX) : none);
        m_dragFactor[i] = (far ? 0.5 : 0.9) * dt;
    }
}

// The velocity updates in visiting order: A's velocity carries from item to item.
void COuterPairBatch::Apply(Particle& a, uint32_t itemCount) const
{
    __m128d va = LoadVelocity(a);
    for (uint32_t i = 0; i < itemCount; ++i) {
        Particle& b = *m_itemParticle[i];
        __m128d vb = LoadVelocity(b);
        const __m128d shove = LoadOffset(&m_shove[i]);
        va = RoundToFloats(_mm_add_pd(va, shove));
        vb = RoundToFloats(_mm_sub_pd(vb, shove));
        if (m_itemAttracts[i]) {
            va = RoundToFloats(_mm_add_pd(va, LoadOffset(&m_swirlA[i])));
            vb = RoundToFloats(_mm_add_pd(vb, LoadOffset(&m_swirlB[i])));
            const __m128d f = _mm_set1_pd(m_dragFactor[i]);
            va = RoundToFloats(_mm_sub_pd(va, _mm_mul_pd(f, va)));
            vb = RoundToFloats(_mm_sub_pd(vb, _mm_mul_pd(f, vb)));
        }
        StoreVelocity(b, vb);
    }
    StoreVelocity(a, va);
}
