#include "sim/culled_pair_pass.h"

#include "sim/pair_interaction_lanes.h"
#include "sim/pair_pass_reference.h"
#include "sim/reused_buffer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <utility>

namespace {

// The list entry that filing into an empty cell's block writes to; the lists follow it.
constexpr uint32_t kSpareEntry = 0;

// A few hits, each live one (isDead(home) false) straight to the rules with A, the partner
// particleAt(home), as a batch would cost more to stage. Returns the first fusion or burst, with
// its hit's home, which ends the visit.
template <typename IsDead, typename ParticleAt>
PairEffect VisitHitsOneByOne(const InRangeHits& hits, uint32_t hitCount, Particle& a, double dt, const IsDead& isDead,
                             const ParticleAt& particleAt, uint32_t& innerHome)
{
    for (uint32_t hit = 0; hit < hitCount; ++hit) {
        const uint32_t home = hits.home[hit];
        if (isDead(home))
            continue;
        const PairEffect effect = InteractPairInLanes(a, particleAt(home), dt);
        if (effect != PairEffect::None) {
            innerHome = home;
            return effect;
        }
    }
    return PairEffect::None;
}

} // namespace

CCulledPairPass::CCulledPairPass(std::size_t plainLoopBelow, CandidateLayout layout)
    : m_plainLoopBelow(plainLoopBelow), m_layout(layout), m_scan(CandidateScanOf(AvailableCandidateScanPaths().back()))
{
}

void CCulledPairPass::UseCandidateScan(CandidateScanPath path)
{
    m_scan = CandidateScanOf(path);
}

std::size_t CCulledPairPass::ReservedBytes() const
{
    const auto bytes = [](const auto& buffer) { return buffer.capacity() * sizeof(buffer[0]); };
    return bytes(m_cellOfSlot) + bytes(m_homeOfSlot) + bytes(m_slotOfHome) + bytes(m_sorted) + bytes(m_cellCounts) +
           bytes(m_cellEnd) + bytes(m_blockBegin) + bytes(m_blockTop) + bytes(m_entryOfSlot) + bytes(m_candidateXY) +
           bytes(m_candidateHome) + bytes(m_dead) + bytes(m_deadAtHome) + m_batch.ReservedBytes();
}

void CCulledPairPass::Run(std::vector<Particle>& particles, double dt, float worldWidth, float worldHeight)
{
    const std::size_t n = particles.size();
    // The batched visits negate swirl terms where the rules subtract them, which matches only
    // while k = 25 * dt is finite; an infinite or NaN time step takes the plain loop.
    if (n < 2 || n < m_plainLoopBelow || !std::isfinite(25 * dt)) {
        PairPassReference(particles, dt);
        return;
    }
    BuildGrid(particles, worldWidth, worldHeight);
    MakeRoom(m_dead, n + kBurstParticleCount);
    Assign<uint8_t>(m_dead, n, 0);
    if (!m_inPlace)
        Assign<uint8_t>(m_deadAtHome, n, 0);
    bool anyRemoved = false;

    uint32_t outer = static_cast<uint32_t>(n - 1);
    for (std::ptrdiff_t i = static_cast<std::ptrdiff_t>(n) - 1; i >= 1; --i) {
        uint32_t inner = 0;
        const PairEffect effect = VisitOuter(particles, outer, dt, inner);
        if (effect == PairEffect::Fuse) {
            MarkDead(inner);
            anyRemoved = true;
        } else if (effect == PairEffect::Burst) {
            AppendBurstParticles(particles, BurstSeedOf(ParticleAt(particles, outer), ParticleAt(particles, inner)));
            Resize(m_dead, particles.size());
            MarkDead(outer);
            MarkDead(inner);
            anyRemoved = true;
            outer = NextLiveSlot(outer);
        } else if (i > 1) {
            outer = PreviousLiveSlot(outer);
        }
    }
    if (!m_inPlace)
        CopyBackSorted(particles);
    if (anyRemoved)
        RemoveDeadSlots(particles);
}

void CCulledPairPass::BuildGrid(const std::vector<Particle>& particles, float worldWidth, float worldHeight)
{
    m_grid.Choose(particles.size(), worldWidth, worldHeight);
    CountParticlesPerCell(particles);
    m_inPlace = WorksInPlace();
    LayOutBlocks();
    if (m_inPlace) {
        FileSlots(particles);
        return;
    }
    SortIntoCells(particles);
    FileCandidates(particles);
}

