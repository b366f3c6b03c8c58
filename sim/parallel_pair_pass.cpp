#include "sim/parallel_pair_pass.h"

#include "sim/candidate_scan.h"
#include "sim/pair_interaction.h"
#include "sim/particle_storage.h"


#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

// Grows a reused buffer without shrinking it, so steady frames do not allocate or clear it.
template <typename T>
void EnsureSize(std::vector<T>& buffer, std::size_t size)
{
    if (buffer.size() < size)
        buffer.resize(size);
}

} // namespace

CParallelPairPass::CParallelPairPass(unsigned threadCount)
    : m_pool(threadCount), m_scan(CandidateScanOf(AvailableCandidateScanPaths().back())), m_scratch(m_pool.ThreadCount())
{
}

void CParallelPairPass::UseCandidateScan(CandidateScanPath path)
{
    m_scan = CandidateScanOf(path);
}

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
    auto blocks = [this](uint32_t cell, Scratch& scratch) { FindClosePairs(cell, BuildBlock(cell, scratch), scratch); };
    ForEachOccupiedCell(blocks);
    IndexClosePairs();
    if (!BuildSchedule(particles)) {
        m_serial.Run(particles, dt, worldWidth, worldHeight);
        return;
    }
    // Room for the bursts' particles before anything changes, so a failing growth changes nothing.
    if (m_burstCount > 0)
        ReserveForAppends(particles, static_cast<std::size_t>(m_burstCount) * kBurstParticleCount);
    auto deaths = [this](uint32_t cell, Scratch&) {
        for (uint32_t home = m_cellBegin[cell]; home < m_cellBegin[cell + 1]; ++home)
            m_homeDeath[home] = m_death[m_cellCandidates[home].slot];
    };
    ForEachOccupiedCell(deaths);
    auto walk = [this, dt](unsigned strip) { WalkStrip(strip, dt, m_scratch[strip]); };
    m_pool.Run(walk);
    WriteBackVelocities(particles);
    ApplyEvents(particles);
}

// The cells, the particles sorted into them by a stable counting sort (so
// each cell's run keeps ascending slot order), and room for every occupied cell's block list.
void CParallelPairPass::BuildGrid(const std::vector<Particle>& particles, float worldWidth, float worldHeight)
{
    const std::size_t n = particles.size();
    m_grid.Choose(n, worldWidth, worldHeight);

    const std::size_t cells = m_grid.CellCount();
    m_cellBegin.assign(cells + 1, 0);
    m_cellOfSlot.resize(n);
    for (std::size_t slot = 0; slot < n; ++slot) {
        const uint32_t cell = m_grid.CellOf(particles[slot].x, particles[slot].y);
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
        for (int32_t offset : m_grid.NeighbourOffsets())
            blockSize += m_cellBegin[cell + offset + 1] - m_cellBegin[cell + offset];
        total += blockSize;
        m_maxBlockSize = std::max(m_maxBlockSize, blockSize);
    }
    m_blockBegin[cells] = total;
    const std::size_t blockRoom = kColumnLead + std::max<std::size_t>(total, 9 * n);
    EnsureSize(m_blockXY, 2 * blockRoom);
    EnsureSize(m_blockHome, blockRoom);

    EnsureSize(m_sorted, n);
    EnsureSize(m_cellCandidates, n);
    EnsureSize(m_homeOfSlot, n);
    EnsureSize(m_blockRank, n);
    EnsureSize(m_homeDeath, n);
    m_cellFill.assign(m_cellBegin.begin(), m_cellBegin.end() - 1);
    for (std::size_t slot = 0; slot < n; ++slot) {
        const uint32_t home = m_cellFill[m_cellOfSlot[slot]]++;
        const Particle& particle = particles[slot];
        m_sorted[home] = particle;
        m_cellCandidates[home] = Candidate{particle.x, particle.y, static_cast<uint32_t>(slot), home};
        m_homeOfSlot[slot] = home;
    }
    // Every thread's buffers at once, so a thread that got no cells yet does not allocate later,
    // with room to spare, so they grow only when the densest block has doubled.
    const std::size_t mergeRoom = 2 * (std::size_t{m_maxBlockSize} + 1);
    for (Scratch& scratch : m_scratch)
        if (scratch.mergeA.size() < m_maxBlockSize) {
            scratch.mergeA.resize(mergeRoom);
            scratch.mergeB.resize(mergeRoom);
        }
    ChooseStrips();
}

