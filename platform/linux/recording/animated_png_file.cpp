#include "animated_png_file.h"

#include <zlib.h>

#include <cstdlib>
#include <stdexcept>

namespace {

constexpr uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr uint8_t kColourTypeRgb = 2;
constexpr int kFilterCount = 5; // none, sub, up, average, Paeth

void PutUint32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

void PutUint16(std::vector<uint8_t>& out, uint16_t value)
{
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

// Length, type, data and the CRC of type and data.
void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data)
{
    PutUint32(out, static_cast<uint32_t>(data.size()));
    const size_t typeStart = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(0L, out.data() + typeStart, static_cast<uInt>(out.size() - typeStart));
    PutUint32(out, static_cast<uint32_t>(crc));
}

uint8_t Paeth(int left, int up, int upLeft)
{
    const int estimate = left + up - upLeft;
    const int toLeft = std::abs(estimate - left);
    const int toUp = std::abs(estimate - up);
    const int toUpLeft = std::abs(estimate - upLeft);
    if (toLeft <= toUp && toLeft <= toUpLeft)
        return static_cast<uint8_t>(left);
    return static_cast<uint8_t>(toUp <= toUpLeft ? up : upLeft);
}

// Byte i of `row` filtered with `filter`, given the row above (zeros for the first row).
uint8_t Filtered(int filter, const std::vector<uint8_t>& row, const std::vector<uint8_t>& above, size_t i)
{
    constexpr size_t kPixelBytes = 3;
    const int left = i >= kPixelBytes ? row[i - kPixelBytes] : 0;
    const int up = above[i];
    const int upLeft = i >= kPixelBytes ? above[i - kPixelBytes] : 0;
    switch (filter) {
    case 1:
        return static_cast<uint8_t>(row[i] - left);
    case 2:
        return static_cast<uint8_t>(row[i] - up);
    case 3:
        return static_cast<uint8_t>(row[i] - (left + up) / 2);
    case 4:
        return static_cast<uint8_t>(row[i] - Paeth(left, up, upLeft));
    default:
        return row[i];
    }
}

// The usual choice: the filter whose bytes, read as signed, sum to the least magnitude.
void PutFilteredRow(std::vector<uint8_t>& out, const std::vector<uint8_t>& row, const std::vector<uint8_t>& above)
{
    std::vector<uint8_t> best;
    long bestCost = -1;
    std::vector<uint8_t> candidate(row.size() + 1);
    for (int filter = 0; filter < kFilterCount; ++filter) {
        candidate[0] = static_cast<uint8_t>(filter);
        long cost = 0;
        for (size_t i = 0; i < row.size(); ++i) {
            candidate[i + 1] = Filtered(filter, row, above, i);
            cost += std::abs(static_cast<int8_t>(candidate[i + 1]));
        }
        if (bestCost < 0 || cost < bestCost) {
            bestCost = cost;
            best = candidate;
        }
    }
    out.insert(out.end(), best.begin(), best.end());
}

std::vector<uint8_t> Deflated(const std::vector<uint8_t>& data)
{
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::vector<uint8_t> out(size);
    if (compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), Z_BEST_COMPRESSION) != Z_OK)
        throw std::bad_alloc();
    out.resize(size);
    return out;
}

} // namespace

CAnimatedPngFile::CAnimatedPngFile(int width, int height, int framesPerSecond)
    : m_width(width), m_height(height), m_framesPerSecond(framesPerSecond)
{
}

void CAnimatedPngFile::AddFrame(const uint8_t* pixels, int pitch)
{
    const size_t rowBytes = static_cast<size_t>(m_width) * 3;
    std::vector<uint8_t> filtered;
    filtered.reserve((rowBytes + 1) * static_cast<size_t>(m_height));
    std::vector<uint8_t> above(rowBytes, 0);
    std::vector<uint8_t> row(rowBytes);
    for (int y = 0; y < m_height; ++y) {
        const uint8_t* source = pixels + static_cast<ptrdiff_t>(y) * pitch;
        for (int x = 0; x < m_width; ++x) {
            row[3 * x] = source[4 * x + 2];
            row[3 * x + 1] = source[4 * x + 1];
            row[3 * x + 2] = source[4 * x];
        }
        PutFilteredRow(filtered, row, above);
        above.swap(row);
    }
    m_frames.push_back(Deflated(filtered));
}

std::vector<uint8_t> CAnimatedPngFile::Bytes() const
{
    std::vector<uint8_t> out(std::begin(kSignature), std::end(kSignature));
    std::vector<uint8_t> header;
    PutUint32(header, static_cast<uint32_t>(m_width));
    PutUint32(header, static_cast<uint32_t>(m_height));
    header.insert(header.end(), {8, kColourTypeRgb, 0, 0, 0}); // depth, colour, deflate, filters, no interlace
    PutChunk(out, "IHDR", header);
    std::vector<uint8_t> animation;
    PutUint32(animation, static_cast<uint32_t>(m_frames.size()));
    PutUint32(animation, 0); // plays: for ever
    PutChunk(out, "acTL", animation);
    uint32_t sequence = 0;
    for (size_t i = 0; i < m_frames.size(); ++i) {
        std::vector<uint8_t> control;
        PutUint32(control, sequence++);
        PutUint32(control, static_cast<uint32_t>(m_width));
        PutUint32(control, static_cast<uint32_t>(m_height));
        PutUint32(control, 0); // x offset
        PutUint32(control, 0); // y offset
        PutUint16(control, 1); // shown for 1 / fps seconds
        PutUint16(control, static_cast<uint16_t>(m_framesPerSecond));
        control.push_back(0); // dispose: none
        control.push_back(0); // blend: source
        PutChunk(out, "fcTL", control);
        if (i == 0) {
            PutChunk(out, "IDAT", m_frames[i]);
            continue;
        }
        std::vector<uint8_t> data;
        PutUint32(data, sequence++);
        data.insert(data.end(), m_frames[i].begin(), m_frames[i].end());
        PutChunk(out, "fdAT", data);
    }
    PutChunk(out, "IEND", {});
    return out;
}