bool CCulledPairPass::WorksInPlace() const
{
    if (m_layout != CandidateLayout::ByDensity)
        return m_layout == CandidateLayout::InPlace;
    const std::size_t n = m_cellOfSlot.size();
    std::size_t sharing = 0; // the sum of the squared cell counts
    for (std::size_t slot = 0; slot < n; ++slot)
        sharing += m_cellCounts[m_cellOfSlot[slot]];
    return sharing <= kInPlaceUpToMeanCellCount * n;
}

void CCulledPairPass::CountParticlesPerCell(const std::vector<Particle>& particles)
{
    const std::size_t cells = m_grid.CellCount();
    Assign<uint32_t>(m_cellCounts, cells, 0);
    Resize(m_cellOfSlot, particles.size());
    for (std::size_t slot = 0; slot < particles.size(); ++slot) {
        const uint32_t cell = m_grid.CellOf(particles[slot].x, particles[slot].y);
        m_cellOfSlot[slot] = cell;
        ++m_cellCounts[cell];
    }
}

// Each occupied cell gets room for the particles of its 3 x 3 block; empty cells get none, as no
// outer particle ever looks there. A block's count is the sum of three rows' sums of three cells,
// over every cell without a branch, as in sparse worlds most cells are empty.
void CCulledPairPass::LayOutBlocks()
{
    const std::size_t cells = m_cellCounts.size();
    const std::size_t stride = static_cast<std::size_t>(m_grid.RowStride());
    EnsureSize(m_blockBegin, cells);
    EnsureSize(m_blockTop, cells);
    const uint32_t* const counts = m_cellCounts.data();
    uint32_t* const rowSums = m_blockTop.data(); // scratch until the tops are set below
    uint32_t* const blockCounts = m_blockBegin.data();
    rowSums[0] = 0;
    rowSums[cells - 1] = 0;
    for (std::size_t cell = 1; cell + 1 < cells; ++cell)
        rowSums[cell] = counts[cell - 1] + counts[cell] + counts[cell + 1];
    // The ring's top and bottom rows are empty.
    for (std::size_t cell = stride; cell + stride < cells; ++cell) {
        const uint32_t block = rowSums[cell - stride] + rowSums[cell] + rowSums[cell + stride];
        blockCounts[cell] = counts[cell] > 0 ? block : 0;
    }
    std::fill_n(blockCounts, stride, 0u);
    std::fill_n(blockCounts + cells - stride, stride, 0u);
    // Filing into an empty cell's block goes to a spare entry in front of the lists, so filing needs
    // no branch either: an empty cell's top stays there.
    uint32_t total = kSpareEntry + 1;
    for (std::size_t cell = 0; cell < cells; ++cell) {
        const uint32_t blockCount = blockCounts[cell];
        m_blockBegin[cell] = total;
        m_blockTop[cell] = total * (blockCount > 0);
        total += blockCount;
    }
    // Sized for the most a population of this size can need (every particle in nine blocks), so
    // the buffers grow only with the population, not as it clusters.
    const std::size_t entries = std::max<std::size_t>(total, kSpareEntry + 1 + 9 * m_cellOfSlot.size());
    if (!m_inPlace)
        EnsureSize(m_candidateXY, 2 * (kColumnLead + entries));
    EnsureSize(m_candidateHome, kColumnLead + entries);
}

// Counting sort of the particles by cell (stable, so each cell keeps ascending slot order).
void CCulledPairPass::SortIntoCells(const std::vector<Particle>& particles)
{
    const std::size_t cells = m_cellCounts.size();
    EnsureSize(m_cellEnd, cells);
    uint32_t total = 0;
    for (std::size_t cell = 0; cell < cells; ++cell) {
        m_cellEnd[cell] = total;
        total += m_cellCounts[cell];
    }
    Resize(m_homeOfSlot, particles.size());
    Resize(m_slotOfHome, particles.size());
    EnsureSize(m_sorted, particles.size());
    // Filling each cell moves its entry from the cell's start to its end.
    for (std::size_t slot = 0; slot < particles.size(); ++slot) {
        const uint32_t home = m_cellEnd[m_cellOfSlot[slot]]++;
        m_homeOfSlot[slot] = home;
        m_slotOfHome[home] = static_cast<uint32_t>(slot);
        m_sorted[home] = particles[slot];
    }
}

// Each slot's position and home go into the lists.
void CCulledPairPass::FileCandidates(const std::vector<Particle>& particles)
{
    const uint32_t* const homeOfSlot = m_homeOfSlot.data();
    float* const xy = m_candidateXY.data() + 2 * kColumnLead;
    uint32_t* const homes = m_candidateHome.data() + kColumnLead;
    // A position is copied as one 8-byte word (x and y lie side by side in the particle).
    static_assert(offsetof(Particle, y) == offsetof(Particle, x) + sizeof(float));
    const auto entryOf = [&](std::size_t slot) {
        uint64_t position;
        std::memcpy(&position, &particles[slot].x, sizeof(position));
        return std::pair{position, homeOfSlot[slot]};
    };
    FileEvery(particles, entryOf, [xy, homes](std::size_t entry, const std::pair<uint64_t, uint32_t>& value) {
        std::memcpy(xy + 2 * entry, &value.first, sizeof(value.first));
        homes[entry] = value.second;
    });
}

