#include "sim/parallel_pair_pass.h"

#include "sim/candidate_scan.h"
#include "sim/pair_interaction.h"
#include "sim/particle_storage.h"
#include "sim/reused_buffer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <new>
#include <thread>

namespace {

constexpr uint32_t kListChunk = 1024;
constexpr uint32_t kNoNext = 0xffffffffu;

// Calls work(i, next) for every i that keeps(i) holds for, in ascending order, next being the
// next such i in the same chunk (or kNoNext). available(upTo) tells how many items there are, at
// least upTo while more are to come. The kept ones are listed a chunk at a time into list
// (kListChunk entries), without branches, as they alternate unpredictably.
template <typename Available, typename Keeps, typename Work>
void ForEachKept(const Available& available, uint32_t* list, const Keeps& keeps, const Work& work)
{
    for (uint32_t chunk = 0;; chunk += kListChunk) {
        const uint32_t chunkEnd = std::min(available(chunk + kListChunk), chunk + kListChunk);
        if (chunkEnd <= chunk)
            return;
        uint32_t listed = 0;
        for (uint32_t i = chunk; i < chunkEnd; ++i) {
            list[listed] = i;
            listed += keeps(i);
        }
        for (uint32_t k = 0; k < listed; ++k)
            work(list[k], k + 1 < listed ? list[k + 1] : kNoNext);
    }
}

} // namespace

CParallelPairPass::CParallelPairPass(unsigned threadCount)
    : m_pool(threadCount), m_scan(CandidateScanOf(AvailableCandidateScanPaths().back())), m_scratch(m_pool.ThreadCount())
{
    for (Scratch& scratch : m_scratch)
        Resize(scratch.listed, kListChunk);
}

void CParallelPairPass::UseCandidateScan(CandidateScanPath path)
{
    m_scan = CandidateScanOf(path);
}

void CParallelPairPass::Run(std::vector<Particle>& particles, double dt, float worldWidth, float worldHeight)
{
    const std::size_t n = particles.size();
    // One strip needs no schedule: its walk is the culled pass's own.
    if (ThreadCount() == 1 || n < 2 || n >= kNone / 2 || !std::isfinite(25 * dt)) {
        m_serial.Run(particles, dt, worldWidth, worldHeight);
        return;
    }
    // Everything the jobs use is sized here, on the calling thread: no job allocates.
    BuildGrid(particles, worldWidth, worldHeight);
    // Each strip sorts, files and walks its own particles on one thread, so the data a walk reads
    // is mostly in its own processor's cache.
    auto lists = [this, &particles](unsigned worker) {
        const unsigned strip = StripOfWorker(worker);
        m_scratch[strip].closePairs.clear();
        m_scratch[strip].closePairsOverflow = false;
        if (strip >= m_stripCount)
            return;
        SortAndFileStrip(strip, particles);
        FindStripClosePairs(strip);
    };
    m_pool.Run(lists);
    // Crowds of particles closer than 3 to each other (as where the walls stop them) make close
    // pairs by the square of their size; past the room kept for them the frame goes to the culled
    // pass, which needs no list of them. Nothing has changed yet.
    if (!SizeSchedule(n)) {
        m_serial.Run(particles, dt, worldWidth, worldHeight);
        return;
    }
    // The calling thread builds the schedule while the others walk what it has published so far,
    // then walks the strip with the least work.
    m_visitsReady.store(0, std::memory_order_relaxed);
    m_scheduleState.store(ScheduleState::Building, std::memory_order_relaxed);
    auto walk = [this, dt, &particles](unsigned worker) {
        const unsigned strip = StripOfWorker(worker);
        if (worker == 0)
            ProduceSchedule(particles);
        if (strip >= m_stripCount)
            return;
        WalkStrip(strip, dt, m_scratch[strip]);
        if (WaitForSchedule() == ScheduleState::Ready)
            WriteBackVelocities(strip, particles);
    };
    m_pool.Run(walk);
    const ScheduleState state = m_scheduleState.load(std::memory_order_relaxed);
    if (state == ScheduleState::OutOfMemory)
        throw std::bad_alloc();
    if (state == ScheduleState::Abandoned) {
        m_serial.Run(particles, dt, worldWidth, worldHeight);
        return;
    }
    ApplyEvents(particles);
}

