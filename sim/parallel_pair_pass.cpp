#include "sim/parallel_pair_pass.h"

#include "sim/pair_interaction.h"
#include "sim/particle_storage.h"

#include <algorithm>
#include <atomic>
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

CParallelPairPass::CParallelPairPass(unsigned threadCount) : m_pool(threadCount), m_scratch(m_pool.ThreadCount()) {}

void CParallelPairPass::Run(std::vector<Particle>& particles, double dt, float worldWidth, float worldHeight)
{
    const std::size_t n = particles.size();
    if (n < 2 || n >= kNone / 2 || !std::isfinite(25 * dt)) {
        m_serial.Run(particles, dt, worldWidth, worldHeight);
        return;
    }
    BuildGrid(particles, worldWidth, worldHeight);
    for (Scratch& scratch : m_scratch)
        scratch.closePairs.clear();
    auto blocks = [this](uint32_t cell, Scratch& scratch) {
        BuildBlock(cell, scratch);
        FindClosePairs(cell, scratch);
    };
    ForEachOccupiedCell(blocks);
    IndexClosePairs();
    if (!BuildSchedule(particles)) {
        m_serial.Run(particles, dt, worldWidth, worldHeight);
        return;
    }
    // Room for the bursts' particles before anything changes, so a failing growth changes nothing.
    if (m_burstCount > 0)
        ReserveForAppends(particles, static_cast<std::size_t>(m_burstCount) * kBurstParticleCount);
    auto fold = [this, dt](uint32_t cell, Scratch& scratch) { FoldCell(cell, dt, scratch); };
    ForEachOccupiedCell(fold);
    WriteBackVelocities(particles);
    ApplyEvents(particles);
}

// The cells as in the culled pass, the particles sorted into them by a stable counting sort (so
// each cell's run keeps ascending slot order), and room for every occupied cell's block list.
void CParallelPairPass::BuildGrid(const std::vector<Particle>& particles, float worldWidth, float worldHeight)
{
    const std::size_t n = particles.size();
    const double maxCells = std::max<double>(256.0, 8.0 * static_cast<double>(n));
    double cellSize = CCulledPairPass::kMinCellSize;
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

    const std::size_t cells = static_cast<std::size_t>(m_columns + 2) * (m_rows + 2);
    m_cellBegin.assign(cells + 1, 0);
    m_cellOfSlot.resize(n);
    for (std::size_t slot = 0; slot < n; ++slot) {
        const uint32_t cell = CellOf(particles[slot].x, particles[slot].y);
        m_cellOfSlot[slot] = cell;
        ++m_cellBegin[cell + 1];
    }
    for (std::size_t cell = 0; cell < cells; ++cell)
        m_cellBegin[cell + 1] += m_cellBegin[cell];

    m_occupiedCells.reserve(cells);
    m_occupiedCells.clear();
    m_blockBegin.resize(cells + 1);
    uint32_t total = 0;
    m_maxBlockSize = 0;
    for (std::size_t cell = 0; cell < cells; ++cell) {
        m_blockBegin[cell] = total;
        if (m_cellBegin[cell + 1] == m_cellBegin[cell])
            continue;
        m_occupiedCells.push_back(static_cast<uint32_t>(cell));
        uint32_t blockSize = 0;
        for (int32_t offset : m_neighbourOffsets)
            blockSize += m_cellBegin[cell + offset + 1] - m_cellBegin[cell + offset];
        total += blockSize;
        m_maxBlockSize = std::max(m_maxBlockSize, blockSize);
    }
    m_blockBegin[cells] = total;
    EnsureSize(m_blocks, std::max<std::size_t>(total, 9 * n));

    EnsureSize(m_sorted, n);
    EnsureSize(m_cellCandidates, n);
    EnsureSize(m_foldedVelocity, 2 * n);
    m_cellFill.assign(m_cellBegin.begin(), m_cellBegin.end() - 1);
    for (std::size_t slot = 0; slot < n; ++slot) {
        const uint32_t home = m_cellFill[m_cellOfSlot[slot]]++;
        const Particle& particle = particles[slot];
        m_sorted[home] = particle;
        m_cellCandidates[home] = Candidate{particle.x, particle.y, static_cast<uint32_t>(slot), home};
    }
    for (Scratch& scratch : m_scratch) {
        EnsureSize(scratch.mergeA, m_maxBlockSize);
        EnsureSize(scratch.mergeB, m_maxBlockSize);
        scratch.below.reserve(m_maxBlockSize);
        scratch.updates.reserve(2 * std::size_t{m_maxBlockSize});
    }
}

