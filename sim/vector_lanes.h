// Two-double and four-float lanes for the pair pass's batched stages: SSE2 registers on x86-64, or
// plain arrays worked lane by lane where the vector paths are built out (SPARKDRIFT_VECTOR_PATHS 0).
// Every operation is one IEEE operation per lane, so both forms give the same bits.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#ifndef SPARKDRIFT_VECTOR_PATHS
#define SPARKDRIFT_VECTOR_PATHS 0
#endif

#if SPARKDRIFT_VECTOR_PATHS
#include <emmintrin.h>

struct Double2 {
    __m128d v;
};

// Both lanes from two doubles at a 16-byte boundary, or from anywhere.
inline Double2 LoadAligned(const double* p) { return {_mm_load_pd(p)}; }
inline Double2 Load(const double* p) { return {_mm_loadu_pd(p)}; }
inline void StoreAligned(double* p, Double2 a) { _mm_store_pd(p, a.v); }
inline void Store(double* p, Double2 a) { _mm_storeu_pd(p, a.v); }
inline Double2 Broadcast(double d) { return {_mm_set1_pd(d)}; }
inline Double2 Lanes(double lo, double hi) { return {_mm_set_pd(hi, lo)}; }
inline Double2 operator+(Double2 a, Double2 b) { return {_mm_add_pd(a.v, b.v)}; }
inline Double2 operator-(Double2 a, Double2 b) { return {_mm_sub_pd(a.v, b.v)}; }
inline Double2 operator*(Double2 a, Double2 b) { return {_mm_mul_pd(a.v, b.v)}; }
inline Double2 operator/(Double2 a, Double2 b) { return {_mm_div_pd(a.v, b.v)}; }
inline Double2 operator^(Double2 a, Double2 b) { return {_mm_xor_pd(a.v, b.v)}; }
inline Double2 Sqrt(Double2 a) { return {_mm_sqrt_pd(a.v)}; }
// Per lane a > b ? a : b (b where either is NaN).
inline Double2 Max(Double2 a, Double2 b) { return {_mm_max_pd(a.v, b.v)}; }
// Per lane all bits set where a < b, else clear.
inline Double2 operator<(Double2 a, Double2 b) { return {_mm_cmplt_pd(a.v, b.v)}; }
inline Double2 LowInBoth(Double2 a) { return {_mm_unpacklo_pd(a.v, a.v)}; }
inline Double2 HighInBoth(Double2 a) { return {_mm_unpackhi_pd(a.v, a.v)}; }
inline Double2 Swapped(Double2 a) { return {_mm_shuffle_pd(a.v, a.v, 1)}; }

// Per lane: ifSet where the lane's 64 mask bits are all set, ifClear where they are all clear.
inline Double2 Select(const uint64_t* mask, Double2 ifSet, Double2 ifClear)
{
    const __m128d m = _mm_castsi128_pd(_mm_loadu_si128(reinterpret_cast<const __m128i*>(mask)));
    return {_mm_or_pd(_mm_and_pd(m, ifSet.v), _mm_andnot_pd(m, ifClear.v))};
}
inline Double2 SelectWhere(Double2 mask, Double2 ifSet, Double2 ifClear)
{
    return {_mm_or_pd(_mm_and_pd(mask.v, ifSet.v), _mm_andnot_pd(mask.v, ifClear.v))};
}

// Two floats widened exactly, and two doubles rounded to floats as a float store does.
inline Double2 FromFloats(float lo, float hi) { return {_mm_cvtps_pd(_mm_setr_ps(lo, hi, 0.0f, 0.0f))}; }
inline void ToFloats(Double2 a, float& lo, float& hi)
{
    const __m128 rounded = _mm_cvtpd_ps(a.v);
    lo = _mm_cvtss_f32(rounded);
    hi = _mm_cvtss_f32(_mm_shuffle_ps(rounded, rounded, 1));
}
inline Double2 RoundToFloats(Double2 a) { return {_mm_cvtps_pd(_mm_cvtpd_ps(a.v))}; }

// sqrtf of four floats.
inline void SqrtFloat4(const float* in, float* out) { _mm_storeu_ps(out, _mm_sqrt_ps(_mm_loadu_ps(in))); }

#else

struct Double2 {
    double lo;
    double hi;
};

inline Double2 LoadAligned(const double* p) { return {p[0], p[1]}; }
inline Double2 Load(const double* p) { return {p[0], p[1]}; }
inline void StoreAligned(double* p, Double2 a)
{
    p[0] = a.lo;
    p[1] = a.hi;
}
inline void Store(double* p, Double2 a) { StoreAligned(p, a); }
inline Double2 Broadcast(double d) { return {d, d}; }
inline Double2 Lanes(double lo, double hi) { return {lo, hi}; }
inline Double2 operator+(Double2 a, Double2 b) { return {a.lo + b.lo, a.hi + b.hi}; }
inline Double2 operator-(Double2 a, Double2 b) { return {a.lo - b.lo, a.hi - b.hi}; }
inline Double2 operator*(Double2 a, Double2 b) { return {a.lo * b.lo, a.hi * b.hi}; }
inline Double2 operator/(Double2 a, Double2 b) { return {a.lo / b.lo, a.hi / b.hi}; }
inline double XorBits(double a, double b)
{
    return std::bit_cast<double>(std::bit_cast<uint64_t>(a) ^ std::bit_cast<uint64_t>(b));
}
inline Double2 operator^(Double2 a, Double2 b) { return {XorBits(a.lo, b.lo), XorBits(a.hi, b.hi)}; }
inline Double2 Sqrt(Double2 a) { return {std::sqrt(a.lo), std::sqrt(a.hi)}; }
inline Double2 Max(Double2 a, Double2 b) { return {a.lo > b.lo ? a.lo : b.lo, a.hi > b.hi ? a.hi : b.hi}; }
inline double AllBitsIf(bool set) { return std::bit_cast<double>(set ? ~uint64_t{0} : uint64_t{0}); }
inline Double2 operator<(Double2 a, Double2 b) { return {AllBitsIf(a.lo < b.lo), AllBitsIf(a.hi < b.hi)}; }
inline Double2 LowInBoth(Double2 a) { return {a.lo, a.lo}; }
inline Double2 HighInBoth(Double2 a) { return {a.hi, a.hi}; }
inline Double2 Swapped(Double2 a) { return {a.hi, a.lo}; }

inline Double2 Select(const uint64_t* mask, Double2 ifSet, Double2 ifClear)
{
    return {mask[0] ? ifSet.lo : ifClear.lo, mask[1] ? ifSet.hi : ifClear.hi};
}
inline Double2 SelectWhere(Double2 mask, Double2 ifSet, Double2 ifClear)
{
    return {std::bit_cast<uint64_t>(mask.lo) ? ifSet.lo : ifClear.lo,
            std::bit_cast<uint64_t>(mask.hi) ? ifSet.hi : ifClear.hi};
}

inline Double2 FromFloats(float lo, float hi) { return {lo, hi}; }
inline void ToFloats(Double2 a, float& lo, float& hi)
{
    lo = static_cast<float>(a.lo);
    hi = static_cast<float>(a.hi);
}
inline Double2 RoundToFloats(Double2 a) { return {static_cast<float>(a.lo), static_cast<float>(a.hi)}; }

inline void SqrtFloat4(const float* in, float* out)
{
    for (int lane = 0; lane < 4; ++lane)
        out[lane] = std::sqrt(in[lane]);
}

#endif
