// The image-decoding hook: PNG bytes in, 8-bit B, G, R, A texels out.
#pragma once

#include "bgra_image.h"

namespace d3dx {

struct PngImageProperties {
    bool hasAlpha = false; // an alpha channel or a transparency chunk
    bool isGrey = false;
};

// Decodes any standard PNG (grey, RGB or palette, with or without alpha or transparency, any bit
// depth, interlaced or not) to 8 bits per channel; a missing alpha channel becomes 255. Returns
// false for data that is not a decodable PNG.
bool DecodePng(const void* data, size_t size, BgraImage* image, PngImageProperties* properties);

} // namespace d3dx
