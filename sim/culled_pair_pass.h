// The pair pass over candidate pairs only: the same visits, in the same order and with the same
// results as the plain double loop (PairPassReference), skipping pairs too far apart to interact.
#pragma once

#include "sim/candidate_scan.h"
#include "sim/cell_grid.h"
#include "sim/outer_pair_batch.h"
#include "sim/pair_interaction.h"
#include "sim/particle.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The particles are sorted into a CCellGrid. Each occupied cell lists the particles of its 3 x 3
// block in ascending index order, so an outer particle finds its candidates below it, already in
// descending order, by walking its cell's list down from its own entry. When the outer slot moves
// up (after a burst), every slot in between is dead, and the visit skips dead entries.
//
// The pass works on a copy of the particles sorted by cell, so the particles an outer one meets lie
// close together in memory (its 3 x 3 block is three runs of the copy); the copy goes back to the
// array at the end. A particle's index in the array is its slot, its index in the copy its home.
// Particles made by bursts are not in the grid and stay in the array. The blocks' lists are columns
// of position and home (12 bytes an entry); a candidate scan (see candidate_scan.h) packs an outer
// particle's in-range candidates into a COuterPairBatch, which
// visits them in order, a fixed-size chunk at a time.
//
// Fusions and bursts are applied lazily: a removed particle is marked dead in its slot, burst
// particles are appended at once, and the array is compacted once at the end, which yields the
// array the reference builds by removing at once. The reference's index arithmetic then reads, in
// slots: after a fusion the survivor is visited again; after a burst the next outer particle is the
// first live slot above A (the first new particle when A was the last one); otherwise it is the next
// live slot below. A burst particle that becomes an outer one is not in the grid and walks all
// slots below it; that happens only when a burst takes the last live particles.
//
// The buffers live in the object and are reused, so a frame without bursts allocates nothing once
// the population has reached its size. They grow with the population only (by an eighth at a
// time): about 160 bytes a particle (nine list entries of 12 bytes, the copy, the per-slot indices
// and flags), a fixed batch, and the grid's cells, 16 bytes each and at most eight per particle.
//
// In sparse worlds (a few particles a cell, where the saver mostly runs) the whole world stays in
// the cache, and the copy, its way back and the lists' positions cost more than they save: there
// the pass works in the array itself, and the lists hold slots only (see CandidateLayout).
enum class CandidateLayout {
    ByDensity, // in place while particles share their cells with few others, else the sorted copy
    SortedCopy,
    InPlace,
};

class CCulledPairPass {
public:
    static constexpr std::size_t kDefaultPlainLoopBelow = 32;
    // In place while the mean count of a particle's own cell (the sum of the squared cell counts
    // over the population) is at most this. Settled worlds: 1.6 (1000 particles in space 3000) and
    // 2.8 (3000) run faster in place, 4.2 (1000 in space 1000) and 4.4 (10 000 in space 3000) about
    // as fast either way, 38 (10 000 in space 1000) 1.5 times slower.
    static constexpr std::size_t kInPlaceUpToMeanCellCount = 4;

    // Populations below plainLoopBelow use the plain loop, which is faster there.
    explicit CCulledPairPass(std::size_t plainLoopBelow = kDefaultPlainLoopBelow,
                             CandidateLayout layout = CandidateLayout::ByDensity);

    // The pair pass over the whole population; world extent only sizes the grid (particles outside
    // it fall into the border cells).
    void Run(std::vector<Particle>& particles, double dt, float worldWidth, float worldHeight);

    // The candidate scan to use, one of AvailableCandidateScanPaths() (the last one unless told).
    void UseCandidateScan(CandidateScanPath path);

    // Bytes the pass's buffers hold between frames.
    std::size_t ReservedBytes() const;

private:
    void BuildGrid(const std::vector<Particle>& particles, float worldWidth, float worldHeight);
    void CountParticlesPerCell(const std::vector<Particle>& particles);
    bool WorksInPlace() const;
    void LayOutBlocks();
    void SortIntoCells(const std::vector<Particle>& particles);
    void FileCandidates(const std::vector<Particle>& particles);
    void FileSlots(const std::vector<Particle>& particles);
    template <typename EntryOf, typename StoreEntry>
    void FileEvery(const std::vector<Particle>& particles, const EntryOf& entryOf, const StoreEntry& storeEntry);
    void PrefetchBlockOf(uint32_t slot) const;
    Particle& ParticleAt(std::vector<Particle>& particles, uint32_t slot);
    void CopyBackSorted(std::vector<Particle>& particles) const;
    PairEffect VisitOuter(std::vector<Particle>& particles, uint32_t outer, double dt, uint32_t& inner);
    PairEffect VisitShortList(uint32_t outer, uint32_t begin, uint32_t top, double dt, uint32_t& inner);
    PairEffect VisitInPlace(std::vector<Particle>& particles, uint32_t outer, double dt, uint32_t& inner);
    PairEffect VisitOuterByScan(std::vector<Particle>& particles, uint32_t outer, double dt, uint32_t& inner);
    uint32_t PreviousLiveSlot(uint32_t slot) const;
    uint32_t NextLiveSlot(uint32_t slot) const;
    void MarkDead(uint32_t slot);
    void RemoveDeadSlots(std::vector<Particle>& particles) const;

    std::size_t m_plainLoopBelow;
    CandidateLayout m_layout;
    bool m_inPlace = false;                   // this frame works in the array, its lists hold slots
    CCellGrid m_grid;
    uint32_t m_gridSlotCount = 0;             // slots filed in the grid; later ones came from bursts
    std::vector<uint32_t> m_cellOfSlot;       // cell of each slot
    std::vector<uint32_t> m_homeOfSlot;       // home of each grid slot in the cell-ordered copy
    std::vector<uint32_t> m_slotOfHome;       // and the other way round
    std::vector<Particle> m_sorted;           // the grid's particles in cell order, changed in place
    std::vector<uint32_t> m_cellCounts;       // particles per cell (with the empty ring)
    std::vector<uint32_t> m_cellEnd;          // per cell: the end of its run in the cell-ordered copy
    std::vector<uint32_t> m_blockBegin;       // per cell: first candidate of its 3 x 3 block
    std::vector<uint32_t> m_blockTop;         // per cell: where filing puts the next entry of its block
    std::vector<uint32_t> m_entryOfSlot;      // per grid slot: its entry in its own cell's block
    std::vector<float> m_candidateXY;         // all blocks' lists, back to back: positions (x, y)
    std::vector<uint32_t> m_candidateHome;    // and homes in the cell-ordered copy (slots, in place)
    std::vector<uint8_t> m_dead;              // per slot: removed by a fusion or burst in this pass
    std::vector<uint8_t> m_deadAtHome;        // the same per home in the cell-ordered copy
    COuterPairBatch m_batch;                  // the outer particle's candidates within range
    CandidateScan m_scan;
};
