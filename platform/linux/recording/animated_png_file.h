// An animated PNG (APNG): frames of one size, shown one after another at a fixed rate, looping for
// ever; viewers without APNG show the first frame. The same frames give the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CAnimatedPngFile {
public:
    // `palette`: 256 colours (the most frequent of all frames, each pixel the nearest of them) for a
    // far smaller file; otherwise every pixel as it is (24-bit RGB).
    CAnimatedPngFile(int width, int height, int framesPerSecond, bool palette);

    // A frame from 32-bit pixels in blue, green, red, unused byte order (X8R8G8B8), `pitch` bytes a row.
    void AddFrame(const uint8_t* pixels, int pitch);
    // The whole file: signature, header, palette, animation control, one frame control and its data
    // per frame.
    std::vector<uint8_t> Bytes() const;

private:
    // Each frame's rows, filtered and deflated, in the file's colour type.
    std::vector<std::vector<uint8_t>> EncodedFrames(std::vector<uint8_t>& palette) const;

    int m_width;
    int m_height;
    int m_framesPerSecond;
    bool m_palette;
    std::vector<std::vector<uint8_t>> m_frames; // each frame's RGB pixels, 3 bytes each
};