// The cells (each particle's found in parallel), how many particles each holds and where its
// block's list goes, the strips, and room for what is kept per particle.
void CParallelPairPass::BuildGrid(const std::vector<Particle>& particles, float worldWidth, float worldHeight)
{
    const std::size_t n = particles.size();
    m_grid.Choose(n, worldWidth, worldHeight);
    EnsureSize(m_columnOfSlot, n);
    EnsureSize(m_rowOfSlot, n);
    auto findCells = [this, &particles](unsigned worker) {
        const std::size_t count = particles.size();
        const uint32_t stride = static_cast<uint32_t>(m_grid.RowStride());
        const unsigned workers = ThreadCount();
        for (std::size_t slot = count * worker / workers; slot < count * (worker + 1) / workers; ++slot) {
            const uint32_t cell = m_grid.CellOf(particles[slot].x, particles[slot].y);
            m_columnOfSlot[slot] = cell % stride;
            m_rowOfSlot[slot] = cell / stride;
        }
    };
    m_pool.Run(findCells);

    const std::size_t cells = m_grid.CellCount();
    Assign<uint32_t>(m_cellBegin, cells + 1, 0);
    for (std::size_t slot = 0; slot < n; ++slot)
        ++m_cellBegin[CellOfSlot(static_cast<uint32_t>(slot)) + 1];
    for (std::size_t cell = 0; cell < cells; ++cell)
        m_cellBegin[cell + 1] += m_cellBegin[cell];

    MakeRoom(m_occupiedCells, cells);
    m_occupiedCells.clear();
    Resize(m_blockBegin, cells + 1);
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

    EnsureSize(m_sorted, n);
    EnsureSize(m_slotOfHome, n);
    EnsureSize(m_homeOfSlot, n);
    EnsureSize(m_blockRank, n);
    EnsureSize(m_homeDeath, n);
    EnsureSize(m_tagOfHome, n);
    EnsureSize(m_deadAtHome, n);
    EnsureSize(m_velocity, 2 * n);
    EnsureSize(m_visits, n);
    ChooseStrips();
    SizeStripScratch();
}

// Each strip's counting sort and filing state, and room for the close pairs of its particles.
void CParallelPairPass::SizeStripScratch()
{
    const uint32_t stride = static_cast<uint32_t>(m_grid.RowStride());
    const std::size_t rows = m_grid.CellCount() / stride;
    for (unsigned strip = 0; strip < m_stripCount; ++strip) {
        const uint32_t first = m_stripBegin[strip];
        const uint32_t width = m_stripBegin[strip + 1] - first;
        const uint32_t reachFirst = first - (first > 0);
        const uint32_t reachWidth = std::min(first + width + 1, stride) - reachFirst;
        Scratch& scratch = m_scratch[strip];
        EnsureSize(scratch.cellFill, rows * reachWidth);
        EnsureSize(scratch.blockTop, rows * width);
        std::size_t particles = 0;
        for (std::size_t rowCell = 0; rowCell < m_grid.CellCount(); rowCell += stride)
            particles += m_cellBegin[rowCell + first + width] - m_cellBegin[rowCell + first];
        MakeRoom(scratch.closePairs, kClosePairsPerParticle * particles);
    }
}

// Room for the schedule: false when a strip found more close pairs than it had room for.
bool CParallelPairPass::SizeSchedule(std::size_t particleCount)
{
    std::size_t closePairs = 0;
    for (unsigned strip = 0; strip < m_stripCount; ++strip) {
        if (m_scratch[strip].closePairsOverflow)
            return false;
        closePairs += m_scratch[strip].closePairs.size();
    }
    MakeRoom(m_closePairs, closePairs);
    MakeRoom(m_firstClosePair, particleCount);
    MakeRoom(m_kind, particleCount);
    // A burst takes two of the particles and a close pair.
    const std::size_t bursts = std::min(closePairs, particleCount / 2);
    MakeRoom(m_dead, particleCount + bursts * kBurstParticleCount);
    return true;
}

