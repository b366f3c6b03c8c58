#include "sim/candidate_scan.h"

#include "sim/candidate_scan_x86.h"
#include "sim/pair_interaction.h"

uint32_t ScanCandidatesPortably(const CandidateColumns& columns, uint32_t first, uint32_t& top, float ax, float ay,
                                const InRangeHits& hits, uint32_t room)
{
    uint32_t count = 0;
    uint32_t c = top;
    // Branch-free, as about two in three candidates miss: every candidate is written, hits are kept.
    for (; c > first && count + kMaxScanLanes <= room; --c) {
        const float dx = columns.x[c - 1] - ax;
        const float dy = columns.y[c - 1] - ay;
        const float d2 = dx * dx + dy * dy;
        hits.dx[count] = dx;
        hits.dy[count] = dy;
        hits.distanceSquared[count] = d2;
        hits.home[count] = columns.home[c - 1];
        count += d2 <= kInteractionRangeSquared;
    }
    top = c;
    return count;
}

std::vector<CandidateScanPath> AvailableCandidateScanPaths()
{
    std::vector<CandidateScanPath> paths{CandidateScanPath::Portable};
#if SPARKDRIFT_VECTOR_PATHS
    paths.push_back(CandidateScanPath::Sse2);
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt"))
        paths.push_back(CandidateScanPath::Avx2);
#endif
    return paths;
}

CandidateScan CandidateScanOf(CandidateScanPath path)
{
#if SPARKDRIFT_VECTOR_PATHS
    if (path == CandidateScanPath::Sse2)
        return ScanCandidatesSse2;
    if (path == CandidateScanPath::Avx2)
        return ScanCandidatesAvx2;
#endif
    (void)path;
    return ScanCandidatesPortably;
}

const char* CandidateScanPathName(CandidateScanPath path)
{
    switch (path) {
    case CandidateScanPath::Sse2:
        return "Sse2";
    case CandidateScanPath::Avx2:
        return "Avx2";
    case CandidateScanPath::Portable:
        break;
    }
    return "Portable";
}
