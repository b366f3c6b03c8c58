// The pair pass spread over several threads, with the same results as the plain double loop
// (PairPassReference) bit for bit, fusions and bursts included.
#pragma once

#include "sim/culled_pair_pass.h"
#include "sim/particle.h"
#include "sim/worker_pool.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// A visit changes the outer particle's velocity from its own velocity and the pair's positions,
// ages and kinds, and the inner particle's velocity likewise from its own: no velocity ever flows
// from one particle to another, except into the particles a burst makes. So each particle's final
// velocity is a fold over its own visits in the loop's order, independent of every other fold.
//
// The pass therefore works in three stages:
//  1. In parallel, per cell of a grid (as in the culled pass, cells at least 50 wide): the list of
//     the cell's 3 x 3 block in ascending slot order, and every mature pair closer than 3, the only
//     pairs that can fuse or burst.
//  2. Serially, the schedule: the loop's outer visits with the culled pass's slot arithmetic, each
//     visit's outer kind and the fusion or burst that ends it, found among the close pairs alone
//     (whether a pair fuses or bursts depends on positions, ages and kinds, never on velocities).
//  3. In parallel, per particle: its visits in loop order, from its in-range neighbours and the
//     schedule, folded with InteractPair itself, so the arithmetic is the plain loop's own. A
//     particle's updates as an inner partner come in the order of the outer visits that reach it,
//     then its own visits, each over the live particles below it in descending order.
// Then, serially and in loop order, the fused kinds, the bursts (their seeds from the folded
// velocities at the moment of the burst, their random draws in the loop's order) and the removals.
//
// A burst that takes the last live particles makes its new particles outer ones; that frame goes
// to the culled pass, decided before anything has changed. So do populations below two and time
// steps the culled pass sends to the plain loop.
//
// The buffers live in the object and are reused; the threads are made once.
class CParallelPairPass {
public:
    // threadCount counts the calling thread too.
    explicit CParallelPairPass(unsigned threadCount);

    unsigned ThreadCount() const { return m_pool.ThreadCount(); }

    void Run(std::vector<Particle>& particles, double dt, float worldWidth, float worldHeight);

private:
    struct Candidate {
        float x;
        float y;
        uint32_t slot;
        uint32_t home; // index in the cell-ordered copy
    };

    // One outer visit of the schedule.
    struct Visit {
        uint32_t outer;
        uint32_t event;       // inner slot of the fusion or burst that ends the visit, or kNone
        int32_t outerKind;    // the outer particle's kind during the visit
        uint32_t nextOfOuter; // the outer slot's next visit, or kNone
        bool bursts;
    };

    struct ClosePair {
        uint32_t outer;
        uint32_t inner;
    };

    // A visit that changes the folded particle: the partner, its kind and who is outer.
    struct Update {
        uint64_t order; // visit, then descending inner slot
        uint32_t partnerHome;
        int32_t outerKind;
        bool foldedIsOuter;
    };

    struct Below {
        uint32_t slot;
        uint32_t home;
    };

    // Per thread, kept between frames.
    struct alignas(64) Scratch {
        std::vector<Candidate> mergeA;
        std::vector<Candidate> mergeB;
        std::vector<ClosePair> closePairs;
        std::vector<Update> updates;
        std::vector<Below> below;
    };

    static constexpr uint32_t kNone = 0xffffffffu;

    void BuildGrid(const std::vector<Particle>& particles, float worldWidth, float worldHeight);
    uint32_t CellOf(float x, float y) const;
    template <typename CellWork>
    void ForEachOccupiedCell(CellWork& work);
    void BuildBlock(uint32_t cell, Scratch& scratch);
    void FindClosePairs(uint32_t cell, Scratch& scratch) const;
    void IndexClosePairs();
    bool BuildSchedule(const std::vector<Particle>& particles);
    uint32_t FindEvent(uint32_t outer) const;
    void FoldCell(uint32_t cell, double dt, Scratch& scratch);
    void FoldParticle(uint32_t home, const Candidate* first, const Candidate* last, double dt,
                      Scratch& scratch);
    bool ListUpdates(uint32_t slot, const Candidate* first, const Candidate* last, float x, float y,
                     Scratch& scratch) const;
    void WriteBackVelocities(std::vector<Particle>& particles) const;
    void ApplyEvents(std::vector<Particle>& particles);

    CWorkerPool m_pool;
    CCulledPairPass m_serial;
    std::vector<Scratch> m_scratch;

    // The grid, with a ring of empty cells around it.
    double m_inverseCellSize = 0.0;
    uint32_t m_columns = 0;
    uint32_t m_rows = 0;
    int32_t m_neighbourOffsets[9] = {};
    std::vector<uint32_t> m_cellOfSlot;
    std::vector<uint32_t> m_cellBegin;     // per cell: its run in the cell-ordered copy (plus one end)
    std::vector<uint32_t> m_cellFill;      // per cell: where the counting sort puts its next particle
    std::vector<uint32_t> m_blockBegin;    // per cell: its 3 x 3 block's list (plus one end)
    std::vector<uint32_t> m_occupiedCells; // ascending
    std::vector<Particle> m_sorted;        // the particles in cell order, read only while folding
    std::vector<Candidate> m_cellCandidates; // the same order
    std::vector<Candidate> m_blocks;
    std::vector<float> m_foldedVelocity;   // per home: vx, vy
    uint32_t m_maxBlockSize = 0;

    // The close pairs, by outer slot, inner slots descending.
    std::vector<ClosePair> m_closePairs;
    std::vector<uint32_t> m_firstClosePair; // per slot, or kNone

    // The schedule.
    std::vector<Visit> m_visits;
    std::vector<uint32_t> m_firstVisit; // per slot, or kNone
    std::vector<uint32_t> m_lastVisit;
    std::vector<uint32_t> m_death;      // per slot: the visit that removed it, or kNone
    std::vector<uint8_t> m_dead;
    std::vector<int32_t> m_kind;        // per slot, as the schedule changes it
    uint32_t m_burstCount = 0;
};
