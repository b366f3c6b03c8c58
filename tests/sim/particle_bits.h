// Bitwise comparison of particle arrays, field by field (the record has padding, whose bytes are
// unspecified, so the arrays are not compared as a whole).
#pragma once

#include "sim/particle.h"

#include <cstddef>
#include <cstring>
#include <vector>

template <typename T>
bool SameBits(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

inline bool SameBits(const Particle& a, const Particle& b)
{
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.vx, b.vx) && SameBits(a.vy, b.vy) &&
           SameBits(a.age, b.age) && a.kind == b.kind;
}

// Index of the first particle that differs, or the shorter size when one array is a prefix of the
// other, or -1 when both are the same bits.
inline std::ptrdiff_t FirstDifference(const std::vector<Particle>& a, const std::vector<Particle>& b)
{
    const std::size_t common = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < common; ++i)
        if (!SameBits(a[i], b[i]))
            return static_cast<std::ptrdiff_t>(i);
    return a.size() == b.size() ? -1 : static_cast<std::ptrdiff_t>(common);
}
