// What a PNG may make the image-decoding hook allocate, decided from its header before any memory is
// reserved for its texels. Both systems' decoders apply the same limits.
#pragma once

#include <cstddef>
#include <cstdint>

namespace d3dx {

// Larger than any texture a device accepts.
constexpr uint32_t kMaxPngSide = 16384;
// 8192 x 8192: 256 MiB of B, G, R, A texels.
constexpr uint64_t kMaxPngTexels = uint64_t(8192) * 8192;

// Whether an image of this size and depth (bits per pixel over all channels) can be what `fileSize`
// bytes of PNG hold: no side 0 or beyond kMaxPngSide, no more than kMaxPngTexels, and no more image
// data than deflate can make of the file (at most 1032 bytes out per byte in), so that a small file
// declaring a huge image is refused before its texels are reserved.
bool PngSizeIsPlausible(uint32_t width, uint32_t height, unsigned bitsPerPixel, size_t fileSize);

// Whether every chunk of the PNG file `data` (signature included), up to its IEND chunk or its end,
// holds no more bytes than the file has left: a length field claiming more is refused before any
// decoder reserves memory for it.
bool PngChunksFitTheFile(const uint8_t* data, size_t size);

// The most memory the decoder lets one chunk of a PNG of `fileSize` bytes take: no chunk holds more
// bytes than the file, and the small compressed chunks of ordinary images (text, colour profile)
// unpack within the floor of 64 KiB.
size_t MaxPngChunkMemory(size_t fileSize);

// Ancillary chunks of which the decoder keeps at most this many.
constexpr uint32_t kMaxPngCachedChunks = 128;

} // namespace d3dx
