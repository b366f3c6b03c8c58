// The pair pass spread over several threads, with the same results as the plain double loop
// (PairPassReference) bit for bit, fusions and bursts included.
#pragma once

#include "sim/candidate_scan.h"
#include "sim/cell_grid.h"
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
//  3. In parallel, per particle: its visits in loop order, from its in-range neighbours (found
//     with the culled pass's candidate scan) and the schedule, less those that change nothing;
//     their velocity terms worked out first (with AttractPair's and RepelPair's own operations,
//     two visits at a time), then added in order, a few particles side by side. A
//     particle meets the outer visits that reach it as an inner partner first, then makes its own
//     visits, each over the live particles below it in descending order. Kinds change only on a
//     particle's own visits, after every visit that meets it as an inner one, so an inner partner
//     always has its kind from the start of the pass.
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

    // The candidate scan to use, one of AvailableCandidateScanPaths() (the last one unless told).
    void UseCandidateScan(CandidateScanPath path);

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

    // A visit that may change the folded particle: the partner (an index into the hits), its
    // outer particle's kind and which side the folded particle is on.
    struct Update {
        uint64_t order; // visit, then descending inner slot
        uint32_t hit;
        int32_t outerKind;
        uint32_t foldedIsOuter;
    };

    // The folded particle's velocity changes of one visit, as terms to add in order: the shove
    // (attraction or repulsion), the swirl (or -0, which adds nothing), then the drag when it
    // attracts. Signs are those of the folded particle's side.
    struct Terms {
        double shoveX;
        double shoveY;
        double swirlX;
        double swirlY;
        double dragFactor; // f * dt
        uint64_t drags;    // all bits set when the pair attracts
    };

    // Per thread, kept between frames.
    struct alignas(64) Scratch {
        std::vector<Candidate> mergeA;
        std::vector<Candidate> mergeB;
        std::vector<ClosePair> closePairs;
        // The folded particle's in-range partners, in descending slot order.
        std::vector<uint32_t> hitSlot;
        std::vector<uint32_t> hitHome;
        std::vector<float> hitDx; // partner minus folded particle
        std::vector<float> hitDy;
        std::vector<float> hitDistanceSquared;
        std::vector<Update> updates; // the first updateCount are listed
        std::size_t updateCount = 0;
        // Per listed visit, what its terms are made of: distance and offset as doubles, the two
        // ages' capped sum, the folded particle's side (+1 outer, -1 inner), whether it attracts.
        std::vector<double> pairDist;
        std::vector<double> pairDx;
        std::vector<double> pairDy;
        std::vector<double> pairAges;
        std::vector<double> pairSide;
        std::vector<uint64_t> pairAttracts;
        // Terms of a group of particles folded together, one after the other.
        std::vector<Terms> terms;
    };

    static constexpr unsigned kFoldGroup = 4;

    static constexpr uint32_t kNone = 0xffffffffu;
    static constexpr uint32_t kIrregular = kNone - 1; // several visits, or one that ends in an event

    void BuildGrid(const std::vector<Particle>& particles, float worldWidth, float worldHeight);
    template <typename CellWork>
    void ForEachOccupiedCell(CellWork& work);
    const Candidate* BuildBlock(uint32_t cell, Scratch& scratch);
    void FindClosePairs(uint32_t cell, const Candidate* first, const Candidate* last, Scratch& scratch) const;
    void IndexClosePairs();
    bool BuildSchedule(const std::vector<Particle>& particles);
    uint32_t FindEvent(uint32_t outer) const;
    void FoldCell(uint32_t cell, double dt, Scratch& scratch);
    void IndexScheduleByHome(uint32_t cell);
    uint32_t CollectHits(uint32_t home, const CandidateColumns& block, uint32_t blockSize, float x, float y,
                         Scratch& scratch) const;
    bool ListUpdates(uint32_t slot, uint32_t hitCount, Scratch& scratch) const;
    static void ReservePairs(Scratch& scratch, std::size_t count);
    std::size_t DescribePairs(const Particle& folded, Scratch& scratch) const;
    static void ComputeTerms(const Scratch& scratch, std::size_t begin, std::size_t end, double dt, Terms* terms);
#if SPARKDRIFT_VECTOR_PATHS
    static void ComputeTwoTerms(const Scratch& scratch, std::size_t index, double dt, Terms* terms);
#endif
    void WriteBackVelocities(std::vector<Particle>& particles) const;
    void ApplyEvents(std::vector<Particle>& particles);

    CWorkerPool m_pool;
    CCulledPairPass m_serial;
    CandidateScan m_scan;
    std::vector<Scratch> m_scratch;

    // The grid, with a ring of empty cells around it.
    CCellGrid m_grid;
    std::vector<uint32_t> m_cellOfSlot;
    std::vector<uint32_t> m_cellBegin;     // per cell: its run in the cell-ordered copy (plus one end)
    std::vector<uint32_t> m_cellFill;      // per cell: where the counting sort puts its next particle
    std::vector<uint32_t> m_blockBegin;    // per cell: its 3 x 3 block's list (plus one end)
    std::vector<uint32_t> m_occupiedCells; // ascending
    std::vector<Particle> m_sorted;        // the particles in cell order, read only while folding
    std::vector<Candidate> m_cellCandidates; // the same order
    // The blocks' lists as the candidate scan's columns, kColumnLead entries in.
    std::vector<float> m_blockXY;
    std::vector<uint32_t> m_blockHome;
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
    std::vector<uint32_t> m_homeVisit;  // per home: its only visit if that ends in no event, or see kIrregular
    std::vector<uint32_t> m_homeDeath;  // per home: m_death of its slot
    uint32_t m_burstCount = 0;
};
