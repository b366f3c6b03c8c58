// A decoded image in memory: 8-bit B, G, R, A bytes per pixel, rows top to bottom, no padding.
#pragma once

#include <windows.h>

#include <vector>

namespace d3dx {

struct BgraImage {
    UINT width = 0;
    UINT height = 0;
    std::vector<BYTE> texels; // width * height * 4 bytes

    BYTE* Texel(UINT x, UINT y) { return &texels[(size_t(y) * width + x) * 4]; }
    const BYTE* Texel(UINT x, UINT y) const { return &texels[(size_t(y) * width + x) * 4]; }
};

} // namespace d3dx