// Notes each particle's grid column and cuts the columns into one strip per thread, each with
// about the same share of the candidates the particles meet (a cell's particles times its block's).
void CParallelPairPass::ChooseStrips()
{
    const uint32_t stride = static_cast<uint32_t>(m_grid.RowStride());
    EnsureSize(m_columnOfHome, m_cellOfSlot.size());
    m_columnWork.assign(stride, 0);
    uint64_t totalWork = 0;
    for (uint32_t cell : m_occupiedCells) {
        const uint32_t column = cell % stride;
        const uint32_t count = m_cellBegin[cell + 1] - m_cellBegin[cell];
        std::fill(m_columnOfHome.begin() + m_cellBegin[cell], m_columnOfHome.begin() + m_cellBegin[cell + 1], column);
        const uint64_t work = uint64_t{count} * (m_blockBegin[cell + 1] - m_blockBegin[cell]);
        m_columnWork[column] += work;
        totalWork += work;
    }
    const unsigned strips = ThreadCount();
    m_stripBegin.assign(strips + 1, stride);
    m_stripBegin[0] = 0;
    uint64_t work = 0;
    unsigned strip = 1;
    for (uint32_t column = 0; column < stride && strip < strips; ++column) {
        work += m_columnWork[column];
        while (strip < strips && work * strips >= strip * totalWork)
            m_stripBegin[strip++] = column + 1;
    }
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

// The block's list in ascending slot order: the nine cells' runs merged one after another, kept
// as the candidate scan's columns, and each of the cell's own particles' place in it; returns the
// merged list in the scratch buffers.
const CParallelPairPass::Candidate* CParallelPairPass::BuildBlock(uint32_t cell, Scratch& scratch)
{
    const auto bySlot = [](const Candidate& a, const Candidate& b) { return a.slot < b.slot; };
    Candidate* merged = scratch.mergeA.data();
    Candidate* spare = scratch.mergeB.data();
    std::size_t mergedCount = 0;
    for (int k = 0; k < 9; ++k) {
        const uint32_t neighbour = cell + m_grid.NeighbourOffsets()[k];
        const Candidate* run = m_cellCandidates.data() + m_cellBegin[neighbour];
        const Candidate* runEnd = m_cellCandidates.data() + m_cellBegin[neighbour + 1];
        mergedCount = static_cast<std::size_t>(std::merge(merged, merged + mergedCount, run, runEnd, spare, bySlot) - spare);
        std::swap(merged, spare);
    }
    const Candidate* const block = merged;
    const std::size_t entry = kColumnLead + m_blockBegin[cell];
    float* const xy = m_blockXY.data() + 2 * entry;
    uint32_t* const homes = m_blockHome.data() + entry;
    const uint32_t ownFirst = m_cellBegin[cell];
    const uint32_t ownCount = m_cellBegin[cell + 1] - ownFirst;
    for (std::size_t k = 0; k < mergedCount; ++k) {
        const uint32_t home = block[k].home;
        xy[2 * k] = block[k].x;
        xy[2 * k + 1] = block[k].y;
        homes[k] = home;
        if (home - ownFirst < ownCount)
            m_blockRank[home] = static_cast<uint32_t>(k);
    }
    return block;
}

// Every mature pair closer than 3 with its outer particle in this cell, inner slots descending,
// with the plain loop's own distance arithmetic (the inner position minus the outer one).
void CParallelPairPass::FindClosePairs(uint32_t cell, const Candidate* block, Scratch& scratch) const
{
    for (uint32_t home = m_cellBegin[cell]; home < m_cellBegin[cell + 1]; ++home) {
        const Particle& a = m_sorted[home];
        if (!(a.age > 2))
            continue;
        const uint32_t slot = m_cellCandidates[home].slot;
        for (const Candidate* c = block + m_blockRank[home]; c-- != block;) {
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
        const uint32_t home = m_homeOfSlot[outer];
        m_visits.push_back(Visit{outer, home, m_columnOfHome[home], event, m_kind[outer], bursts});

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

// The strip's walk over the schedule, in order (see the class comment).
void CParallelPairPass::WalkStrip(unsigned strip, double dt, Scratch& scratch)
{
    const uint32_t first = m_stripBegin[strip];
    const uint32_t end = m_stripBegin[strip + 1];
    if (first == end)
        return;
    StripPartners partners{m_homeDeath.data(), m_columnOfHome.data(), first, end - first};
    const uint32_t visitCount = static_cast<uint32_t>(m_visits.size());
    for (uint32_t v = 0; v < visitCount; ++v) {
        const Visit& visit = m_visits[v];
        if (visit.column + 1 < first || visit.column > end)
            continue;
        partners.visit = v;
        partners.outerOwned = partners.Owns(visit.outerHome);
        VisitOuter(visit, partners, dt, scratch);
    }
}

// One visit as the culled pass makes it: the outer particle's block list below its slot, scanned
// for candidates in range a batch at a time, to the end or to the event. The outer particle is a
// copy with the visit's kind; its velocity goes back when the strip owns it.
void CParallelPairPass::VisitOuter(const Visit& visit, StripPartners& partners, double dt, Scratch& scratch)
{
    Particle& stored = m_sorted[visit.outerHome];
    Particle a{stored.x, stored.y, 0.0f, 0.0f, stored.age, visit.outerKind};
    if (partners.outerOwned) {
        a.vx = stored.vx;
        a.vy = stored.vy;
    }
    const uint32_t cell = m_cellOfSlot[visit.outer];
    const std::size_t entry = kColumnLead + m_blockBegin[cell];
    const CandidateColumns block{m_blockXY.data() + 2 * entry, m_blockHome.data() + entry};
    const InRangeHits& hits = scratch.batch.Candidates();
    uint32_t top = m_blockRank[visit.outerHome];
    for (;;) {
        const uint32_t hitCount = top < kMaxScanLanes
                                      ? ScanCandidatesPortably(block, 0, top, a.x, a.y, hits, COuterPairBatch::kCapacity)
                                      : m_scan(block, 0, top, a.x, a.y, hits, COuterPairBatch::kCapacity);
        uint32_t innerHome = 0;
        if (scratch.batch.Visit(m_sorted.data(), a, hitCount, partners, dt, innerHome) != PairEffect::None ||
            top == 0)
            break;
    }
    if (partners.outerOwned) {
        stored.vx = a.vx;
        stored.vy = a.vy;
    }
}

void CParallelPairPass::WriteBackVelocities(std::vector<Particle>& particles) const
{
    const std::size_t n = m_cellOfSlot.size();
    for (std::size_t home = 0; home < n; ++home) {
        Particle& particle = particles[m_cellCandidates[home].slot];
        particle.vx = m_sorted[home].vx;
        particle.vy = m_sorted[home].vy;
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