// Cuts the grid's columns into at most one strip per thread, with as little work in the busiest
// strip as can be (see StripWork).
void CParallelPairPass::ChooseStrips()
{
    const uint32_t stride = static_cast<uint32_t>(m_grid.RowStride());
    Assign<uint64_t>(m_columnWork, stride + 1, 0);
    for (uint32_t cell : m_occupiedCells) {
        const uint32_t count = m_cellBegin[cell + 1] - m_cellBegin[cell];
        m_columnWork[cell % stride + 1] += uint64_t{count} * (m_blockBegin[cell + 1] - m_blockBegin[cell]);
    }
    for (uint32_t column = 0; column < stride; ++column)
        m_columnWork[column + 1] += m_columnWork[column];

    const unsigned most = std::min<unsigned>(ThreadCount(), StripPartners::kMostStrips);
    Resize(m_stripBegin, most + 1);
    uint64_t low = 0;
    uint64_t high = StripWork(0, stride);
    while (low < high) {
        const uint64_t middle = low + (high - low) / 2;
        if (CutStrips(middle) <= most)
            high = middle;
        else
            low = middle + 1;
    }
    m_stripCount = CutStrips(high);
    std::fill(m_stripBegin.begin() + m_stripCount, m_stripBegin.end(), stride);
    m_lightestStrip = 0;
    for (unsigned strip = 1; strip < m_stripCount; ++strip)
        if (StripWork(m_stripBegin[strip], m_stripBegin[strip + 1]) <
            StripWork(m_stripBegin[m_lightestStrip], m_stripBegin[m_lightestStrip + 1]))
            m_lightestStrip = strip;
}

// Roughly what walking the columns first .. end - 1 costs: the candidates their particles meet, and
// a share of those of the column beside the strip on either side, whose visits the strip makes too.
uint64_t CParallelPairPass::StripWork(uint32_t first, uint32_t end) const
{
    const auto columnWork = [this](uint32_t column) { return m_columnWork[column + 1] - m_columnWork[column]; };
    const uint64_t before = first > 0 ? columnWork(first - 1) : 0;
    const uint64_t after = end < m_columnWork.size() - 1 ? columnWork(end) : 0;
    const uint64_t beside = before + after;
    return m_columnWork[end] - m_columnWork[first] + beside * 5 / 8;
}

// Cuts the columns from the left, each strip as wide as its work allows (but at least a column),
// into m_stripBegin while it has room; returns the number of strips.
unsigned CParallelPairPass::CutStrips(uint64_t mostWork)
{
    const uint32_t stride = static_cast<uint32_t>(m_columnWork.size() - 1);
    unsigned strips = 0;
    for (uint32_t first = 0; first < stride; ++strips) {
        if (strips < m_stripBegin.size())
            m_stripBegin[strips] = first;
        // The widest strip from first within the work, by bisection: the work grows with the end.
        uint32_t low = first + 1;
        uint32_t high = stride;
        while (low < high) {
            const uint32_t middle = low + (high - low + 1) / 2;
            if (StripWork(first, middle) <= mostWork)
                low = middle;
            else
                high = middle - 1;
        }
        first = low;
    }
    if (strips < m_stripBegin.size())
        m_stripBegin[strips] = stride;
    return strips;
}

