#include "sim/parallel_pair_pass.h"

#include "sim/candidate_scan.h"
#include "sim/pair_interaction.h"
#include "sim/particle_storage.h"

#if SPARKDRIFT_VECTOR_PATHS
#include <emmintrin.h>
#endif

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
    auto blocks = [this](uint32_t cell, Scratch& scratch) {
        const Candidate* const block = BuildBlock(cell, scratch);
        FindClosePairs(cell, block, block + (m_blockBegin[cell + 1] - m_blockBegin[cell]), scratch);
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
    auto index = [this](uint32_t cell, Scratch&) { IndexScheduleByHome(cell); };
    ForEachOccupiedCell(index);
    auto fold = [this, dt](uint32_t cell, Scratch& scratch) { FoldCell(cell, dt, scratch); };
    ForEachOccupiedCell(fold);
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
    EnsureSize(m_foldedVelocity, 2 * n);
    EnsureSize(m_homeVisit, n);
    EnsureSize(m_homeDeath, n);
    m_cellFill.assign(m_cellBegin.begin(), m_cellBegin.end() - 1);
    for (std::size_t slot = 0; slot < n; ++slot) {
        const uint32_t home = m_cellFill[m_cellOfSlot[slot]]++;
        const Particle& particle = particles[slot];
        m_sorted[home] = particle;
        m_cellCandidates[home] = Candidate{particle.x, particle.y, static_cast<uint32_t>(slot), home};
    }
    // Every thread's buffers at once, so a thread that got no cells yet does not allocate later,
    // with room to spare, so they grow only when the densest block has doubled.
    const std::size_t scratchRoom = 2 * (std::size_t{m_maxBlockSize} + 1) + kMaxScanLanes;
    for (Scratch& scratch : m_scratch) {
        if (scratch.hitSlot.size() >= m_maxBlockSize + kMaxScanLanes)
            continue;
        scratch.mergeA.resize(scratchRoom);
        scratch.mergeB.resize(scratchRoom);
        // The branch-free collection writes one entry past the last hit.
        scratch.hitSlot.resize(scratchRoom);
        scratch.hitHome.resize(scratchRoom);
        scratch.hitDx.resize(scratchRoom);
        scratch.hitDy.resize(scratchRoom);
        scratch.hitDistanceSquared.resize(scratchRoom);
        EnsureSize(scratch.updates, 2 * scratchRoom);
        ReservePairs(scratch, 2 * scratchRoom);
        EnsureSize(scratch.terms, kFoldGroup * 2 * scratchRoom);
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
// as the candidate scan's columns; returns the merged list in the scratch buffers.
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
    for (std::size_t k = 0; k < mergedCount; ++k) {
        xy[2 * k] = block[k].x;
        xy[2 * k + 1] = block[k].y;
        homes[k] = block[k].home;
    }
    return block;
}

// Every mature pair closer than 3 with its outer particle in this cell, inner slots descending,
// with the plain loop's own distance arithmetic (the inner position minus the outer one).
void CParallelPairPass::FindClosePairs(uint32_t cell, const Candidate* first, const Candidate* last,
                                       Scratch& scratch) const
{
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

// Per home, what the folds need most of the schedule, next to the particles they read.
void CParallelPairPass::IndexScheduleByHome(uint32_t cell)
{
    for (uint32_t home = m_cellBegin[cell]; home < m_cellBegin[cell + 1]; ++home) {
        const uint32_t slot = m_cellCandidates[home].slot;
        const uint32_t visit = m_firstVisit[slot];
        const bool regular = visit == kNone || (m_visits[visit].nextOfOuter == kNone && m_visits[visit].event == kNone);
        m_homeVisit[home] = regular ? visit : kIrregular;
        m_homeDeath[home] = m_death[slot];
    }
}

// Folds the cell's particles a few at a time, so that their velocities, each a chain of dependent
// roundings, advance side by side.
void CParallelPairPass::FoldCell(uint32_t cell, double dt, Scratch& scratch)
{
    const std::size_t entry = kColumnLead + m_blockBegin[cell];
    const CandidateColumns block{m_blockXY.data() + 2 * entry, m_blockHome.data() + entry};
    const uint32_t blockSize = m_blockBegin[cell + 1] - m_blockBegin[cell];
    for (uint32_t group = m_cellBegin[cell]; group < m_cellBegin[cell + 1]; group += kFoldGroup) {
        const uint32_t members = std::min<uint32_t>(kFoldGroup, m_cellBegin[cell + 1] - group);
        std::size_t termBegin[kFoldGroup + 1] = {};
        for (uint32_t g = 0; g < members; ++g) {
            const uint32_t home = group + g;
            const Particle& folded = m_sorted[home];
            const uint32_t slot = m_cellCandidates[home].slot;
            termBegin[g + 1] = termBegin[g];
            // A particle a fusion removes keeps its velocity: it is gone at the end.
            const uint32_t death = m_death[slot];
            if (death != kNone && !m_visits[death].bursts)
                continue;
            const uint32_t hitCount = CollectHits(home, block, blockSize, folded.x, folded.y, scratch);
            if (!ListUpdates(slot, hitCount, scratch))
                std::sort(scratch.updates.begin(), scratch.updates.begin() + scratch.updateCount,
                          [](const Update& a, const Update& b) { return a.order < b.order; });
            const std::size_t pairCount = DescribePairs(folded, scratch);
            EnsureSize(scratch.terms, termBegin[g] + pairCount);
            ComputeTerms(scratch, 0, pairCount, dt, scratch.terms.data() + termBegin[g]);
            termBegin[g + 1] += pairCount;
        }
        float vx[kFoldGroup], vy[kFoldGroup];
        std::size_t longest = 0;
        for (uint32_t g = 0; g < members; ++g) {
            vx[g] = m_sorted[group + g].vx;
            vy[g] = m_sorted[group + g].vy;
            longest = std::max(longest, termBegin[g + 1] - termBegin[g]);
        }
        const Terms* const terms = scratch.terms.data();
        for (std::size_t j = 0; j < longest; ++j)
            for (uint32_t g = 0; g < members; ++g)
                if (termBegin[g] + j < termBegin[g + 1]) {
                    const Terms& t = terms[termBegin[g] + j];
                    float x = vx[g];
                    float y = vy[g];
                    AddTo(x, t.shoveX);
                    AddTo(y, t.shoveY);
                    AddTo(x, t.swirlX);
                    AddTo(y, t.swirlY);
                    const float draggedX = static_cast<float>(x - t.dragFactor * x);
                    const float draggedY = static_cast<float>(y - t.dragFactor * y);
                    vx[g] = t.drags ? draggedX : x;
                    vy[g] = t.drags ? draggedY : y;
                }
        for (uint32_t g = 0; g < members; ++g) {
            m_foldedVelocity[2 * (group + g)] = vx[g];
            m_foldedVelocity[2 * (group + g) + 1] = vy[g];
        }
    }
}

// The candidates of the block within range of (x, y), the particle at home itself left out,
// walking the block from the top, so in descending slot order: the culled pass's candidate scan
// (a block shorter than a vector step scanned portably), then the partners' slots.
uint32_t CParallelPairPass::CollectHits(uint32_t home, const CandidateColumns& block, uint32_t blockSize, float x,
                                        float y, Scratch& scratch) const
{
    const InRangeHits hits{scratch.hitDx.data(), scratch.hitDy.data(), scratch.hitDistanceSquared.data(),
                           scratch.hitHome.data()};
    // The hit buffers have room for the whole block and a scan step more, so one scan covers it.
    const uint32_t room = static_cast<uint32_t>(scratch.hitHome.size());
    uint32_t top = blockSize;
    const uint32_t found = blockSize < kMaxScanLanes ? ScanCandidatesPortably(block, 0, top, x, y, hits, room)
                                                     : m_scan(block, 0, top, x, y, hits, room);
    uint32_t* const homes = scratch.hitHome.data();
    uint32_t* const slots = scratch.hitSlot.data();
    uint32_t count = 0;
    // Branch-free: every hit is written, all but the particle itself kept.
    for (uint32_t k = 0; k < found; ++k) {
        const uint32_t partner = homes[k];
        homes[count] = partner;
        slots[count] = m_cellCandidates[partner].slot;
        count += partner != home;
    }
    return count;
}

// Lists the visits that may change the particle in this slot, keyed by loop order; true when they
// came out in that order (always, unless a burst sent an outer visit back up to a slot above).
// Before its own visits the particle meets each outer partner above it on each of that partner's
// visits that reaches it: while the particle is live and the visit does not end above it. Its own
// visits then meet every in-range partner below that is live at the visit, down to the event.
bool CParallelPairPass::ListUpdates(uint32_t slot, uint32_t hitCount, Scratch& scratch) const
{
    std::vector<Update>& updates = scratch.updates;
    std::size_t count = 0;
    // Keeps room for hitCount more updates than listed, so the common visits, at most one per hit
    // in each run over the hits, are written without checks (and branch-free).
    const auto makeRoom = [&](std::size_t more) {
        if (updates.size() < count + more + hitCount)
            updates.resize(2 * (count + more + hitCount));
    };
    makeRoom(0);
    bool inOrder = true;
    uint64_t lastOrder = 0;
    const auto orderOf = [](uint32_t visit, uint32_t innerSlot) {
        return (static_cast<uint64_t>(visit) << 32) | (kNone - innerSlot);
    };
    const auto add = [&](uint32_t visit, uint32_t innerSlot, uint32_t hit, int32_t outerKind, bool foldedIsOuter) {
        const uint64_t order = orderOf(visit, innerSlot);
        inOrder = inOrder && (count == 0 || order > lastOrder);
        lastOrder = order;
        updates[count++] = Update{order, hit, outerKind, foldedIsOuter};
    };

    const uint32_t* const hitSlot = scratch.hitSlot.data();
    const uint32_t* const hitHome = scratch.hitHome.data();
    const uint32_t death = m_death[slot];
    uint32_t hit = 0;
    for (; hit < hitCount && hitSlot[hit] > slot; ++hit) {
        const uint32_t home = hitHome[hit];
        const uint32_t onlyVisit = m_homeVisit[home];
        if (onlyVisit != kIrregular) {
            if (onlyVisit < death)
                add(onlyVisit, slot, hit, m_sorted[home].kind, false);
            continue;
        }
        for (uint32_t v = m_firstVisit[hitSlot[hit]]; v != kNone; v = m_visits[v].nextOfOuter) {
            const Visit& visit = m_visits[v];
            if (v < death && (visit.event == kNone || visit.event < slot)) {
                makeRoom(1);
                add(v, slot, hit, visit.outerKind, false);
            }
        }
    }
    // The particle's own visits: in each, the partners' orders rise as their slots fall, so only
    // the first can come out of order (checked against the visit's first hit, kept or not: at
    // worst a needless sort).
    const uint32_t firstBelow = hit;
    for (uint32_t v = m_firstVisit[slot]; v != kNone; v = m_visits[v].nextOfOuter) {
        const Visit& visit = m_visits[v];
        const uint32_t lowest = visit.event == kNone ? 0 : visit.event + 1; // the event's partner stops the visit
        const int32_t outerKind = visit.outerKind;
        if (firstBelow < hitCount)
            inOrder = inOrder && (count == 0 || orderOf(v, hitSlot[firstBelow]) > lastOrder);
        makeRoom(0);
        Update* const out = updates.data();
        std::size_t written = count;
        for (hit = firstBelow; hit < hitCount; ++hit) {
            const uint32_t inner = hitSlot[hit];
            out[written] = Update{orderOf(v, inner), hit, outerKind, 1};
            written += (m_homeDeath[hitHome[hit]] > v) & (inner >= lowest);
        }
        if (written > count)
            lastOrder = out[written - 1].order;
        count = written;
    }
    scratch.updateCount = count;
    return inOrder;
}

void CParallelPairPass::ReservePairs(Scratch& scratch, std::size_t count)
{
    for (std::vector<double>* buffer : {&scratch.pairDist, &scratch.pairDx, &scratch.pairDy, &scratch.pairAges,
                                        &scratch.pairSide})
        EnsureSize(*buffer, count);
    EnsureSize(scratch.pairAttracts, count);
}

// What the terms of each listed visit are made of, with the plain loop's distance arithmetic
// (inner position minus outer one, in float). A visit that neither attracts nor comes within the
// reach of repulsion changes nothing and is left out (branch-free: each is written, the others
// kept). Returns the number of visits described.
std::size_t CParallelPairPass::DescribePairs(const Particle& folded, Scratch& scratch) const
{
    const std::size_t count = scratch.updateCount;
    ReservePairs(scratch, count);
    const Update* const updates = scratch.updates.data();
    const uint32_t* const hitHome = scratch.hitHome.data();
    double* const pairDist = scratch.pairDist.data();
    double* const pairDx = scratch.pairDx.data();
    double* const pairDy = scratch.pairDy.data();
    double* const pairAges = scratch.pairAges.data();
    double* const pairSide = scratch.pairSide.data();
    uint64_t* const pairAttracts = scratch.pairAttracts.data();
    std::size_t described = 0;
    for (std::size_t n = 0; n < count; ++n) {
        const std::size_t k = described;
        const Update& update = updates[n];
        const Particle& partner = m_sorted[hitHome[update.hit]];
        const bool outer = update.foldedIsOuter != 0;
        const Particle& a = outer ? folded : partner;
        const Particle& b = outer ? partner : folded;
        const float dx = b.x - a.x;
        const float dy = b.y - a.y;
        const float dist = std::sqrt(dx * dx + dy * dy);
        pairDist[k] = dist;
        pairDx[k] = dx;
        pairDy[k] = dy;
        const double ta = a.age < 2 ? a.age : 2.0;
        const double tb = b.age < 2 ? b.age : 2.0;
        pairAges[k] = ta + tb;
        pairSide[k] = outer ? 1.0 : -1.0;
        const bool attracts = (a.age > 2) & (b.age > 2) & AreCompatible(update.outerKind, b.kind);
        pairAttracts[k] = attracts ? ~uint64_t{0} : 0;
        described += attracts | (dist <= 40);
    }
    return described;
}

// The terms of the described visits begin .. end, with the arithmetic of AttractPair and RepelPair
// (same operations, types and order; products only commuted), both worked out and the pair's kind
// chosen, so nothing branches. A subtraction becomes the addition of the negated term, which is
// the same operation. A pair that does nothing adds -0 twice and does not drag. With SSE2, two
// visits at a time: each lane rounds exactly as the scalar operation.
void CParallelPairPass::ComputeTerms(const Scratch& scratch, std::size_t begin, std::size_t end, double dt, Terms* terms)
{
#if SPARKDRIFT_VECTOR_PATHS
    for (; begin + 2 <= end; begin += 2)
        ComputeTwoTerms(scratch, begin, dt, terms);
#endif
    const double k = 25 * dt;
    for (std::size_t i = begin; i < end; ++i) {
        const double dist = scratch.pairDist[i];
        const bool attracts = scratch.pairAttracts[i] != 0;
        const double side = scratch.pairSide[i];
        const double attractL = dist < 36 ? 36.0 : dist;
        const double repelL = dist < 20 ? 20.0 : dist;
        const double L = attracts ? attractL : repelL;
        const double root = std::sqrt(attracts ? L : L - 16);
        double w = scratch.pairAges[i] * (-25) / root * dt;
        w = L < 32 ? 10 * w : w;
        const double scale = attracts ? k : w;
        const double divisor = attracts ? root : L;
        const bool shoves = attracts || dist <= 40;
        const double ck = (L > 40 ? 1.0 : 1.5) * k;
        const bool swirls = attracts && dist > 12;
        Terms& t = terms[i];
        t.shoveX = shoves ? side * (scratch.pairDx[i] * scale / divisor) : -0.0;
        t.shoveY = shoves ? side * (scratch.pairDy[i] * scale / divisor) : -0.0;
        t.swirlX = swirls ? side * (ck * scratch.pairDy[i] / L) : -0.0;
        t.swirlY = swirls ? -side * (ck * scratch.pairDx[i] / L) : -0.0;
        t.dragFactor = (L > 40 ? 0.5 : 0.9) * dt;
        t.drags = scratch.pairAttracts[i];
    }
}

#if SPARKDRIFT_VECTOR_PATHS
void CParallelPairPass::ComputeTwoTerms(const Scratch& scratch, std::size_t i, double dt, Terms* terms)
{
    const auto select = [](__m128d mask, __m128d yes, __m128d no) {
        return _mm_or_pd(_mm_and_pd(mask, yes), _mm_andnot_pd(mask, no));
    };
    const auto constant = [](double value) { return _mm_set1_pd(value); };
    const __m128d timeStep = constant(dt);
    const __m128d k = constant(25 * dt);
    const __m128d dist = _mm_loadu_pd(&scratch.pairDist[i]);
    const __m128d dx = _mm_loadu_pd(&scratch.pairDx[i]);
    const __m128d dy = _mm_loadu_pd(&scratch.pairDy[i]);
    const __m128d side = _mm_loadu_pd(&scratch.pairSide[i]);
    const __m128d attracts = _mm_castsi128_pd(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&scratch.pairAttracts[i])));
    const __m128d minusZero = constant(-0.0);

    const __m128d attractL = select(_mm_cmplt_pd(dist, constant(36)), constant(36), dist);
    const __m128d repelL = select(_mm_cmplt_pd(dist, constant(20)), constant(20), dist);
    const __m128d L = select(attracts, attractL, repelL);
    const __m128d root = _mm_sqrt_pd(select(attracts, L, _mm_sub_pd(L, constant(16))));
    __m128d w = _mm_mul_pd(_mm_div_pd(_mm_mul_pd(_mm_loadu_pd(&scratch.pairAges[i]), constant(-25)), root), timeStep);
    w = select(_mm_cmplt_pd(L, constant(32)), _mm_mul_pd(constant(10), w), w);
    const __m128d scale = select(attracts, k, w);
    const __m128d divisor = select(attracts, root, L);
    const __m128d shoves = _mm_or_pd(attracts, _mm_cmple_pd(dist, constant(40)));
    const __m128d far = _mm_cmpgt_pd(L, constant(40));
    const __m128d ck = _mm_mul_pd(select(far, constant(1.0), constant(1.5)), k);
    const __m128d swirls = _mm_and_pd(attracts, _mm_cmpgt_pd(dist, constant(12)));

    const __m128d shoveX = select(shoves, _mm_mul_pd(side, _mm_div_pd(_mm_mul_pd(dx, scale), divisor)), minusZero);
    const __m128d shoveY = select(shoves, _mm_mul_pd(side, _mm_div_pd(_mm_mul_pd(dy, scale), divisor)), minusZero);
    const __m128d swirlX = select(swirls, _mm_mul_pd(side, _mm_div_pd(_mm_mul_pd(ck, dy), L)), minusZero);
    const __m128d swirlY =
        select(swirls, _mm_mul_pd(_mm_xor_pd(side, minusZero), _mm_div_pd(_mm_mul_pd(ck, dx), L)), minusZero);
    const __m128d dragFactor = _mm_mul_pd(select(far, constant(0.5), constant(0.9)), timeStep);

    Terms& first = terms[i];
    Terms& second = terms[i + 1];
    _mm_storel_pd(&first.shoveX, shoveX);
    _mm_storeh_pd(&second.shoveX, shoveX);
    _mm_storel_pd(&first.shoveY, shoveY);
    _mm_storeh_pd(&second.shoveY, shoveY);
    _mm_storel_pd(&first.swirlX, swirlX);
    _mm_storeh_pd(&second.swirlX, swirlX);
    _mm_storel_pd(&first.swirlY, swirlY);
    _mm_storeh_pd(&second.swirlY, swirlY);
    _mm_storel_pd(&first.dragFactor, dragFactor);
    _mm_storeh_pd(&second.dragFactor, dragFactor);
    first.drags = scratch.pairAttracts[i];
    second.drags = scratch.pairAttracts[i + 1];
}
#endif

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