uint32_t CParallelPairPass::CellOf(float x, float y) const
{
    const uint32_t column = AxisIndex(static_cast<double>(x) * m_inverseCellSize, m_columns);
    const uint32_t row = AxisIndex(static_cast<double>(y) * m_inverseCellSize, m_rows);
    return (row + 1) * (m_columns + 2) + column + 1;
}

// Hands out the occupied cells in small chunks to whichever thread asks next.
template <typename CellWork>
void CParallelPairPass::ForEachOccupiedCell(CellWork& work)
{
    const uint32_t cellCount = static_cast<uint32_t>(m_occupiedCells.size());
    const uint32_t chunk = std::max<uint32_t>(1, cellCount / (16 * m_pool.ThreadCount()));
    std::atomic<uint32_t> next{0};
    auto job = [&](unsigned worker) {
        Scratch& scratch = m_scratch[worker];
        for (;;) {
            const uint32_t begin = next.fetch_add(chunk, std::memory_order_relaxed);
            if (begin >= cellCount)
                return;
            const uint32_t end = std::min(cellCount, begin + chunk);
            for (uint32_t k = begin; k < end; ++k)
                work(m_occupiedCells[k], scratch);
        }
    };
    m_pool.Run(job);
}

// The block's list in ascending slot order: the nine cells' runs merged one after another.
void CParallelPairPass::BuildBlock(uint32_t cell, Scratch& scratch)
{
    const auto bySlot = [](const Candidate& a, const Candidate& b) { return a.slot < b.slot; };
    Candidate* merged = scratch.mergeA.data();
    Candidate* spare = scratch.mergeB.data();
    std::size_t mergedCount = 0;
    for (int k = 0; k < 9; ++k) {
        const uint32_t neighbour = cell + m_neighbourOffsets[k];
        const Candidate* run = m_cellCandidates.data() + m_cellBegin[neighbour];
        const Candidate* runEnd = m_cellCandidates.data() + m_cellBegin[neighbour + 1];
        Candidate* target = k == 8 ? m_blocks.data() + m_blockBegin[cell] : spare;
        mergedCount = static_cast<std::size_t>(std::merge(merged, merged + mergedCount, run, runEnd, target, bySlot) - target);
        std::swap(merged, spare);
    }
}

// Every mature pair closer than 3 with its outer particle in this cell, inner slots descending,
// with the plain loop's own distance arithmetic (the inner position minus the outer one).
void CParallelPairPass::FindClosePairs(uint32_t cell, Scratch& scratch) const
{
    const Candidate* const first = m_blocks.data() + m_blockBegin[cell];
    const Candidate* const last = m_blocks.data() + m_blockBegin[cell + 1];
    for (uint32_t home = m_cellBegin[cell]; home < m_cellBegin[cell + 1]; ++home) {
        const Particle& a = m_sorted[home];
        if (!(a.age > 2))
            continue;
        const uint32_t slot = m_cellCandidates[home].slot;
        const Candidate* self = std::lower_bound(first, last, slot,
                                                 [](const Candidate& c, uint32_t s) { return c.slot < s; });
        for (const Candidate* c = self; c-- != first;) {
            const float dx = c->x - a.x;
            const float dy = c->y - a.y;
            const float d2 = dx * dx + dy * dy;
            if (d2 < 16 && std::sqrt(d2) < 3 && AreMature(a, m_sorted[c->home]))
                scratch.closePairs.push_back(ClosePair{slot, c->slot});
        }
    }
}

