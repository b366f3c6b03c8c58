// Mip levels by box filtering: each level the 2x2 average of the level above.
#pragma once

#include "bgra_image.h"

namespace d3dx {

// Levels of a full chain for an image of this size: down to 1x1.
UINT FullMipLevelCount(UINT width, UINT height);

// The next smaller level (each side halved, at least 1): every texel is the average of the 2x2
// block above it, rounded to nearest; along a side of odd length or of length 1 the block takes
// the nearest texel inside the image again.
void BoxFilterHalve(const BgraImage& source, BgraImage* half);

} // namespace d3dx