// The strip's share of the cell-ordered copy and of the block lists, in one walk over the
// particles in ascending slot order: each of the strip's particles goes to its home in the copy
// (a stable counting sort, so each cell's run ascends), with its strip and no removal yet, and
// every particle is filed into the list of each occupied cell of its 3 x 3 block in the strip, so
// every list comes out ascending, with each particle's rank in its own cell's list. The homes of
// the particles of the column beside the strip on either side are counted here too.
void CParallelPairPass::SortAndFileStrip(unsigned strip, const std::vector<Particle>& particles)
{
    const uint32_t stride = static_cast<uint32_t>(m_grid.RowStride());
    const uint32_t rows = static_cast<uint32_t>(m_grid.CellCount() / stride);
    const uint32_t first = m_stripBegin[strip];
    const uint32_t width = m_stripBegin[strip + 1] - first;
    // The strip's columns and the one beside it on either side (the ring columns are empty).
    const uint32_t reachFirst = first - (first > 0);
    const uint32_t reachWidth = std::min(first + width + 1, stride) - reachFirst;
    // Where the counting sort puts the next particle of each cell in reach, and where the filing
    // puts the next entry of each of the strip's lists, kept apart from the other strips', which
    // would share cache lines with them (sized by SizeStripScratch).
    Scratch& scratch = m_scratch[strip];
    uint32_t* const fill = scratch.cellFill.data();
    uint32_t* const blockTop = scratch.blockTop.data();
    for (uint32_t row = 0; row < rows; ++row) {
        const uint32_t rowCell = row * stride;
        std::copy_n(m_cellBegin.begin() + rowCell + reachFirst, reachWidth, fill + row * reachWidth);
        std::copy_n(m_blockBegin.begin() + rowCell + first, width, blockTop + row * width);
    }
    float* const xy = m_blockXY.data() + 2 * kColumnLead;
    uint32_t* const homes = m_blockHome.data() + kColumnLead;
    const auto inReach = [&](uint32_t slot) { return m_columnOfSlot[slot] - reachFirst < reachWidth; };
    const auto all = [n = static_cast<uint32_t>(particles.size())](uint32_t) { return n; };
    ForEachKept(all, scratch.listed.data(), inReach, [&](uint32_t slot, uint32_t) {
        const uint32_t column = m_columnOfSlot[slot];
        const uint32_t row = m_rowOfSlot[slot];
        const uint32_t cell = row * stride + column;
        const uint32_t home = fill[row * reachWidth + column - reachFirst]++;
        const Particle& particle = particles[slot];
        if (column - first < width) {
            m_sorted[home] = particle;
            m_velocity[2 * home] = particle.vx;
            m_velocity[2 * home + 1] = particle.vy;
            m_slotOfHome[home] = slot;
            m_homeOfSlot[slot] = home;
            m_tagOfHome[home] = static_cast<uint8_t>(strip);
            m_deadAtHome[home] = 0;
        }
        // The 3 x 3 block row by row, left to right.
        for (int k = 0; k < 9; ++k) {
            const uint32_t neighbour = cell + m_grid.NeighbourOffsets()[k];
            const uint32_t neighbourColumn = column + k % 3 - 1;
            if (neighbourColumn - first >= width || m_cellBegin[neighbour + 1] == m_cellBegin[neighbour])
                continue;
            const uint32_t entry = blockTop[(row + k / 3 - 1) * width + neighbourColumn - first]++;
            xy[2 * entry] = particle.x;
            xy[2 * entry + 1] = particle.y;
            homes[entry] = home;
            if (neighbour == cell)
                m_blockRank[home] = entry - m_blockBegin[cell];
        }
    });
}

void CParallelPairPass::FindStripClosePairs(unsigned strip)
{
    const uint32_t stride = static_cast<uint32_t>(m_grid.RowStride());
    Scratch& scratch = m_scratch[strip];
    for (uint32_t rowCell = 0; rowCell < m_grid.CellCount() && !scratch.closePairsOverflow; rowCell += stride)
        for (uint32_t cell = rowCell + m_stripBegin[strip]; cell < rowCell + m_stripBegin[strip + 1]; ++cell)
            FindClosePairs(cell, scratch);
}