void CParallelPairPass::IndexClosePairs()
{
    m_closePairs.clear();
    for (const Scratch& scratch : m_scratch)
        m_closePairs.insert(m_closePairs.end(), scratch.closePairs.begin(), scratch.closePairs.end());
    std::sort(m_closePairs.begin(), m_closePairs.end(), [](const ClosePair& a, const ClosePair& b) {
        return a.outer != b.outer ? a.outer < b.outer : a.inner > b.inner;
    });
    m_firstClosePair.assign(m_cellOfSlot.size(), kNone);
    for (std::size_t k = m_closePairs.size(); k-- > 0;)
        m_firstClosePair[m_closePairs[k].outer] = static_cast<uint32_t>(k);
}

// The loop's outer visits with the culled pass's slot arithmetic: after a fusion the survivor is
// visited again, after a burst the next outer particle is the first live slot above A, otherwise
// the next live slot below. False when a burst's new particle would become an outer one.
bool CParallelPairPass::BuildSchedule(const std::vector<Particle>& particles)
{
    const std::size_t n = particles.size();
    m_visits.reserve(n);
    m_visits.clear();
    m_firstVisit.assign(n, kNone);
    m_lastVisit.assign(n, kNone);
    m_death.assign(n, kNone);
    m_dead.assign(n, 0);
    m_kind.resize(n);
    for (std::size_t slot = 0; slot < n; ++slot)
        m_kind[slot] = particles[slot].kind;
    m_burstCount = 0;

    uint32_t outer = static_cast<uint32_t>(n - 1);
    for (std::ptrdiff_t i = static_cast<std::ptrdiff_t>(n) - 1; i >= 1; --i) {
        if (outer >= n)
            return false;
        const uint32_t visit = static_cast<uint32_t>(m_visits.size());
        const uint32_t event = FindEvent(outer);
        const bool bursts = event != kNone && m_kind[outer] + m_kind[event] == 2 * White;
        m_visits.push_back(Visit{outer, event, m_kind[outer], kNone, bursts});
        if (m_firstVisit[outer] == kNone)
            m_firstVisit[outer] = visit;
        else
            m_visits[m_lastVisit[outer]].nextOfOuter = visit;
        m_lastVisit[outer] = visit;

        if (event == kNone) {
            if (i > 1)
                do
                    --outer;
                while (m_dead[outer]);
            continue;
        }
        m_death[event] = visit;
        m_dead[event] = 1;
        if (!bursts) {
            m_kind[outer] |= m_kind[event];
            continue;
        }
        m_death[outer] = visit;
        m_dead[outer] = 1;
        ++m_burstCount;
        m_dead.resize(m_dead.size() + kBurstParticleCount, 0);
        do
            ++outer;
        while (m_dead[outer]);
    }
    return true;
}

// The first live close partner below the outer slot that fuses or bursts with it now.
uint32_t CParallelPairPass::FindEvent(uint32_t outer) const
{
    for (uint32_t k = m_firstClosePair[outer]; k < m_closePairs.size() && m_closePairs[k].outer == outer; ++k) {
        const uint32_t inner = m_closePairs[k].inner;
        if (!m_dead[inner] && AreCompatible(m_kind[outer], m_kind[inner]))
            return inner;
    }
    return kNone;
}

void CParallelPairPass::FoldCell(uint32_t cell, double dt, Scratch& scratch)
{
    const Candidate* const first = m_blocks.data() + m_blockBegin[cell];
    const Candidate* const last = m_blocks.data() + m_blockBegin[cell + 1];
    for (uint32_t home = m_cellBegin[cell]; home < m_cellBegin[cell + 1]; ++home)
        FoldParticle(home, first, last, dt, scratch);
}

// The particle's velocity after all its visits; for a particle a burst removes, at the burst. A
// particle a fusion removes keeps its velocity, as it is gone at the end.
void CParallelPairPass::FoldParticle(uint32_t home, const Candidate* first, const Candidate* last, double dt,
                                     Scratch& scratch)
{
    Particle folded = m_sorted[home];
    const uint32_t slot = m_cellCandidates[home].slot;
    const uint32_t death = m_death[slot];
    if (death == kNone || m_visits[death].bursts) {
        const int32_t ownKind = folded.kind;
        if (!ListUpdates(slot, first, last, folded.x, folded.y, scratch))
            std::sort(scratch.updates.begin(), scratch.updates.end(),
                      [](const Update& a, const Update& b) { return a.order < b.order; });
        for (const Update& update : scratch.updates) {
            Particle partner = m_sorted[update.partnerHome];
            if (update.foldedIsOuter) {
                folded.kind = update.outerKind;
                InteractPair(folded, partner, dt);
            } else {
                folded.kind = ownKind;
                partner.kind = update.outerKind;
                InteractPair(partner, folded, dt);
            }
        }
    }
    m_foldedVelocity[2 * home] = folded.vx;
    m_foldedVelocity[2 * home + 1] = folded.vy;
}

