#include "sim/parallel_pair_pass.h"

#include "sim/candidate_scan.h"
#include "sim/pair_interaction.h"
#include "sim/particle_storage.h"


#include <algorithm>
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
    auto lists = [this, &particles](unsigned band) {
        m_scratch[band].closePairs.clear();
        FileBlockLists(band, particles);
        FindBandClosePairs(band);
    };
    m_pool.Run(lists);
    IndexClosePairs();
    if (!BuildSchedule(particles)) {
        m_serial.Run(particles, dt, worldWidth, worldHeight);
        return;
    }
    // Room for the bursts' particles before anything changes, so a failing growth changes nothing.
    if (m_burstCount > 0)
        ReserveForAppends(particles, static_cast<std::size_t>(m_burstCount) * kBurstParticleCount);
    auto walk = [this, dt, &particles](unsigned strip) {
        if (strip >= m_stripCount)
            return;
        WalkStrip(strip, dt, m_scratch[strip]);
        WriteBackVelocities(strip, particles);
    };
    m_pool.Run(walk);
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
    for (std::size_t cell = 0; cell < cells; ++cell) {
        m_blockBegin[cell] = total;
        if (m_cellBegin[cell + 1] == m_cellBegin[cell])
            continue;
        m_occupiedCells.push_back(static_cast<uint32_t>(cell));
        uint32_t blockSize = 0;
        for (int32_t offset : m_grid.NeighbourOffsets())
            blockSize += m_cellBegin[cell + offset + 1] - m_cellBegin[cell + offset];
        total += blockSize;
    }
    m_blockBegin[cells] = total;
    const std::size_t blockRoom = kColumnLead + std::max<std::size_t>(total, 9 * n);
    EnsureSize(m_blockXY, 2 * blockRoom);
    EnsureSize(m_blockHome, blockRoom);
    EnsureSize(m_blockTop, cells);

    EnsureSize(m_sorted, n);
    EnsureSize(m_slotOfHome, n);
    EnsureSize(m_homeOfSlot, n);
    EnsureSize(m_blockRank, n);
    EnsureSize(m_homeDeath, n);
    EnsureSize(m_tagOfHome, n);
    EnsureSize(m_deadAtHome, n);
    EnsureSize(m_velocity, 2 * n);
    m_cellFill.assign(m_cellBegin.begin(), m_cellBegin.end() - 1);
    for (std::size_t slot = 0; slot < n; ++slot) {
        const uint32_t home = m_cellFill[m_cellOfSlot[slot]]++;
        m_sorted[home] = particles[slot];
        m_velocity[2 * home] = particles[slot].vx;
        m_velocity[2 * home + 1] = particles[slot].vy;
        m_slotOfHome[home] = static_cast<uint32_t>(slot);
        m_homeOfSlot[slot] = home;
    }
    ChooseBands();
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
    const unsigned strips = std::min<unsigned>(ThreadCount(), StripPartners::kMostStrips);
    m_stripCount = strips;
    m_stripBegin.assign(strips + 1, stride);
    m_stripBegin[0] = 0;
    m_stripOfColumn.resize(stride);
    uint64_t work = 0;
    unsigned strip = 0;
    for (uint32_t column = 0; column < stride; ++column) {
        m_stripOfColumn[column] = static_cast<uint8_t>(strip);
        work += m_columnWork[column];
        while (strip + 1 < strips && work * strips >= (strip + 1) * totalWork)
            m_stripBegin[++strip] = column + 1;
    }
}

// Cuts the grid's rows into one band per thread, each with about the same number of particles.
void CParallelPairPass::ChooseBands()
{
    const uint32_t stride = static_cast<uint32_t>(m_grid.RowStride());
    const uint32_t rows = static_cast<uint32_t>(m_grid.CellCount() / stride);
    const uint64_t n = m_cellOfSlot.size();
    const unsigned bands = ThreadCount();
    m_bandBegin.assign(bands + 1, rows);
    m_bandBegin[0] = 0;
    unsigned band = 0;
    for (uint32_t row = 0; row < rows; ++row) {
        const uint64_t seen = m_cellBegin[(row + 1) * stride];
        while (band + 1 < bands && seen * bands >= (band + 1) * n)
            m_bandBegin[++band] = row + 1;
    }
}

