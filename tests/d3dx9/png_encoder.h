// Builds PNG files in memory for the texture loader's tests.
#pragma once

#include <cstdint>
#include <vector>

struct PngPicture {
    int width;
    int height;
    int colorType; // PNG_COLOR_TYPE_*
    int bitDepth;
    std::vector<uint8_t> rows; // packed rows as the PNG stores them (16-bit samples big-endian)
    std::vector<uint8_t> palette; // R, G, B triples for palette pictures
    std::vector<uint8_t> transparency; // tRNS: palette alphas
};

std::vector<uint8_t> EncodePng(const PngPicture& picture);
