/*
 * Turns a picture's packed rows into the bytes of a PNG file. EncodePng takes the signature and
 * header from PngStart, adds the palette and transparency chunks when the picture has them, then
 * the image data and the end chunk. The image data passes through FilteredRows and then StoredZlib
 * before it is wrapped. Chunks are appended to the caller's buffer, so they land in the file in
 * the order of the calls.
 */
#include "png_encoder.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>

namespace {

// Table-driven CRC-32, low bit first: the register starts with all bits set and is inverted at the
// end, so empty input gives 0.
uint32_t Crc32(const std::vector<uint8_t>& bytes)
{
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) {
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            t[n] = c;
        }
        return t;
    }();
    uint32_t crc = 0xFFFFFFFFu;
    for (uint8_t b : bytes) {
        crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
    }
    return crc ^ 0xFFFFFFFFu;
}

uint32_t Adler32(const std::vector<uint8_t>& bytes)
{
    uint32_t a = 1;
    uint32_t b = 0;
    for (uint8_t byte : bytes) {
        // Taking the remainder at each byte keeps both sums below 65521, so each fits its 16-bit
        // half of the result.
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

void AppendBigEndian(std::vector<uint8_t>* out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8) {
        out->push_back(uint8_t(value >> shift));
    }
}

// A zlib stream of stored (uncompressed) deflate blocks.
std::vector<uint8_t> StoredZlib(const std::vector<uint8_t>& raw)
{
    // A stored block's length field has 16 bits, so longer data is split.
    constexpr size_t kMaxBlock = 65535;
    std::vector<uint8_t> out{0x78, 0x01};
    size_t at = 0;
    // The body runs once even for empty input, because the stream needs a block marked as final.
    do {
        const size_t length = std::min(kMaxBlock, raw.size() - at);
        out.push_back(at + length == raw.size() ? 1 : 0);
        out.push_back(uint8_t(length));
        out.push_back(uint8_t(length >> 8));
        // The length is repeated with its bits inverted: 3 bytes give 03 00 FC FF.
        out.push_back(uint8_t(~length));
        out.push_back(uint8_t(~length >> 8));
        out.insert(out.end(), raw.begin() + std::ptrdiff_t(at), raw.begin() + std::ptrdiff_t(at + length));
        at += length;
    } while (at < raw.size());
    AppendBigEndian(&out, Adler32(raw));
    return out;
}

// Each row behind filter type 0 (none).
std::vector<uint8_t> FilteredRows(const PngPicture& picture)
{
    // The height must not be 0, and the rows must all have the same size.
    const size_t rowBytes = picture.rows.size() / size_t(picture.height);
    std::vector<uint8_t> raw;
    for (int y = 0; y < picture.height; ++y) {
        raw.push_back(0);
        const auto row = picture.rows.begin() + std::ptrdiff_t(y * rowBytes);
        raw.insert(raw.end(), row, row + std::ptrdiff_t(rowBytes));
    }
    return raw;
}

} // namespace

void AppendPngChunk(std::vector<uint8_t>* out, const char (&type)[5], const std::vector<uint8_t>& data,
                    uint32_t declaredLength)
{
    AppendBigEndian(out, declaredLength);
    // The CRC covers type and data but not the length, so a false declaredLength leaves it valid.
    // The type's closing zero is left out.
    std::vector<uint8_t> typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    out->insert(out->end(), typed.begin(), typed.end());
    AppendBigEndian(out, Crc32(typed));
}

void AppendPngChunk(std::vector<uint8_t>* out, const char (&type)[5], const std::vector<uint8_t>& data)
{
    AppendPngChunk(out, type, data, uint32_t(data.size()));
}

std::vector<uint8_t> PngStart(uint32_t width, uint32_t height, int colorType, int bitDepth)
{
    std::vector<uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    AppendBigEndian(&header, width);
    AppendBigEndian(&header, height);
    header.insert(header.end(), {uint8_t(bitDepth), uint8_t(colorType), 0, 0, 0});
    AppendPngChunk(&out, "IHDR", header);
    return out;
}

std::vector<uint8_t> EncodePng(const PngPicture& picture)
{
    std::vector<uint8_t> out =
        PngStart(uint32_t(picture.width), uint32_t(picture.height), picture.colorType, picture.bitDepth);
    if (!picture.palette.empty()) {
        AppendPngChunk(&out, "PLTE", picture.palette);
    }
    if (!picture.transparency.empty()) {
        AppendPngChunk(&out, "tRNS", picture.transparency);
    }
    AppendPngChunk(&out, "IDAT", StoredZlib(FilteredRows(picture)));
    AppendPngChunk(&out, "IEND", {});
    return out;
}
