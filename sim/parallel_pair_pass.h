// The pair pass spread over several threads, with the same results as the plain double loop
// (PairPassReference) bit for bit, fusions and bursts included.
#pragma once

#include "sim/candidate_scan.h"
#include "sim/cell_grid.h"
#include "sim/culled_pair_pass.h"
#include "sim/outer_pair_batch.h"
#include "sim/pair_partners.h"
#include "sim/particle.h"
#include "sim/worker_pool.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

// A visit changes the outer particle's velocity from its own velocity and the pair's positions,
// ages and kinds, and the inner particle's velocity likewise from its own: no velocity ever flows
// from one particle to another, except into the particles a burst makes. So each particle's final
// velocity depends only on the order of its own visits, whoever else is visited in between.
//
// The grid (as in the culled pass, cells at least 50 wide) is cut into strips of whole columns, one
// per thread, each with about the same work. The pass then works in three stages:
//  1. In parallel, per strip: its particles sorted into its cells' runs of the cell-ordered copy,
//     each of its cells' 3 x 3 block list in ascending slot order (filed as the culled pass files
//     them), and every pair closer than 3 with a mature outer particle there, the only pairs that
//     can fuse or burst.
//  2. On the calling thread, the schedule: the loop's outer visits with the culled pass's slot
//     arithmetic, each visit's outer kind and the fusion or burst that ends it, found among the
//     close pairs alone (whether a pair fuses or bursts depends on positions, ages and kinds,
//     never on velocities). It publishes the visits as it goes.
//  3. Meanwhile, on every thread, its strip's walk over the published schedule in order, as the
//     culled pass walks its visits, over the visits whose outer particle lies in the strip or in
//     the column beside it on either side; a strip changes only its own particles' velocities,
//     which it keeps apart (see StripPartners). Every partner of a strip's particle lies within
//     one column of it, so each of its visits is walked by its strip, in the loop's order. Kinds
//     change only on a particle's own visits, after every visit that meets it as an inner one, so
//     an inner partner always has its kind from the start of the pass, and an outer one the kind
//     the schedule gives its visit. Each strip then writes its velocities back.
// Then, serially and in loop order, the fused kinds, the bursts (their seeds from the velocities
// the walks left at the moment of the burst, their random draws in the loop's order) and the
// removals. One thread needs no schedule: its walk would be the culled pass, which it runs.
//
// A burst that takes the last live particles makes its new particles outer ones; that frame goes
// to the culled pass, decided before anything has changed. So do populations below two and time
// steps the culled pass sends to the plain loop.
//
// Crowds of particles closer than 3 to each other make close pairs by the square of their size (as
// when a population packed against a wall matures at once); a frame with more than
// kClosePairsPerParticle in a strip goes to the culled pass too, so the pass's memory stays within
// about twice the culled pass's in every frame.
//
// The buffers live in the object and are reused; the threads are made once. Everything the jobs
// use is sized on the calling thread before they start, so no job allocates.
class CParallelPairPass {
public:
    // threadCount counts the calling thread too.
    explicit CParallelPairPass(unsigned threadCount);

    unsigned ThreadCount() const { return m_pool.ThreadCount(); }

    // The candidate scan to use, one of AvailableCandidateScanPaths() (the last one unless told).
    void UseCandidateScan(CandidateScanPath path);

    void Run(std::vector<Particle>& particles, double dt, float worldWidth, float worldHeight);

private:
    // One outer visit of the schedule.
    struct Visit {
        uint32_t outer;
        uint32_t event;    // inner slot of the fusion or burst that ends the visit, or kNone
        int32_t outerKind; // the outer particle's kind during the visit
        bool bursts;
    };

    struct ClosePair {
        uint32_t outer;
        uint32_t inner;
    };

    // Per strip (and the thread that runs it), kept between frames.
    struct alignas(64) Scratch {
        std::vector<ClosePair> closePairs; // inner by home until indexed; never past its capacity
        bool closePairsOverflow = false;   // more close pairs than room
        std::vector<uint32_t> cellFill;    // the strip's counting sort
        std::vector<uint32_t> blockTop;    // the strip's filing
        std::vector<uint32_t> listed;      // a chunk of the slots the strip sorts, or of the visits it walks
        COuterPairBatch batch;
    };

    static constexpr uint32_t kNone = 0xffffffffu;
    // Room for close pairs per particle of a strip. A world without crowds has fewer (300 000
    // particles spread evenly over space 1000, all mature: about 7.5), crowds on the walls hundreds.
    static constexpr std::size_t kClosePairsPerParticle = 8;

