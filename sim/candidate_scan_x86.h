// The vector loops of the candidate scan (x86-64 only; see candidate_scan.h).
#pragma once

#include "sim/candidate_scan.h"

#if SPARKDRIFT_VECTOR_PATHS
uint32_t ScanCandidatesSse2(const CandidateColumns& columns, uint32_t first, uint32_t& top, float ax, float ay,
                            const InRangeHits& hits, uint32_t room, float rangeSquared);
// Needs a processor with AVX2 and POPCNT.
uint32_t ScanCandidatesAvx2(const CandidateColumns& columns, uint32_t first, uint32_t& top, float ax, float ay,
                            const InRangeHits& hits, uint32_t room, float rangeSquared);
#endif
