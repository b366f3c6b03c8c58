#include "sim/candidate_scan_x86.h"

#if SPARKDRIFT_VECTOR_PATHS

#include <immintrin.h>

#include <array>
#include <cstddef>

namespace {

// Per mask of eight lanes: the set lanes from the highest down, one byte each, as the lane order
// a hit list in descending candidate order needs.
constexpr std::array<uint64_t, 256> MakePackingTable()
{
    std::array<uint64_t, 256> table{};
    for (uint32_t mask = 0; mask < 256; ++mask) {
        uint64_t lanes = 0;
        int filled = 0;
        for (int lane = 7; lane >= 0; --lane)
            if (mask & (1u << lane))
                lanes |= static_cast<uint64_t>(lane) << (8 * filled++);
        table[mask] = lanes;
    }
    return table;
}

constexpr std::array<uint64_t, 256> kPackingTable = MakePackingTable();

} // namespace

// The lanes of a step ending at c (lanes from c - lanes up) that lie at or above first.
uint32_t LanesAbove(uint32_t first, uint32_t c, uint32_t lanes)
{
    const uint32_t remaining = c - first;
    return remaining >= lanes ? (1u << lanes) - 1 : ((1u << lanes) - 1) & ~((1u << (lanes - remaining)) - 1);
}

// Four candidates a step in vectors; the hits are written lane by lane, branch-free (SSE2 has no
// variable shuffle to pack them).
uint32_t ScanCandidatesSse2(const CandidateColumns& columns, uint32_t first, uint32_t& top, float ax, float ay,
                            const InRangeHits& hits, uint32_t room, float rangeSquared)
{
    const __m128 axLanes = _mm_set1_ps(ax);
    const __m128 ayLanes = _mm_set1_ps(ay);
    const __m128 range = _mm_set1_ps(rangeSquared);
    uint32_t count = 0;
    uint32_t c = top;
    alignas(16) float dx[4], dy[4], d2[4];
    while (c > first && count + kMaxScanLanes <= room) {
        const float* const xy = columns.xy + 2 * static_cast<std::ptrdiff_t>(c) - 8;
        const __m128 low = _mm_loadu_ps(xy);
        const __m128 high = _mm_loadu_ps(xy + 4);
        const __m128 dxLanes = _mm_sub_ps(_mm_shuffle_ps(low, high, _MM_SHUFFLE(2, 0, 2, 0)), axLanes);
        const __m128 dyLanes = _mm_sub_ps(_mm_shuffle_ps(low, high, _MM_SHUFFLE(3, 1, 3, 1)), ayLanes);
        const __m128 d2Lanes = _mm_add_ps(_mm_mul_ps(dxLanes, dxLanes), _mm_mul_ps(dyLanes, dyLanes));
        const int mask = _mm_movemask_ps(_mm_cmple_ps(d2Lanes, range)) & static_cast<int>(LanesAbove(first, c, 4));
        if (mask != 0) {
            _mm_store_ps(dx, dxLanes);
            _mm_store_ps(dy, dyLanes);
            _mm_store_ps(d2, d2Lanes);
            for (int lane = 3; lane >= 0; --lane) {
                hits.dx[count] = dx[lane];
                hits.dy[count] = dy[lane];
                hits.distanceSquared[count] = d2[lane];
                hits.home[count] = (columns.home + c - 4)[lane];
                count += (mask >> lane) & 1;
            }
        }
        c = c - first >= 4 ? c - 4 : first;
    }
    top = c;
    return count;
}

// The in-lane shuffle of eight x, y pairs leaves the x (or y) of candidates 0 1 4 5 2 3 6 7.
__attribute__((target("avx2"))) __m256 InOrder(__m256 shuffled)
{
    return _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(shuffled), _MM_SHUFFLE(3, 1, 2, 0)));
}

// Eight candidates a step: compare, then pack the hits with one permutation per column.
__attribute__((target("avx2,popcnt"))) uint32_t ScanCandidatesAvx2(const CandidateColumns& columns, uint32_t first,
                                                                   uint32_t& top, float ax, float ay,
                                                                   const InRangeHits& hits, uint32_t room, float rangeSquared)
{
    const __m256 axLanes = _mm256_set1_ps(ax);
    const __m256 ayLanes = _mm256_set1_ps(ay);
    const __m256 range = _mm256_set1_ps(rangeSquared);
    uint32_t count = 0;
    uint32_t c = top;
    while (c > first && count + kMaxScanLanes <= room) {
        const float* const xy = columns.xy + 2 * static_cast<std::ptrdiff_t>(c) - 16;
        const __m256 low = _mm256_loadu_ps(xy);
        const __m256 high = _mm256_loadu_ps(xy + 8);
        const __m256 dx = _mm256_sub_ps(InOrder(_mm256_shuffle_ps(low, high, _MM_SHUFFLE(2, 0, 2, 0))), axLanes);
        const __m256 dy = _mm256_sub_ps(InOrder(_mm256_shuffle_ps(low, high, _MM_SHUFFLE(3, 1, 3, 1))), ayLanes);
        const __m256 d2 = _mm256_add_ps(_mm256_mul_ps(dx, dx), _mm256_mul_ps(dy, dy));
        const unsigned mask = static_cast<unsigned>(_mm256_movemask_ps(_mm256_cmp_ps(d2, range, _CMP_LE_OQ))) &
                              LanesAbove(first, c, 8);
        const __m256i order = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&kPackingTable[mask])));
        const __m256i home = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(columns.home + c - 8));
        _mm256_storeu_ps(hits.dx + count, _mm256_permutevar8x32_ps(dx, order));
        _mm256_storeu_ps(hits.dy + count, _mm256_permutevar8x32_ps(dy, order));
        _mm256_storeu_ps(hits.distanceSquared + count, _mm256_permutevar8x32_ps(d2, order));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(hits.home + count), _mm256_permutevar8x32_epi32(home, order));
        count += static_cast<uint32_t>(__builtin_popcount(mask));
        c = c - first >= 8 ? c - 8 : first;
    }
    top = c;
    return count;
}

#endif