// Every pair closer than 3 with a mature outer particle in this cell, with the plain loop's own
// distance arithmetic (the inner position minus the outer one): the candidate scan over the
// block's list below the particle, for a range that surely holds them, then the exact test. The
// inner particle is noted by its home, as the other strips may still be sorting theirs. A list that
// fills the room made for it stops there, as closePairsOverflow.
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
            const uint32_t hitCount = Scan(block, top, a.x, a.y, hits, kSurelyCloseSquared, true);
            for (uint32_t k = 0; k < hitCount; ++k) {
                const float d2 = hits.distanceSquared[k];
                if (!(d2 < kSurelyCloseSquared && std::sqrt(d2) < 3))
                    continue;
                if (scratch.closePairs.size() == scratch.closePairs.capacity()) {
                    scratch.closePairsOverflow = true;
                    return;
                }
                scratch.closePairs.push_back(ClosePair{m_slotOfHome[home], hits.home[k]});
            }
        }
    }
}

// The candidate scan over a block's list from top down, as far as one batch of hits goes (a list
// shorter than a vector step portably). With withinList, the vector scans stop above the list's
// first step, which goes portably: their last step would read below the list, into the list of a
// cell another strip may still be filing.
uint32_t CParallelPairPass::Scan(const CandidateColumns& block, uint32_t& top, float x, float y,
                                 const InRangeHits& hits, float rangeSquared, bool withinList) const
{
    constexpr uint32_t room = COuterPairBatch::kCapacity;
    const uint32_t portableBelow = withinList ? kMaxScanLanes + 1 : kMaxScanLanes;
    return top < portableBelow ? ScanCandidatesPortably(block, 0, top, x, y, hits, room, rangeSquared)
                               : m_scan(block, withinList ? kMaxScanLanes : 0, top, x, y, hits, room, rangeSquared);
}

// The close pairs whose inner particle is mature too, with its slot, sorted by outer slot and inner
// slots descending.
void CParallelPairPass::IndexClosePairs(std::size_t particleCount)
{
    m_closePairs.clear();
    for (const Scratch& scratch : m_scratch)
        for (const ClosePair& pair : scratch.closePairs)
            if (m_sorted[pair.inner].age > 2)
                m_closePairs.push_back(ClosePair{pair.outer, m_slotOfHome[pair.inner]});
    std::sort(m_closePairs.begin(), m_closePairs.end(), [](const ClosePair& a, const ClosePair& b) {
        return a.outer != b.outer ? a.outer < b.outer : a.inner > b.inner;
    });
    Assign(m_firstClosePair, particleCount, kNone);
    for (std::size_t k = m_closePairs.size(); k-- > 0;)
        m_firstClosePair[m_closePairs[k].outer] = static_cast<uint32_t>(k);
}

// On the calling thread, while the others walk: the schedule, published as it goes (in buffers
// SizeSchedule made room in), and room for the bursts' particles before anything changes. A
// failing allocation ends it as OutOfMemory, so the pass throws with nothing changed.
void CParallelPairPass::ProduceSchedule(std::vector<Particle>& particles)
{
    ScheduleState state = ScheduleState::Ready;
    try {
        IndexClosePairs(particles.size());
        if (!BuildSchedule(particles))
            state = ScheduleState::Abandoned;
        else if (m_burstCount > 0)
            ReserveForAppends(particles, static_cast<std::size_t>(m_burstCount) * kBurstParticleCount);
    } catch (const std::bad_alloc&) {
        state = ScheduleState::OutOfMemory;
    }
    m_scheduleState.store(state, std::memory_order_release);
}

