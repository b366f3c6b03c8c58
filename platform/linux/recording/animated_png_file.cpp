#include "animated_png_file.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace {

constexpr uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr uint8_t kColourTypeRgb = 2;
constexpr uint8_t kColourTypePalette = 3;
// 255 colours and, last, the transparent entry: a pixel that keeps the previous frame's colour.
constexpr int kPaletteSize = 256;
constexpr int kColourCount = kPaletteSize - 1;
constexpr uint8_t kUnchanged = kPaletteSize - 1;
// Colours are counted and mapped in bins of 5 bits per channel.
constexpr int kBinBits = 5;
constexpr int kBinCount = 1 << (3 * kBinBits);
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
uint8_t Filtered(int filter, const std::vector<uint8_t>& row, const std::vector<uint8_t>& above, size_t i,
                 size_t pixelBytes)
{
    const int left = i >= pixelBytes ? row[i - pixelBytes] : 0;
    const int up = above[i];
    const int upLeft = i >= pixelBytes ? above[i - pixelBytes] : 0;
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

// The usual choice: the filter whose bytes, read as signed, sum to the least magnitude. Palette
// indices are no quantities: their rows stay unfiltered.
void PutFilteredRow(std::vector<uint8_t>& out, const std::vector<uint8_t>& row, const std::vector<uint8_t>& above,
                    size_t pixelBytes)
{
    std::vector<uint8_t> best;
    long bestCost = -1;
    std::vector<uint8_t> candidate(row.size() + 1);
    const int filterCount = pixelBytes == 1 ? 1 : kFilterCount;
    for (int filter = 0; filter < filterCount; ++filter) {
        candidate[0] = static_cast<uint8_t>(filter);
        long cost = 0;
        for (size_t i = 0; i < row.size(); ++i) {
            candidate[i + 1] = Filtered(filter, row, above, i, pixelBytes);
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

// Rows of `rowBytes` bytes, each filtered, then all deflated.
std::vector<uint8_t> Encoded(const std::vector<uint8_t>& pixels, size_t rowBytes, size_t pixelBytes)
{
    std::vector<uint8_t> filtered;
    filtered.reserve(pixels.size() + pixels.size() / rowBytes);
    std::vector<uint8_t> above(rowBytes, 0);
    std::vector<uint8_t> row(rowBytes);
    for (size_t start = 0; start < pixels.size(); start += rowBytes) {
        row.assign(pixels.begin() + static_cast<ptrdiff_t>(start), pixels.begin() + static_cast<ptrdiff_t>(start + rowBytes));
        PutFilteredRow(filtered, row, above, pixelBytes);
        above.swap(row);
    }
    return Deflated(filtered);
}

int BinOf(const uint8_t* rgb)
{
    constexpr int kShift = 8 - kBinBits;
    return (rgb[0] >> kShift) << (2 * kBinBits) | (rgb[1] >> kShift) << kBinBits | (rgb[2] >> kShift);
}

// A bin's middle colour.
void BinColour(int bin, int colour[3])
{
    constexpr int kMask = (1 << kBinBits) - 1;
    constexpr int kShift = 8 - kBinBits;
    colour[0] = ((bin >> (2 * kBinBits) & kMask) << kShift) + (1 << (kShift - 1));
    colour[1] = ((bin >> kBinBits & kMask) << kShift) + (1 << (kShift - 1));
    colour[2] = ((bin & kMask) << kShift) + (1 << (kShift - 1));
}

// The kColourCount most frequent bins of all frames (ties to the lower bin, so the choice is fixed),
// black first, as 3 bytes each; `index` gets, for every bin, the nearest palette entry.
std::vector<uint8_t> ChoosePalette(const std::vector<std::vector<uint8_t>>& frames, std::vector<uint8_t>& index)
{
    std::vector<long long> counts(kBinCount, 0);
    for (const std::vector<uint8_t>& frame : frames)
        for (size_t i = 0; i < frame.size(); i += 3)
            ++counts[BinOf(&frame[i])];
    std::vector<int> bins(kBinCount);
    for (int bin = 0; bin < kBinCount; ++bin)
        bins[bin] = bin;
    std::stable_sort(bins.begin(), bins.end(), [&](int a, int b) { return counts[a] > counts[b]; });
    bins.resize(kColourCount);
    std::vector<uint8_t> palette{0, 0, 0};
    for (int bin : bins) {
        if (bin == 0)
            continue;
        int colour[3];
        BinColour(bin, colour);
        if (palette.size() < 3 * kColourCount)
            palette.insert(palette.end(), {static_cast<uint8_t>(colour[0]), static_cast<uint8_t>(colour[1]),
                                           static_cast<uint8_t>(colour[2])});
    }
    index.assign(kBinCount, 0);
    for (int bin = 0; bin < kBinCount; ++bin) {
        int colour[3];
        BinColour(bin, colour);
        long best = -1;
        for (size_t entry = 0; entry < palette.size() / 3; ++entry) {
            long distance = 0;
            for (int c = 0; c < 3; ++c) {
                const long d = colour[c] - palette[3 * entry + c];
                distance += d * d;
            }
            if (best < 0 || distance < best) {
                best = distance;
                index[bin] = static_cast<uint8_t>(entry);
            }
        }
    }
    // Black stays black: the background must not take a neighbour's colour.
    index[0] = 0;
    return palette;
}

} // namespace

CAnimatedPngFile::CAnimatedPngFile(int width, int height, int framesPerSecond, bool palette)
    : m_width(width), m_height(height), m_framesPerSecond(framesPerSecond), m_palette(palette)
{
}

void CAnimatedPngFile::AddFrame(const uint8_t* pixels, int pitch)
{
    std::vector<uint8_t> rgb(static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * 3);
    uint8_t* out = rgb.data();
    for (int y = 0; y < m_height; ++y) {
        const uint8_t* source = pixels + static_cast<ptrdiff_t>(y) * pitch;
        for (int x = 0; x < m_width; ++x, out += 3) {
            out[0] = source[4 * x + 2];
            out[1] = source[4 * x + 1];
            out[2] = source[4 * x];
        }
    }
    m_frames.push_back(std::move(rgb));
}

std::vector<std::vector<uint8_t>> CAnimatedPngFile::EncodedFrames(std::vector<uint8_t>& palette) const
{
    std::vector<std::vector<uint8_t>> encoded;
    const size_t width = static_cast<size_t>(m_width);
    if (!m_palette) {
        for (const std::vector<uint8_t>& frame : m_frames)
            encoded.push_back(Encoded(frame, 3 * width, 3));
        return encoded;
    }
    std::vector<uint8_t> index;
    palette = ChoosePalette(m_frames, index);
    std::vector<uint8_t> previous;
    std::vector<uint8_t> indexed;
    for (const std::vector<uint8_t>& frame : m_frames) {
        indexed.resize(frame.size() / 3);
        for (size_t i = 0; i < indexed.size(); ++i)
            indexed[i] = index[BinOf(&frame[3 * i])];
        // After the first frame, what did not change is left transparent over the previous one: long
        // runs of one value, which deflate to almost nothing.
        std::vector<uint8_t> changes = indexed;
        for (size_t i = 0; i < previous.size(); ++i) {
            if (changes[i] == previous[i])
                changes[i] = kUnchanged;
        }
        encoded.push_back(Encoded(changes, width, 1));
        previous.swap(indexed);
    }
    return encoded;
}

std::vector<uint8_t> CAnimatedPngFile::Bytes() const
{
    std::vector<uint8_t> palette;
    const std::vector<std::vector<uint8_t>> frames = EncodedFrames(palette);
    std::vector<uint8_t> out(std::begin(kSignature), std::end(kSignature));
    std::vector<uint8_t> header;
    PutUint32(header, static_cast<uint32_t>(m_width));
    PutUint32(header, static_cast<uint32_t>(m_height));
    // depth, colour type, deflate, the five filters, no interlace
    header.insert(header.end(), {8, m_palette ? kColourTypePalette : kColourTypeRgb, 0, 0, 0});
    PutChunk(out, "IHDR", header);
    if (m_palette) {
        palette.resize(3 * kPaletteSize, 0);
        PutChunk(out, "PLTE", palette);
        std::vector<uint8_t> opacity(kPaletteSize, 255);
        opacity[kUnchanged] = 0;
        PutChunk(out, "tRNS", opacity);
    }
    std::vector<uint8_t> animation;
    PutUint32(animation, static_cast<uint32_t>(frames.size()));
    PutUint32(animation, 0); // plays: for ever
    PutChunk(out, "acTL", animation);
    uint32_t sequence = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
        std::vector<uint8_t> control;
        PutUint32(control, sequence++);
        PutUint32(control, static_cast<uint32_t>(m_width));
        PutUint32(control, static_cast<uint32_t>(m_height));
        PutUint32(control, 0); // x offset
        PutUint32(control, 0); // y offset
        PutUint16(control, 1); // shown for 1 / fps seconds
        PutUint16(control, static_cast<uint16_t>(m_framesPerSecond));
        control.push_back(0); // dispose: none, the next frame draws over this one
        // blend: with a palette, over the previous frame (its transparent pixels keep what was there)
        control.push_back(m_palette && i > 0 ? 1 : 0);
        PutChunk(out, "fcTL", control);
        if (i == 0) {
            PutChunk(out, "IDAT", frames[i]);
            continue;
        }
        std::vector<uint8_t> data;
        PutUint32(data, sequence++);
        data.insert(data.end(), frames[i].begin(), frames[i].end());
        PutChunk(out, "fdAT", data);
    }
    PutChunk(out, "IEND", {});
    return out;
}
