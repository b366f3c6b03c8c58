/*
 * Derives mip levels by repeated halving: one function counts the levels down to 1x1, the other
 * computes the next smaller level's texels.
 */
#include "mip_chain.h"

#include <algorithm>

namespace d3dx {

UINT FullMipLevelCount(UINT width, UINT height)
{
    UINT levels = 1;
    // Only the longer side matters: 5x3 runs 5, 2, 1 and gives three levels.
    for (UINT side = std::max(width, height); side > 1; side /= 2) {
        ++levels;
    }
    return levels;
}

// `half` must be a different image from `source`, because it is resized before any texel is read.
void BoxFilterHalve(const BgraImage& source, BgraImage* half)
{
    half->width = std::max(1u, source.width / 2);
    half->height = std::max(1u, source.height / 2);
    half->texels.resize(size_t(half->width) * half->height * 4);
    for (UINT y = 0; y < half->height; ++y) {
        // A source of height 1 gives row 0 twice, so its single row fills the whole block.
        const UINT top = std::min(2 * y, source.height - 1);
        const UINT bottom = std::min(2 * y + 1, source.height - 1);
        for (UINT x = 0; x < half->width; ++x) {
            const UINT left = std::min(2 * x, source.width - 1);
            const UINT right = std::min(2 * x + 1, source.width - 1);
            const BYTE* a = source.Texel(left, top);
            const BYTE* b = source.Texel(right, top);
            const BYTE* c = source.Texel(left, bottom);
            const BYTE* d = source.Texel(right, bottom);
            BYTE* out = half->Texel(x, y);
            for (int channel = 0; channel < 4; ++channel) {
                // The sum is an int, so four texels of 255 do not overflow; adding 2 rounds 0, 0,
                // 1, 1 up to 1.
                out[channel] = static_cast<BYTE>((a[channel] + b[channel] + c[channel] + d[channel] + 2) / 4);
            }
        }
    }
}

} // namespace d3dx