// The loop's outer visits with the culled pass's slot arithmetic: after a fusion the survivor is
// visited again, after a burst the next outer particle is the first live slot above A, otherwise
// the next live slot below. False when a burst's new particle would become an outer one. The
// visits are published every few hundred.
bool CParallelPairPass::BuildSchedule(const std::vector<Particle>& particles)
{
    const std::size_t n = particles.size();
    Assign<uint8_t>(m_dead, n, 0);
    Resize(m_kind, n);
    for (std::size_t slot = 0; slot < n; ++slot)
        m_kind[slot] = particles[slot].kind;
    m_burstCount = 0;

    constexpr uint32_t kPublishEvery = 256;
    uint32_t visit = 0;
    uint32_t outer = static_cast<uint32_t>(n - 1);
    for (std::ptrdiff_t i = static_cast<std::ptrdiff_t>(n) - 1; i >= 1; --i, ++visit) {
        if (visit % kPublishEvery == 0)
            m_visitsReady.store(visit, std::memory_order_release);
        if (outer >= n)
            return false;
        const uint32_t event = FindEvent(outer);
        const int32_t outerKind = m_kind[outer];
        const PairEffect effect = event == kNone ? PairEffect::None : TouchPair(m_kind[outer], m_kind[event]);
        const bool bursts = effect == PairEffect::Burst;
        m_visits[visit] = Visit{outer, event, outerKind, bursts};

        if (effect == PairEffect::None) {
            if (i > 1)
                do
                    --outer;
                while (m_dead[outer]);
            continue;
        }
        MarkRemoved(event, visit);
        m_dead[event] = 1;
        if (!bursts)
            continue;
        MarkRemoved(outer, visit);
        m_dead[outer] = 1;
        ++m_burstCount;
        Resize(m_dead, m_dead.size() + kBurstParticleCount);
        do
            ++outer;
        while (m_dead[outer]);
    }
    m_visitCount = visit;
    m_visitsReady.store(visit, std::memory_order_release);
    return true;
}