// The block lists of the band's cells: every particle, in ascending slot order, filed into the
// list of each occupied cell of its 3 x 3 block that lies in the band, so every list comes out
// ascending; and each particle's place in its own cell's list, its strip, and no removal yet.
void CParallelPairPass::FileBlockLists(unsigned band, const std::vector<Particle>& particles)
{
    const uint32_t stride = static_cast<uint32_t>(m_grid.RowStride());
    const uint32_t firstCell = m_bandBegin[band] * stride;
    const uint32_t cellCount = m_bandBegin[band + 1] * stride - firstCell;
    if (cellCount == 0)
        return;
    // The band's particles and those of the row beside it on either side (the ring rows are empty).
    const uint32_t reachFirst = firstCell - std::min(firstCell, stride);
    const uint32_t reachCount = firstCell + cellCount + stride - reachFirst;
    for (uint32_t cell = firstCell; cell < firstCell + cellCount; ++cell) {
        m_blockTop[cell] = m_blockBegin[cell];
        const uint8_t strip = m_stripOfColumn[(cell - firstCell) % stride];
        for (uint32_t home = m_cellBegin[cell]; home < m_cellBegin[cell + 1]; ++home) {
            m_tagOfHome[home] = strip;
            m_deadAtHome[home] = 0;
        }
    }
    float* const xy = m_blockXY.data() + 2 * kColumnLead;
    uint32_t* const homes = m_blockHome.data() + kColumnLead;
    const std::size_t n = m_cellOfSlot.size();
    for (std::size_t slot = 0; slot < n; ++slot) {
        const uint32_t cell = m_cellOfSlot[slot];
        if (cell - reachFirst >= reachCount)
            continue;
        const uint32_t home = m_homeOfSlot[slot];
        const Particle& particle = particles[slot];
        for (int32_t offset : m_grid.NeighbourOffsets()) {
            const uint32_t neighbour = cell + offset;
            if (neighbour - firstCell >= cellCount || m_cellBegin[neighbour + 1] == m_cellBegin[neighbour])
                continue;
            const uint32_t entry = m_blockTop[neighbour]++;
            xy[2 * entry] = particle.x;
            xy[2 * entry + 1] = particle.y;
            homes[entry] = home;
            if (offset == 0)
                m_blockRank[home] = entry - m_blockBegin[cell];
        }
    }
}

void CParallelPairPass::FindBandClosePairs(unsigned band)
{
    const uint32_t stride = static_cast<uint32_t>(m_grid.RowStride());
    for (uint32_t cell = m_bandBegin[band] * stride; cell < m_bandBegin[band + 1] * stride; ++cell)
        FindClosePairs(cell, m_scratch[band]);
}

// Every mature pair closer than 3 with its outer particle in this cell, with the plain loop's own
// distance arithmetic (the inner position minus the outer one): the candidate scan over the
// block's list below the particle, for a range that surely holds them, then the exact test.
void CParallelPairPass::FindClosePairs(uint32_t cell, Scratch& scratch)
{
    constexpr float kSurelyCloseSquared = 16.0f;
    const std::size_t entry = kColumnLead + m_blockBegin[cell];
    const CandidateColumns block{m_blockXY.data() + 2 * entry, m_blockHome.data() + entry};
    const InRangeHits& hits = scratch.batch.Candidates();
    for (uint32_t home = m_cellBegin[cell]; home < m_cellBegin[cell + 1]; ++home) {
        const Particle& a = m_sorted[home];
        if (!(a.age > 2))
            continue;
        uint32_t top = m_blockRank[home];
        while (top > 0) {
            const uint32_t hitCount = Scan(block, top, a.x, a.y, hits, kSurelyCloseSquared);
            for (uint32_t k = 0; k < hitCount; ++k) {
                const float d2 = hits.distanceSquared[k];
                if (d2 < kSurelyCloseSquared && std::sqrt(d2) < 3 && AreMature(a, m_sorted[hits.home[k]]))
                    scratch.closePairs.push_back(ClosePair{m_slotOfHome[home], m_slotOfHome[hits.home[k]]});
            }
        }
    }
}

// The candidate scan over a block's list from top down, as far as one batch of hits goes (a list
// shorter than a vector step portably).
uint32_t CParallelPairPass::Scan(const CandidateColumns& block, uint32_t& top, float x, float y,
                                 const InRangeHits& hits, float rangeSquared) const
{
    constexpr uint32_t room = COuterPairBatch::kCapacity;
    return top < kMaxScanLanes ? ScanCandidatesPortably(block, 0, top, x, y, hits, room, rangeSquared)
                               : m_scan(block, 0, top, x, y, hits, room, rangeSquared);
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
        MarkRemoved(event, visit);
        m_dead[event] = 1;
        if (!bursts) {
            m_kind[outer] |= m_kind[event];
            continue;
        }
        MarkRemoved(outer, visit);
        m_dead[outer] = 1;
        ++m_burstCount;
        m_dead.resize(m_dead.size() + kBurstParticleCount, 0);
        do
            ++outer;
        while (m_dead[outer]);
    }
    return true;
}

