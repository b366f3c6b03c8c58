// One square image of the icon: the particle's glow as coverage, in one colour.
#pragma once

#include <cstdint>
#include <vector>

struct IconImage {
    int size = 0;
    // size * size pixels as blue, green, red, alpha (not premultiplied), row by row from the top.
    std::vector<uint8_t> bgra;
};

// `grey` is the particle image (sourceSize * sourceSize brightness values, rows from the top); each
// pixel of the result averages the source area it covers, brightness becoming alpha.
IconImage DrawIconImage(const std::vector<uint8_t>& grey, int sourceSize, int size);
