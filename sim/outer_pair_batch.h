// The visits of one outer particle to its candidates as a batch: what each pair does depends on
// positions, ages and kinds, which no visit changes, and on velocities, which each visit changes.
// So the batch first classifies every pair and works out its velocity changes (vectorised, two
// pairs or two components at a time), and only then applies them pair by pair in visiting order.
// A long list is visited in chunks of at most kCapacity candidates, one after another, so the
// batch's buffers have a fixed size whatever the population.
// The arithmetic is the per-pair rules' own (same operations, types and order, no fused or
// reassociated steps), so the results match InteractPair bit for bit.
#pragma once

#include "sim/candidate_scan.h"
#include "sim/pair_interaction.h"
#include "sim/pair_partners.h"
#include "sim/particle.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class COuterPairBatch {
public:
    // Lists shorter than this are visited pair by pair with InteractPairInLanes.
    static constexpr uint32_t kBatchFrom = 16;

    // The most candidates one visit takes.
    static constexpr uint32_t kCapacity = 256;

    COuterPairBatch();

    // The caller lists up to kCapacity candidates here in visiting order (a candidate scan's
    // output): each one's home (its index in the particle copy the pass works on), its offset from A
    // (candidate position minus A's position, as floats) and its squared distance. Candidates the
    // partners do not meet may be listed; they are skipped.
    const InRangeHits& Candidates() const { return m_candidates; }

    // Visits the outer particle with the first candidateCount candidates, which lie in particles,
    // as partners (see pair_partners.h) has them met and keeps their velocities. Returns the
    // first fusion or burst, with the inner particle's home, which ends the visit; on a fusion A
    // has taken B's kind bits. dt must keep 25 * dt finite (see CCulledPairPass::Run).
    template <typename Partners>
    PairEffect Visit(const Particle* particles, Particle& a, uint32_t candidateCount, Partners partners, double dt,
                     uint32_t& innerHome);

    // Bytes the buffers hold.
    std::size_t ReservedBytes() const;

    // An x, y pair of doubles (an offset or a velocity change), aligned for two-lane loads.
    struct alignas(16) Offset {
        double xy[2];
    };

private:
    template <typename Partners>
    PairEffect VisitOneByOne(const Particle* particles, Particle& a, uint32_t candidateCount, Partners partners,
                             double dt, uint32_t& innerHome);
    void ComputeDistances(uint32_t candidateCount);
    template <typename Partners>
    uint32_t Classify(const Particle* particles, const Particle& a, uint32_t candidateCount, Partners partners,
                      uint32_t& endCandidate);
    void ComputeShoves(uint32_t itemCount, double dt);
    void ComputeSwirlsAndDrags(double dt);
    void Apply(Particle& a, uint32_t itemCount) const;

    // Candidates, with room for a scan's last step and padded for the four-wide distance stage.
    std::vector<float> m_candidateDx;
    std::vector<float> m_candidateDy;
    std::vector<float> m_candidateDistanceSquared;
    std::vector<uint32_t> m_candidateHome;
    InRangeHits m_candidates;
    std::vector<float> m_candidateDist;

    // Items: the pairs that change velocities (repulsions, and attractions with swirl and drag), in
    // visiting order, padded for the two-wide stages.
    std::vector<float*> m_itemVelocity;     // where B's velocity (vx, vy) is kept
    std::vector<Offset> m_itemOffset;      // dx, dy as doubles
    std::vector<double> m_itemDist;        // the distance
    std::vector<double> m_itemAgeSum;      // repulsion: ta + tb
    std::vector<double> m_itemL;           // the floored distance (worked out with the shoves)
    std::vector<uint64_t> m_itemAttracts;  // all bits set for an attraction
    std::vector<uint32_t> m_attractionItems; // the items that attract, ascending
    uint32_t m_attractionCount = 0;

    // Velocity changes: A gets +shove, B -shove; an attraction then adds the swirls and drags.
    std::vector<Offset> m_shove;
    std::vector<Offset> m_swirlA;
    std::vector<Offset> m_swirlB;
    std::vector<double> m_dragFactor; // f * dt

    // Where the changes to a partner go that the visit must not make (see StripPartners).
    float m_sinkVelocity[2] = {};
};
