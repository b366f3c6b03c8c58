// An animated PNG (APNG): frames of one size, shown one after another at a fixed rate, looping for
// ever; viewers without APNG show the first frame. The same frames give the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CAnimatedPngFile {
public:
    CAnimatedPngFile(int width, int height, int framesPerSecond);

    // A frame from 32-bit pixels in blue, green, red, unused byte order (X8R8G8B8), `pitch` bytes a row.
    void AddFrame(const uint8_t* pixels, int pitch);
    int FrameCount() const { return static_cast<int>(m_frames.size()); }
    // The whole file: signature, header, animation control, one frame control and its data per frame.
    std::vector<uint8_t> Bytes() const;

private:
    int m_width;
    int m_height;
    int m_framesPerSecond;
    std::vector<std::vector<uint8_t>> m_frames; // each frame's filtered rows, deflated
};
