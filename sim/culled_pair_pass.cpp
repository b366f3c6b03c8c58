#include "sim/culled_pair_pass.h"

#include "sim/pair_pass_reference.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Grid index along one axis; monotone in t, so two positions within one cell size of each other
// never land more than one index apart, also when clamped. NaN goes to 0 (NaN pairs never interact).
uint32_t AxisIndex(double t, uint32_t count)
{
    if (!(t >= 0))
        return 0;
    if (t >= count)
        return count - 1;
    return static_cast<uint32_t>(t);
}

// Cells along an axis; an extent that is not a positive finite number gets a single cell.
double AxisCount(double extent, double cellSize)
{
    const bool usable = extent > 0 && extent <= std::numeric_limits<float>::max();
    return std::floor((usable ? extent : 0.0) / cellSize) + 1;
}

// Grows a reused buffer without shrinking it, so steady frames do not allocate or clear it.
template <typename T>
void EnsureSize(std::vector<T>& buffer, std::size_t size)
{
    if (buffer.size() < size)
        buffer.resize(size);
}

} // namespace

CCulledPairPass::CCulledPairPass(std::size_t plainLoopBelow) : m_plainLoopBelow(plainLoopBelow) {}

void CCulledPairPass::Run(std::vector<Particle>& particles, double dt, float worldWidth, float worldHeight)
{
    const std::size_t n = particles.size();
    if (n < 2 || n < m_plainLoopBelow) {
        PairPassReference(particles, dt);
        return;
    }
    BuildGrid(particles, worldWidth, worldHeight);
    m_dead.assign(n, 0);
    bool anyRemoved = false;

    uint32_t outer = static_cast<uint32_t>(n - 1);
    for (std::ptrdiff_t i = static_cast<std::ptrdiff_t>(n) - 1; i >= 1; --i) {
        uint32_t inner = 0;
        const PairEffect effect = VisitOuter(particles, outer, dt, inner);
        if (effect == PairEffect::Fuse) {
            m_dead[inner] = 1;
            anyRemoved = true;
        } else if (effect == PairEffect::Burst) {
            AppendBurstParticles(particles, BurstSeedOf(particles[outer], particles[inner]));
            m_dead.resize(particles.size(), 0);
            m_dead[outer] = 1;
            m_dead[inner] = 1;
            anyRemoved = true;
            outer = NextLiveSlot(outer);
        } else if (i > 1) {
            outer = PreviousLiveSlot(outer);
        }
    }
    if (anyRemoved)
        RemoveDeadSlots(particles);
}

void CCulledPairPass::BuildGrid(const std::vector<Particle>& particles, float worldWidth, float worldHeight)
{
    ChooseCells(particles.size(), worldWidth, worldHeight);
    CountParticlesPerCell(particles);
    LayOutBlocks();
    FileCandidates(particles);
}

// Cells of the minimum size unless the world is large for its population. A ring of cells that
// stays empty surrounds the grid, so every occupied cell has all eight neighbours.
void CCulledPairPass::ChooseCells(std::size_t particleCount, float worldWidth, float worldHeight)
{
    const double maxCells = std::max<double>(256.0, 8.0 * static_cast<double>(particleCount));
    double cellSize = kMinCellSize;
    while (AxisCount(worldWidth, cellSize) * AxisCount(worldHeight, cellSize) > maxCells)
        cellSize *= 2;
    m_columns = static_cast<uint32_t>(AxisCount(worldWidth, cellSize));
    m_rows = static_cast<uint32_t>(AxisCount(worldHeight, cellSize));
    m_inverseCellSize = 1.0 / cellSize;
    const int32_t stride = static_cast<int32_t>(m_columns) + 2;
    int k = 0;
    for (int32_t dy = -1; dy <= 1; ++dy)
        for (int32_t dx = -1; dx <= 1; ++dx)
            m_neighbourOffsets[k++] = dy * stride + dx;
}

void CCulledPairPass::CountParticlesPerCell(const std::vector<Particle>& particles)
{
    m_cellCounts.assign(static_cast<std::size_t>(m_columns + 2) * (m_rows + 2), 0);
    m_cellOfSlot.resize(particles.size());
    for (std::size_t slot = 0; slot < particles.size(); ++slot) {
        const uint32_t cell = CellOf(particles[slot].x, particles[slot].y);
        m_cellOfSlot[slot] = cell;
        ++m_cellCounts[cell];
    }
}