// In place, the lists hold the slots alone.
void CCulledPairPass::FileSlots(const std::vector<Particle>& particles)
{
    uint32_t* const slots = m_candidateHome.data() + kColumnLead;
    FileEvery(particles, [](std::size_t slot) { return static_cast<uint32_t>(slot); },
              [slots](std::size_t entry, uint32_t slot) { slots[entry] = slot; });
}

// Filing the particles in ascending index order leaves every block's list ascending: each slot's
// entry (entryOf(slot)) goes into its nine blocks' lists (storeEntry(entry, value)).
template <typename EntryOf, typename StoreEntry>
void CCulledPairPass::FileEvery(const std::vector<Particle>& particles, const EntryOf& entryOf,
                                const StoreEntry& storeEntry)
{
    const std::array<int32_t, 9> offsets = m_grid.NeighbourOffsets();
    const uint32_t* const cellOfSlot = m_cellOfSlot.data();
    uint32_t* const tops = m_blockTop.data();
    Resize(m_entryOfSlot, particles.size());
    uint32_t* const entryOfSlot = m_entryOfSlot.data();
    for (std::size_t slot = 0; slot < particles.size(); ++slot) {
        const auto value = entryOf(slot);
        const uint32_t cell = cellOfSlot[slot];
        entryOfSlot[slot] = tops[cell];
        for (int32_t offset : offsets) {
            const uint32_t neighbour = cell + offset;
            const std::size_t top = tops[neighbour];
            storeEntry(top, value);
            tops[neighbour] = static_cast<uint32_t>(top + (top != kSpareEntry));
        }
    }
    m_gridSlotCount = static_cast<uint32_t>(particles.size());
}

// Asks the cache for the particles of a slot's 3 x 3 block (three runs of the cell-ordered copy)
// while the current outer particle is visited: the next outer one is usually the slot below, and
// its block lies anywhere in the copy.
void CCulledPairPass::PrefetchBlockOf(uint32_t slot) const
{
    const auto runBegin = [this](uint32_t cell) { return m_cellEnd[cell] - m_cellCounts[cell]; };
    const auto runEnd = [this](uint32_t cell) { return m_cellEnd[cell]; };
    m_grid.PrefetchBlock(m_sorted.data(), m_cellOfSlot[slot], runBegin, runEnd);
}

// Where the particle of a slot is kept during the pass.
Particle& CCulledPairPass::ParticleAt(std::vector<Particle>& particles, uint32_t slot)
{
    return slot < m_gridSlotCount && !m_inPlace ? m_sorted[m_homeOfSlot[slot]] : particles[slot];
}

void CCulledPairPass::CopyBackSorted(std::vector<Particle>& particles) const
{
    for (uint32_t slot = 0; slot < m_gridSlotCount; ++slot)
        particles[slot] = m_sorted[m_homeOfSlot[slot]];
}

// Visits the outer particle with every live particle below it within range, in descending index
// order. Returns the first fusion or burst, with its inner slot, which ends the visit.
PairEffect CCulledPairPass::VisitOuter(std::vector<Particle>& particles, uint32_t outer, double dt, uint32_t& inner)
{
    if (outer >= m_gridSlotCount)
        return VisitOuterByScan(particles, outer, dt, inner);
    if (m_inPlace)
        return VisitInPlace(particles, outer, dt, inner);
    Particle& a = m_sorted[m_homeOfSlot[outer]];
    if (outer > 0)
        PrefetchBlockOf(outer - 1);

    // The list is in ascending slot order and holds the outer particle itself, so the entries
    // below the outer one's own are exactly its candidates (dead ones are skipped in the visit).
    const uint32_t begin = m_blockBegin[m_cellOfSlot[outer]];
    uint32_t top = m_entryOfSlot[outer];

    if (top - begin < kMaxScanLanes)
        return VisitShortList(outer, begin, top, dt, inner);
    const CandidateColumns columns{m_candidateXY.data() + 2 * kColumnLead, m_candidateHome.data() + kColumnLead};
    const InRangeHits& hits = m_batch.Candidates();
    const LivePartners partners{m_deadAtHome.data(), &m_sorted.data()->vx};
    for (;;) {
        const uint32_t hitCount =
            m_scan(columns, begin, top, a.x, a.y, hits, COuterPairBatch::kCapacity, kInteractionRangeSquared);
        uint32_t innerHome = 0;
        const PairEffect effect = m_batch.Visit(m_sorted.data(), a, hitCount, partners, dt, innerHome);
        if (effect != PairEffect::None) {
            inner = m_slotOfHome[innerHome];
            return effect;
        }
        if (top == begin)
            return PairEffect::None;
    }
}

