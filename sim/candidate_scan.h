// The first stage of an outer particle's visit: which of its candidates lie within interaction
// range. The candidates of a block are columns (position, home) in ascending slot order; a scan walks
// them from the top down and packs the hits, in that descending order, with their offsets from the
// outer particle and their squared distances. One portable loop, and on x86-64 vector loops of 4
// (SSE2) and 8 (AVX2) lanes, picked by what the processor runs; all give the same hits and bits.
#pragma once

#include "sim/pair_interaction.h"

#include <cstdint>
#include <vector>

// Columns hold kColumnLead readable entries before index 0: a vector scan's last step may read
// below the first candidate and ignores what it reads there.
struct CandidateColumns {
    const float* xy;      // positions, x then y
    const uint32_t* home; // index in the cell-ordered copy of the particles
};

struct InRangeHits {
    float* dx; // candidate position minus the outer one's, as floats
    float* dy;
    float* distanceSquared; // dx * dx + dy * dy
    uint32_t* home;
};

enum class CandidateScanPath { Portable, Sse2, Avx2 };

// The most hits a scan step packs; a scan takes a step only while that many still fit in its room.
constexpr uint32_t kMaxScanLanes = 8;
constexpr uint32_t kColumnLead = kMaxScanLanes;

// Scans candidates [first, top) from top down and packs the hits (squared distance at most
// rangeSquared: kInteractionRangeSquared, or less to look for close pairs) into hits from index 0,
// stopping at first or when room - kMaxScanLanes hits are packed; top is left where the scan
// stopped. Returns the number of hits.
using CandidateScan = uint32_t (*)(const CandidateColumns& columns, uint32_t first, uint32_t& top, float ax,
                                   float ay, const InRangeHits& hits, uint32_t room, float rangeSquared);

// The paths this build has and this processor runs, the portable one first, the fastest last.
std::vector<CandidateScanPath> AvailableCandidateScanPaths();
CandidateScan CandidateScanOf(CandidateScanPath path);
const char* CandidateScanPathName(CandidateScanPath path);

// The portable scan over candidates whose positions positionOf(c) gives (x, y, for candidate c of
// the list) and whose homes are homes[c], with ScanCandidatesPortably's contract.
template <typename PositionOf>
uint32_t ScanCandidatesAt(const PositionOf& positionOf, const uint32_t* homes, uint32_t first, uint32_t& top,
                          float ax, float ay, const InRangeHits& hits, uint32_t room, float rangeSquared)
{
    uint32_t count = 0;
    uint32_t c = top;
    // Branch-free, as about two in three candidates miss: every candidate is written, hits are kept.
    for (; c > first && count + kMaxScanLanes <= room; --c) {
        const float* const position = positionOf(c - 1);
        const float dx = position[0] - ax;
        const float dy = position[1] - ay;
        const float d2 = dx * dx + dy * dy;
        hits.dx[count] = dx;
        hits.dy[count] = dy;
        hits.distanceSquared[count] = d2;
        hits.home[count] = homes[c - 1];
        count += d2 <= rangeSquared;
    }
    top = c;
    return count;
}

// The loop the portable path runs; inline, as callers also use it for lists too short to pay for a
// vector path's call and set-up.
inline uint32_t ScanCandidatesPortably(const CandidateColumns& columns, uint32_t first, uint32_t& top, float ax,
                                       float ay, const InRangeHits& hits, uint32_t room, float rangeSquared)
{
    const auto positionOf = [xy = columns.xy](uint32_t c) { return xy + 2 * c; };
    return ScanCandidatesAt(positionOf, columns.home, first, top, ax, ay, hits, room, rangeSquared);
}

