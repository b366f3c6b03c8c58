// The visits of one outer particle to its candidates as a batch: what each pair does depends on
// positions, ages and kinds, which no visit changes, and on velocities, which each visit changes.
// So the batch first classifies every pair and works out its velocity changes (vectorised, two
// pairs or two components at a time), and only then applies them pair by pair in visiting order.
// The arithmetic is the per-pair rules' own (same operations, types and order, no fused or
// reassociated steps), so the results match InteractPair bit for bit.
#pragma once

#include "sim/pair_interaction.h"
#include "sim/particle.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class COuterPairBatch {
public:
    // Lists shorter than this are visited pair by pair with InteractPair.
    static constexpr uint32_t kBatchFrom = 16;

    // Makes room for this many candidates; the candidate buffers below hold at least that many.
    void Reserve(std::size_t candidates);

    // The caller lists the candidates here in visiting order: each one's slot, where its particle
    // is kept during the pass, and its offset from A (candidate position minus A's position, as
    // floats). Dead slots may be listed; they are skipped.
    uint32_t* CandidateSlots() { return m_candidateSlot.data(); }
    Particle** CandidateParticles() { return m_candidateParticle.data(); }
    float* CandidateDx() { return m_candidateDx.data(); }
    float* CandidateDy() { return m_candidateDy.data(); }

    // Visits the outer particle with the first candidateCount candidates. Returns the first fusion
    // or burst, with its inner slot, which ends the visit; on a fusion A has taken B's kind bits.
    // dt must keep 25 * dt finite (see CCulledPairPass::Run).
    PairEffect Visit(Particle& a, uint32_t candidateCount, const uint8_t* dead, double dt, uint32_t& inner);

private:
    // An x, y pair of doubles (an offset or a velocity change), aligned for two-lane loads.
    struct alignas(16) Offset {
        double dx;
        double dy;
    };

    PairEffect VisitOneByOne(Particle& a, uint32_t candidateCount, const uint8_t* dead, double dt,
                             uint32_t& inner) const;
    void ComputeDistances(uint32_t candidateCount);
    uint32_t Classify(const Particle& a, uint32_t candidateCount, const uint8_t* dead, uint32_t& endCandidate);
    void ComputeShoves(uint32_t itemCount, double dt);
    void ComputeSwirlsAndDrags(double dt);
    void Apply(Particle& a, uint32_t itemCount) const;

    // Candidates, padded for the four-wide distance stage.
    std::vector<uint32_t> m_candidateSlot;
    std::vector<Particle*> m_candidateParticle;
    std::vector<float> m_candidateDx;
    std::vector<float> m_candidateDy;
    std::vector<float> m_candidateDist;

    // Items: the pairs that change velocities (repulsions, and attractions with swirl and drag), in
    // visiting order, padded for the two-wide stages.
    std::vector<Particle*> m_itemParticle;
    std::vector<Offset> m_itemOffset;      // dx, dy as doubles
    std::vector<double> m_itemL;           // the floored distance
    std::vector<double> m_itemRootOf;      // L for an attraction, L - 16 for a repulsion
    std::vector<double> m_itemAgeWeight;   // repulsion: (ta + tb) * (-25)
    std::vector<double> m_itemBoost;       // repulsion: 10 when L < 32, else 1
    std::vector<uint64_t> m_itemAttracts;  // all bits set for an attraction
    std::vector<uint8_t> m_itemSwirls;     // attraction: the raw distance is above 12
    std::vector<uint32_t> m_attractionItems; // the items that attract, ascending
    uint32_t m_attractionCount = 0;

    // Velocity changes: A gets +shove, B -shove; an attraction then adds the swirls and drags.
    std::vector<Offset> m_shove;
    std::vector<Offset> m_swirlA;
    std::vector<Offset> m_swirlB;
    std::vector<double> m_dragFactor; // f * dt
};