// A particle the schedule removes at a visit, as the walks see it.
void CParallelPairPass::MarkRemoved(uint32_t slot, uint32_t visit)
{
    const uint32_t home = m_homeOfSlot[slot];
    m_homeDeath[home] = visit;
    m_tagOfHome[home] |= StripPartners::kDies;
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
    const LivePartners own{m_deadAtHome.data(), m_velocity.data(), 2};
    StripPartners edge{m_tagOfHome.data(), m_deadAtHome.data(), m_homeDeath.data(), m_velocity.data(),
                       static_cast<uint8_t>(strip)};
    const uint32_t visitCount = static_cast<uint32_t>(m_visits.size());
    // The visits whose outer particle lies in the strip or in the column beside it.
    const auto nextVisit = [&](uint32_t v) {
        while (v < visitCount && (m_visits[v].column + 1 < first || m_visits[v].column > end))
            ++v;
        return v;
    };
    for (uint32_t v = nextVisit(0); v < visitCount;) {
        const Visit& visit = m_visits[v];
        const uint32_t next = nextVisit(v + 1);
        if (next < visitCount)
            PrefetchBlockOf(m_visits[next]);
        const bool outerOwned = visit.column >= first && visit.column < end;
        // Outer particles never lie in the grid's empty ring, so column - 1 and column + 1 are cells.
        if (visit.column > first && visit.column + 1 < end) {
            VisitOuter(visit, own, true, dt, scratch);
        } else {
            edge.visit = v;
            edge.outerOwned = outerOwned;
            VisitOuter(visit, edge, outerOwned, dt, scratch);
        }
        if (visit.event != kNone) {
            MarkDeadIfOwned(m_homeOfSlot[visit.event], edge);
            if (visit.bursts)
                MarkDeadIfOwned(visit.outerHome, edge);
        }
        v = next;
    }
}

// The strip's own particles removed so far, as its walk has come to them.
void CParallelPairPass::MarkDeadIfOwned(uint32_t home, const StripPartners& strip)
{
    if (strip.Owns(home))
        m_deadAtHome[home] = 1;
}

void CParallelPairPass::PrefetchBlockOf(const Visit& visit) const
{
    constexpr std::size_t kLine = 64;
    const uint32_t cell = m_cellOfSlot[visit.outer];
    const int32_t stride = m_grid.RowStride();
    for (int32_t row = -1; row <= 1; ++row) {
        const uint32_t first = cell + row * stride - 1;
        const char* begin = reinterpret_cast<const char*>(m_sorted.data() + m_cellBegin[first]);
        const char* end = reinterpret_cast<const char*>(m_sorted.data() + m_cellBegin[first + 3]);
        for (const char* line = begin; line < end; line += kLine)
            __builtin_prefetch(line, 0, 3);
    }
}

// One visit as the culled pass makes it: the outer particle's block list below its slot, scanned
// for candidates in range a batch at a time, to the end or to the event. The outer particle is a
// copy with the visit's kind; its velocity goes back when the strip owns it.
template <typename Partners>
void CParallelPairPass::VisitOuter(const Visit& visit, const Partners& partners, bool outerOwned, double dt,
                                   Scratch& scratch)
{
    const Particle& stored = m_sorted[visit.outerHome];
    float* const velocity = &m_velocity[2 * visit.outerHome];
    Particle a{stored.x, stored.y, 0.0f, 0.0f, stored.age, visit.outerKind};
    if (outerOwned) {
        a.vx = velocity[0];
        a.vy = velocity[1];
    }
    const uint32_t cell = m_cellOfSlot[visit.outer];
    const std::size_t entry = kColumnLead + m_blockBegin[cell];
    const CandidateColumns block{m_blockXY.data() + 2 * entry, m_blockHome.data() + entry};
    const InRangeHits& hits = scratch.batch.Candidates();
    uint32_t top = m_blockRank[visit.outerHome];
    for (;;) {
        const uint32_t hitCount = Scan(block, top, a.x, a.y, hits, kInteractionRangeSquared);
        uint32_t innerHome = 0;
        if (scratch.batch.Visit(m_sorted.data(), a, hitCount, partners, dt, innerHome) != PairEffect::None ||
            top == 0)
            break;
    }
    if (outerOwned) {
        velocity[0] = a.vx;
        velocity[1] = a.vy;
    }
}

// The strip's particles' velocities back to their slots: in each row of the grid its cells are
// one run of the cell-ordered copy.
void CParallelPairPass::WriteBackVelocities(unsigned strip, std::vector<Particle>& particles) const
{
    const uint32_t stride = static_cast<uint32_t>(m_grid.RowStride());
    for (uint32_t rowCell = 0; rowCell < m_grid.CellCount(); rowCell += stride)
        for (uint32_t home = m_cellBegin[rowCell + m_stripBegin[strip]]; home < m_cellBegin[rowCell + m_stripBegin[strip + 1]];
             ++home) {
            Particle& particle = particles[m_slotOfHome[home]];
            particle.vx = m_velocity[2 * home];
            particle.vy = m_velocity[2 * home + 1];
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
