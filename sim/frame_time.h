// The simulated time of one frame.
#pragma once

// The elapsed time, capped at the 32-bit 0.1 s; compared and returned as a 32-bit float.
constexpr float CapFrameTime(float elapsedTime)
{
    return elapsedTime < 0.1f ? elapsedTime : 0.1f;
}