// A list shorter than a scan step, as in sparse worlds: the in-range candidates are picked without
// a branch (most miss, unpredictably), then each live one goes straight to the rules.
PairEffect CCulledPairPass::VisitShortList(uint32_t outer, uint32_t begin, uint32_t top, double dt, uint32_t& inner)
{
    Particle& a = m_sorted[m_homeOfSlot[outer]];
    const CandidateColumns columns{m_candidateXY.data() + 2 * kColumnLead, m_candidateHome.data() + kColumnLead};
    const InRangeHits& hits = m_batch.Candidates();
    const uint32_t hitCount = ScanCandidatesPortably(columns, begin, top, a.x, a.y, hits, COuterPairBatch::kCapacity,
                                                     kInteractionRangeSquared);
    const auto isDead = [this](uint32_t home) { return m_deadAtHome[home] != 0; };
    const auto particleAt = [this](uint32_t home) -> Particle& { return m_sorted[home]; };
    uint32_t innerHome = 0;
    const PairEffect effect = VisitHitsOneByOne(hits, hitCount, a, dt, isDead, particleAt, innerHome);
    if (effect != PairEffect::None)
        inner = m_slotOfHome[innerHome];
    return effect;
}

// The same visit on the array itself: the list's slots, the positions read from the particles.
PairEffect CCulledPairPass::VisitInPlace(std::vector<Particle>& particles, uint32_t outer, double dt,
                                         uint32_t& inner)
{
    Particle& a = particles[outer];
    const uint32_t begin = m_blockBegin[m_cellOfSlot[outer]];
    uint32_t top = m_entryOfSlot[outer];
    const uint32_t* const slots = m_candidateHome.data() + kColumnLead;
    const Particle* const at = particles.data();
    const auto positionOf = [slots, at](uint32_t c) { return &at[slots[c]].x; };
    const InRangeHits& hits = m_batch.Candidates();
    const LivePartners partners{m_dead.data(), &particles.data()->vx};
    const auto isDead = [this](uint32_t slot) { return m_dead[slot] != 0; };
    const auto particleAt = [&particles](uint32_t slot) -> Particle& { return particles[slot]; };
    for (;;) {
        const uint32_t hitCount = ScanCandidatesAt(positionOf, slots, begin, top, a.x, a.y, hits,
                                                   COuterPairBatch::kCapacity, kInteractionRangeSquared);
        const PairEffect effect = hitCount < COuterPairBatch::kBatchFrom
                                      ? VisitHitsOneByOne(hits, hitCount, a, dt, isDead, particleAt, inner)
                                      : m_batch.Visit(at, a, hitCount, partners, dt, inner);
        if (effect != PairEffect::None || top == begin)
            return effect;
    }
}

// A particle made by a burst in this pass is an outer one only when the burst took the last live
// particles; it is not in the grid, so it meets every live particle below it by a plain walk.
PairEffect CCulledPairPass::VisitOuterByScan(std::vector<Particle>& particles, uint32_t outer, double dt,
                                             uint32_t& inner)
{
    Particle& a = ParticleAt(particles, outer);
    for (uint32_t slot = outer; slot-- > 0;) {
        if (m_dead[slot])
            continue;
        const PairEffect effect = InteractPairInLanes(a, ParticleAt(particles, slot), dt);
        if (effect != PairEffect::None) {
            inner = slot;
            return effect;
        }
    }
    return PairEffect::None;
}

uint32_t CCulledPairPass::PreviousLiveSlot(uint32_t slot) const
{
    do
        --slot;
    while (m_dead[slot]);
    return slot;
}

uint32_t CCulledPairPass::NextLiveSlot(uint32_t slot) const
{
    do
        ++slot;
    while (m_dead[slot]);
    return slot;
}

void CCulledPairPass::MarkDead(uint32_t slot)
{
    m_dead[slot] = 1;
    if (slot < m_gridSlotCount && !m_inPlace)
        m_deadAtHome[m_homeOfSlot[slot]] = 1;
}

void CCulledPairPass::RemoveDeadSlots(std::vector<Particle>& particles) const
{
    std::size_t kept = 0;
    for (std::size_t slot = 0; slot < particles.size(); ++slot)
        if (!m_dead[slot])
            particles[kept++] = particles[slot];
    particles.resize(kept);
}