// Each occupied cell gets room for the particles of its 3 x 3 block; empty cells get none, as no
// outer particle ever looks there.
void CCulledPairPass::LayOutBlocks()
{
    const std::size_t cells = m_cellCounts.size();
    EnsureSize(m_blockBegin, cells);
    EnsureSize(m_blockTop, cells);
    uint32_t total = 0;
    m_maxBlockSize = 0;
    for (std::size_t cell = 0; cell < cells; ++cell) {
        uint32_t blockCount = 0;
        if (m_cellCounts[cell] > 0)
            for (int32_t offset : m_neighbourOffsets)
                blockCount += m_cellCounts[cell + offset];
        m_blockBegin[cell] = total;
        m_blockTop[cell] = total;
        total += blockCount;
        m_maxBlockSize = std::max(m_maxBlockSize, blockCount);
    }
    // Sized for the most a population of this size can need (every particle in nine blocks), so
    // the buffers grow only with the population, not as it clusters.
    const std::size_t particleCount = m_cellOfSlot.size();
    EnsureSize(m_candidates, std::max<std::size_t>(total, 9 * particleCount));
    EnsureSize(m_hits, std::max<std::size_t>(m_maxBlockSize, particleCount));
}

// Filing the particles in ascending index order leaves every block's list ascending.
void CCulledPairPass::FileCandidates(const std::vector<Particle>& particles)
{
    for (std::size_t slot = 0; slot < particles.size(); ++slot) {
        const Candidate candidate{particles[slot].x, particles[slot].y, static_cast<uint32_t>(slot)};
        const uint32_t cell = m_cellOfSlot[slot];
        for (int32_t offset : m_neighbourOffsets) {
            const uint32_t neighbour = cell + offset;
            if (m_cellCounts[neighbour] > 0)
                m_candidates[m_blockTop[neighbour]++] = candidate;
        }
    }
    m_gridSlotCount = static_cast<uint32_t>(particles.size());
}

// The cell of a position, in the grid with its empty ring.
uint32_t CCulledPairPass::CellOf(float x, float y) const
{
    const uint32_t column = AxisIndex(static_cast<double>(x) * m_inverseCellSize, m_columns);
    const uint32_t row = AxisIndex(static_cast<double>(y) * m_inverseCellSize, m_rows);
    return (row + 1) * (m_columns + 2) + column + 1;
}

// Writes to hits the slots of the candidates within range of (ax, ay), walking the candidates from
// the last to the first. Branch-free, as about two in three candidates miss.
uint32_t CCulledPairPass::CollectInRange(const Candidate* first, const Candidate* last, float ax, float ay,
                                         uint32_t* hits)
{
    uint32_t count = 0;
    for (const Candidate* candidate = last; candidate-- != first;) {
        const float dx = candidate->x - ax;
        const float dy = candidate->y - ay;
        hits[count] = candidate->slot;
        count += dx * dx + dy * dy <= kInteractionRangeSquared;
    }
    return count;
}

// Visits the outer particle with every live particle below it within range, in descending index
// order. Returns the first fusion or burst, with its inner slot, which ends the visit.
PairEffect CCulledPairPass::VisitOuter(std::vector<Particle>& particles, uint32_t outer, double dt, uint32_t& inner)
{
    if (outer >= m_gridSlotCount)
        return VisitOuterByScan(particles, outer, dt, inner);
    const float ax = particles[outer].x;
    const float ay = particles[outer].y;

    // Entries at or above the outer slot are never needed again: every later outer particle above
    // this one has only dead slots between the two (see the class comment).
    const uint32_t cell = m_cellOfSlot[outer];
    const uint32_t begin = m_blockBegin[cell];
    uint32_t top = m_blockTop[cell];
    while (top > begin && m_candidates[top - 1].slot >= outer)
        --top;
    m_blockTop[cell] = top;

    uint32_t* const hits = m_hits.data();
    const uint32_t hitCount = CollectInRange(m_candidates.data() + begin, m_candidates.data() + top, ax, ay, hits);
    const uint8_t* const dead = m_dead.data();
    Particle& a = particles[outer];
    for (uint32_t h = 0; h < hitCount; ++h) {
        const uint32_t slot = hits[h];
        if (dead[slot])
            continue;
        const PairEffect effect = InteractPair(a, particles[slot], dt);
        if (effect != PairEffect::None) {
            inner = slot;
            return effect;
        }
    }
    return PairEffect::None;
}

// A particle made by a burst in this pass is an outer one only when the burst took the last live
// particles; it is not in the grid, so it meets every live particle below it by a plain walk.
PairEffect CCulledPairPass::VisitOuterByScan(std::vector<Particle>& particles, uint32_t outer, double dt,
                                             uint32_t& inner)
{
    Particle& a = particles[outer];
    for (uint32_t slot = outer; slot-- > 0;) {
        const float dx = particles[slot].x - a.x;
        const float dy = particles[slot].y - a.y;
        if (!(dx * dx + dy * dy <= kInteractionRangeSquared) || m_dead[slot])
            continue;
        const PairEffect effect = InteractPair(a, particles[slot], dt);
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

void CCulledPairPass::RemoveDeadSlots(std::vector<Particle>& particles) const
{
    std::size_t kept = 0;
    for (std::size_t slot = 0; slot < particles.size(); ++slot)
        if (!m_dead[slot])
            particles[kept++] = particles[slot];
    particles.resize(kept);
}
