// Holds frames to at most a given number per second: each wait sleeps until the next frame is due.
#pragma once

#include <cstdint>

class CFrameRateCap {
public:
    explicit CFrameRateCap(int maxFramesPerSecond);

    // Returns when the next frame may start. Frames are due on a fixed schedule, so an occasional
    // oversleep does not lower the rate; a frame that comes late starts the schedule afresh.
    void WaitForNextFrame();

private:
    int64_t Now() const;

    int64_t m_interval;  // performance-counter ticks between two frames
    int64_t m_next = 0;  // when the next frame is due; 0 before the first
};
