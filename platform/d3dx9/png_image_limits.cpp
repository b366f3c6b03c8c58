#include "png_image_limits.h"

#include <algorithm>
#include <cstring>

namespace d3dx {

namespace {

// Deflate's largest expansion: one 258-byte match per two bits of input.
constexpr uint64_t kMaxDeflateRatio = 1032;
// Room for the zlib header and the smallest streams.
constexpr uint64_t kDeflateSlack = 1024;

constexpr size_t kMinChunkMemory = 64 * 1024;

constexpr size_t kSignatureSize = 8;
// Length and type before a chunk's data, and its CRC after.
constexpr size_t kChunkHeaderSize = 8;
constexpr size_t kChunkFrameSize = 12;

uint32_t BigEndian32(const uint8_t* bytes)
{
    return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | bytes[3];
}

} // namespace

bool PngSizeIsPlausible(uint32_t width, uint32_t height, unsigned bitsPerPixel, size_t fileSize)
{
    if (width == 0 || height == 0 || width > kMaxPngSide || height > kMaxPngSide)
        return false;
    const uint64_t texels = uint64_t(width) * height;
    if (texels > kMaxPngTexels)
        return false;
    // The filtered scanlines hold at least every pixel's bits (interlacing only adds filter bytes).
    const uint64_t imageBytes = texels * bitsPerPixel / 8;
    return imageBytes <= kMaxDeflateRatio * fileSize + kDeflateSlack;
}

bool PngChunksFitTheFile(const uint8_t* data, size_t size)
{
    // Every chunk whose length and type are there, for the decoder reads on from those.
    size_t at = kSignatureSize;
    while (at + kChunkHeaderSize <= size) {
        const uint32_t length = BigEndian32(data + at);
        if (size - at < kChunkFrameSize || length > size - at - kChunkFrameSize)
            return false;
        if (std::memcmp(data + at + 4, "IEND", 4) == 0)
            return true;
        at += kChunkFrameSize + length;
    }
    return true; // a file cut short in a chunk's length fails in the decoder, which reads no further
}

size_t MaxPngChunkMemory(size_t fileSize)
{
    return std::max(fileSize, kMinChunkMemory);
}

} // namespace d3dx