    void BuildGrid(const std::vector<Particle>& particles, float worldWidth, float worldHeight);
    uint32_t CellOfSlot(uint32_t slot) const
    {
        return m_rowOfSlot[slot] * static_cast<uint32_t>(m_grid.RowStride()) + m_columnOfSlot[slot];
    }
    void ChooseStrips();
    void SizeStripScratch();
    bool SizeSchedule(std::size_t particleCount);
    uint64_t StripWork(uint32_t first, uint32_t end) const;
    unsigned CutStrips(uint64_t mostWork);
    void SortAndFileStrip(unsigned strip, const std::vector<Particle>& particles);
    void FindStripClosePairs(unsigned strip);
    void FindClosePairs(uint32_t cell, Scratch& scratch);
    uint32_t Scan(const CandidateColumns& block, uint32_t& top, float x, float y, const InRangeHits& hits,
                  float rangeSquared, bool withinList) const;
    void IndexClosePairs(std::size_t particleCount);
    void ProduceSchedule(std::vector<Particle>& particles);
    bool BuildSchedule(const std::vector<Particle>& particles);
    void MarkRemoved(uint32_t slot, uint32_t visit);
    uint32_t FindEvent(uint32_t outer) const;
    unsigned StripOfWorker(unsigned worker) const;
    uint32_t WaitForVisits(uint32_t upTo) const;
    enum class ScheduleState { Building, Ready, Abandoned, OutOfMemory };
    ScheduleState WaitForSchedule() const;
    void WalkStrip(unsigned strip, double dt, Scratch& scratch);
    void PrefetchBlockOf(uint32_t slot) const;
    void MarkDeadIfOwned(uint32_t home, const StripPartners& strip);
    template <typename Partners>
    void VisitOuter(const Visit& visit, uint32_t home, const Partners& partners, bool outerOwned, double dt,
                    Scratch& scratch);
    void WriteBackVelocities(unsigned strip, std::vector<Particle>& particles) const;
    void ApplyEvents(std::vector<Particle>& particles);

    CWorkerPool m_pool;
    CCulledPairPass m_serial;
    CandidateScan m_scan;
    std::vector<Scratch> m_scratch;

    // The grid, with a ring of empty cells around it.
    CCellGrid m_grid;
    std::vector<uint32_t> m_homeOfSlot;
    std::vector<uint32_t> m_cellBegin;     // per cell: its run in the cell-ordered copy (plus one end)
    std::vector<uint32_t> m_blockBegin;    // per cell: its 3 x 3 block's list (plus one end)
    std::vector<uint32_t> m_occupiedCells; // ascending
    // The particles in cell order, which the walks only read, and their velocities, which each
    // strip changes for its own particles.
    std::vector<Particle> m_sorted;
    std::vector<float> m_velocity; // vx, vy
    std::vector<uint32_t> m_slotOfHome;
    // The blocks' lists as the candidate scan's columns, kColumnLead entries in.
    std::vector<float> m_blockXY;
    std::vector<uint32_t> m_blockHome;
    std::vector<uint32_t> m_blockRank;     // per home: how many of its block's list lie below its slot
    std::vector<uint32_t> m_columnOfSlot; // per slot: its cell's column and row in the grid
    std::vector<uint32_t> m_rowOfSlot;
    std::vector<uint64_t> m_columnWork;    // the candidates the particles of the columns before meet, roughly
    std::vector<uint32_t> m_stripBegin;    // per strip: its first column (plus one end)
    std::vector<uint8_t> m_tagOfHome;      // see StripPartners
    std::vector<uint8_t> m_deadAtHome;     // per home: removed, as its own strip's walk has come to it
    unsigned m_stripCount = 0;
    unsigned m_lightestStrip = 0;

    // The close pairs, by outer slot, inner slots descending.
    std::vector<ClosePair> m_closePairs;
    std::vector<uint32_t> m_firstClosePair; // per slot, or kNone

    // The schedule: the first m_visitsReady visits are published to the walks, all m_visitCount
    // once m_scheduleState is Ready.
    std::vector<Visit> m_visits;
    uint32_t m_visitCount = 0;
    std::atomic<uint32_t> m_visitsReady{0};
    std::atomic<ScheduleState> m_scheduleState{ScheduleState::Building};
    std::vector<uint8_t> m_dead;
    std::vector<int32_t> m_kind;        // per slot, as the schedule changes it
    std::vector<uint32_t> m_homeDeath;  // per home: the visit that removes it, where tagged so
    uint32_t m_burstCount = 0;
};
