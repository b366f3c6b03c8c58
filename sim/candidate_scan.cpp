/*
 * Lists the scan loops that can run here and maps a path to its function and name. Callers should
 * take paths from the list, as CandidateScanOf does not check the processor.
 */
#include "sim/candidate_scan.h"

#include "sim/candidate_scan_x86.h"

std::vector<CandidateScanPath> AvailableCandidateScanPaths()
{
    std::vector<CandidateScanPath> paths{CandidateScanPath::Portable};
#if SPARKDRIFT_VECTOR_PATHS
    paths.push_back(CandidateScanPath::Sse2);
    // ScanCandidatesAvx2 is compiled for both features, so a processor lacking either could hit an
    // illegal instruction.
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
