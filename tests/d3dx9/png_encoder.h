// Builds PNG files in memory for the image decoder's and the texture loader's tests: the image data
// is stored uncompressed, so that the encoder is a few lines of plain code on every system.
#pragma once

#include <cstdint>
#include <vector>

// PNG colour types.
enum PngColorType : int {
    kPngGrey = 0,
    kPngRgb = 2,
    kPngPalette = 3,
    kPngGreyAlpha = 4,
    kPngRgba = 6,
};

struct PngPicture {
    int width;
    int height;
    int colorType; // PngColorType
    int bitDepth;
    std::vector<uint8_t> rows; // packed rows as the PNG stores them (16-bit samples big-endian)
    std::vector<uint8_t> palette; // R, G, B triples for palette pictures
    std::vector<uint8_t> transparency; // tRNS: palette alphas
};

std::vector<uint8_t> EncodePng(const PngPicture& picture);

// Appends a chunk of `type` with `data` and its CRC, its length field saying `declaredLength`: the
// data's length, or for a damaged file any other.
void AppendPngChunk(std::vector<uint8_t>* out, const char (&type)[5], const std::vector<uint8_t>& data,
                    uint32_t declaredLength);
void AppendPngChunk(std::vector<uint8_t>* out, const char (&type)[5], const std::vector<uint8_t>& data);
// The signature and the header chunk of a picture of that size and kind.
std::vector<uint8_t> PngStart(uint32_t width, uint32_t height, int colorType, int bitDepth);