// A particle the schedule removes at a visit, as the walks see it.
void CParallelPairPass::MarkRemoved(uint32_t slot, uint32_t visit)
{
    const uint32_t home = m_homeOfSlot[slot];
    m_homeDeath[home] = visit;
    // The walks read tags meanwhile; the visit is theirs to read once they see the mark.
    std::atomic_ref<uint8_t> tag(m_tagOfHome[home]);
    tag.store(tag.load(std::memory_order_relaxed) | StripPartners::kDies, std::memory_order_release);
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

// The calling thread (worker 0) takes the strip with the least work, as it builds the schedule
// first; the others keep their own numbers.
unsigned CParallelPairPass::StripOfWorker(unsigned worker) const
{
    if (worker == 0)
        return m_lightestStrip;
    return worker == m_lightestStrip ? 0 : worker;
}

// How many visits the schedule has published, once that is at least upTo or the schedule has
// ended (none when it was abandoned, as the pass then goes to the culled pass).
uint32_t CParallelPairPass::WaitForVisits(uint32_t upTo) const
{
    for (;;) {
        const uint32_t ready = m_visitsReady.load(std::memory_order_acquire);
        if (ready >= upTo)
            return ready;
        const ScheduleState state = m_scheduleState.load(std::memory_order_acquire);
        if (state == ScheduleState::Abandoned)
            return 0;
        if (state != ScheduleState::Building)
            return m_visitsReady.load(std::memory_order_acquire);
        std::this_thread::yield();
    }
}

CParallelPairPass::ScheduleState CParallelPairPass::WaitForSchedule() const
{
    for (;;) {
        const ScheduleState state = m_scheduleState.load(std::memory_order_acquire);
        if (state != ScheduleState::Building)
            return state;
        std::this_thread::yield();
    }
}

// The strip's walk over the schedule, in order (see the class comment).
void CParallelPairPass::WalkStrip(unsigned strip, double dt, Scratch& scratch)
{
    const uint32_t first = m_stripBegin[strip];
    const uint32_t end = m_stripBegin[strip + 1];
    if (first == end)
        return;
    const OwnStripPartners own{m_deadAtHome.data(), m_velocity.data()};
    StripPartners edge{m_tagOfHome.data(), m_deadAtHome.data(), m_homeDeath.data(), m_velocity.data(),
                       static_cast<uint8_t>(strip)};
    // The visits whose outer particle lies in the strip or in the column beside it.
    const auto nearby = [&](uint32_t v) { return m_columnOfSlot[m_visits[v].outer] + 1 - first <= end + 1 - first; };
    const auto published = [this](uint32_t upTo) { return WaitForVisits(upTo); };
    ForEachKept(published, scratch.listed.data(), nearby, [&](uint32_t v, uint32_t next) {
        const Visit& visit = m_visits[v];
        if (next != kNoNext)
            PrefetchBlockOf(m_visits[next].outer);
        const uint32_t home = m_homeOfSlot[visit.outer];
        const uint32_t column = m_columnOfSlot[visit.outer];
        const bool outerOwned = column >= first && column < end;
        // Outer particles never lie in the grid's empty ring, so column - 1 and column + 1 are cells.
        if (column > first && column + 1 < end) {
            VisitOuter(visit, home, own, true, dt, scratch);
        } else {
            edge.visit = v;
            edge.outerOwned = outerOwned;
            VisitOuter(visit, home, edge, outerOwned, dt, scratch);
        }
        if (visit.event != kNone) {
            MarkDeadIfOwned(m_homeOfSlot[visit.event], edge);
            if (visit.bursts)
                MarkDeadIfOwned(home, edge);
        }
    });
}

// The strip's own particles removed so far, as its walk has come to them.
void CParallelPairPass::MarkDeadIfOwned(uint32_t home, const StripPartners& strip)
{
    if (strip.Owns(home))
        m_deadAtHome[home] = 1;
}

// The next visit's block, as the culled pass asks for it.
void CParallelPairPass::PrefetchBlockOf(uint32_t slot) const
{
    const auto runBegin = [this](uint32_t cell) { return m_cellBegin[cell]; };
    const auto runEnd = [this](uint32_t cell) { return m_cellBegin[cell + 1]; };
    m_grid.PrefetchBlock(m_sorted.data(), CellOfSlot(slot), runBegin, runEnd);
}

// One visit as the culled pass makes it: the outer particle's block list below its slot, scanned
// for candidates in range a batch at a time, to the end or to the event. The outer particle is a
// copy with the visit's kind; its velocity goes back when the strip owns it.
template <typename Partners>
void CParallelPairPass::VisitOuter(const Visit& visit, uint32_t home, const Partners& partners, bool outerOwned,
                                   double dt, Scratch& scratch)
{
    const Particle& stored = m_sorted[home];
    float* const velocity = &m_velocity[2 * home];
    Particle a{stored.x, stored.y, 0.0f, 0.0f, stored.age, visit.outerKind};
    if (outerOwned) {
        a.vx = velocity[0];
        a.vy = velocity[1];
    }
    const uint32_t cell = CellOfSlot(visit.outer);
    const std::size_t entry = kColumnLead + m_blockBegin[cell];
    const CandidateColumns block{m_blockXY.data() + 2 * entry, m_blockHome.data() + entry};
    const InRangeHits& hits = scratch.batch.Candidates();
    uint32_t top = m_blockRank[home];
    for (;;) {
        const uint32_t hitCount = Scan(block, top, a.x, a.y, hits, kInteractionRangeSquared, false);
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
    for (uint32_t rowCell = 0; rowCell < m_grid.CellCount(); rowCell += stride) {
        const uint32_t end = m_cellBegin[rowCell + m_stripBegin[strip + 1]];
        for (uint32_t home = m_cellBegin[rowCell + m_stripBegin[strip]]; home < end; ++home) {
            Particle& particle = particles[m_slotOfHome[home]];
            particle.vx = m_velocity[2 * home];
            particle.vy = m_velocity[2 * home + 1];
        }
    }
}

// The fused kinds, then the bursts in loop order (each seeded from its pair's velocities at the
// burst, where the walks stopped changing them), then the removals, as the culled pass compacts
// them.
void CParallelPairPass::ApplyEvents(std::vector<Particle>& particles)
{
    bool anyRemoved = false;
    for (uint32_t v = 0; v < m_visitCount; ++v) {
        const Visit& visit = m_visits[v];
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