// Lists the visits that change the particle in this slot, keyed by loop order; true when they came
// out in that order (always, unless a burst sent an outer visit back up to a slot above).
// Before its own visits the particle meets each outer partner above it on each of that partner's
// visits that reaches it: while the particle is live and the visit does not end above it. Its own
// visits then meet every in-range partner below that is live at the visit, down to the event.
bool CParallelPairPass::ListUpdates(uint32_t slot, const Candidate* first, const Candidate* last, float x, float y,
                                    Scratch& scratch) const
{
    std::vector<Update>& updates = scratch.updates;
    std::vector<Below>& below = scratch.below;
    updates.clear();
    below.clear();
    bool inOrder = true;
    uint64_t lastOrder = 0;
    const auto add = [&](uint32_t visit, uint32_t innerSlot, uint32_t partnerHome, int32_t outerKind, bool foldedIsOuter) {
        const uint64_t order = (static_cast<uint64_t>(visit) << 32) | (kNone - innerSlot);
        inOrder = inOrder && (updates.empty() || order > lastOrder);
        lastOrder = order;
        updates.push_back(Update{order, partnerHome, outerKind, foldedIsOuter});
    };

    const uint32_t death = m_death[slot];
    for (const Candidate* c = last; c-- != first;) {
        const float dx = c->x - x;
        const float dy = c->y - y;
        if (!(dx * dx + dy * dy <= kInteractionRangeSquared) || c->slot == slot)
            continue;
        if (c->slot < slot) {
            below.push_back(Below{c->slot, c->home});
            continue;
        }
        for (uint32_t v = m_firstVisit[c->slot]; v != kNone; v = m_visits[v].nextOfOuter) {
            const Visit& visit = m_visits[v];
            if (v < death && (visit.event == kNone || visit.event < slot))
                add(v, slot, c->home, visit.outerKind, false);
        }
    }
    for (uint32_t v = m_firstVisit[slot]; v != kNone; v = m_visits[v].nextOfOuter) {
        const Visit& visit = m_visits[v];
        for (const Below& partner : below)
            if (m_death[partner.slot] > v && (visit.event == kNone || partner.slot > visit.event))
                add(v, partner.slot, partner.home, visit.outerKind, true);
    }
    return inOrder;
}

void CParallelPairPass::WriteBackVelocities(std::vector<Particle>& particles) const
{
    const std::size_t n = m_cellOfSlot.size();
    for (std::size_t home = 0; home < n; ++home) {
        Particle& particle = particles[m_cellCandidates[home].slot];
        particle.vx = m_foldedVelocity[2 * home];
        particle.vy = m_foldedVelocity[2 * home + 1];
    }
}

// The fused kinds, then the bursts in loop order (each seeded from its pair's velocities at the
// burst, which is where their folds stopped), then the removals, as the culled pass compacts them.
void CParallelPairPass::ApplyEvents(std::vector<Particle>& particles)
{
    bool anyRemoved = false;
    for (const Visit& visit : m_visits) {
        if (visit.event == kNone)
            continue;
        anyRemoved = true;
        if (visit.bursts)
            AppendBurstParticles(particles, BurstSeedOf(particles[visit.outer], particles[visit.event]));
        else
            particles[visit.outer].kind = m_kind[visit.outer];
    }
    if (!anyRemoved)
        return;
    std::size_t kept = 0;
    for (std::size_t slot = 0; slot < particles.size(); ++slot)
        if (!m_dead[slot])
            particles[kept++] = particles[slot];
    particles.resize(kept);
}
