// The hack mode's frame-rate cap: frames on a fixed schedule of 1/N seconds, sleeping in between.
#include "host/frame_rate_cap.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

TEST(FrameRateCap, HoldsFramesToTheRateOnAverage)
{
    CFrameRateCap cap(50);
    cap.WaitForNextFrame(); // the first frame starts at once
    const auto start = Clock::now();
    for (int i = 0; i < 10; ++i)
        cap.WaitForNextFrame();
    // The schedule began inside the first call, a little before `start`: by less than a frame.
    EXPECT_GE(MillisecondsSince(start), 9 * 20.0);
}

TEST(FrameRateCap, ALateFrameStartsTheScheduleAfreshInsteadOfCatchingUp)
{
    CFrameRateCap cap(50);
    cap.WaitForNextFrame();
    std::this_thread::sleep_for(std::chrono::milliseconds(100)); // five frames' time spent on one
    cap.WaitForNextFrame();
    const auto start = Clock::now();
    cap.WaitForNextFrame();
    EXPECT_GE(MillisecondsSince(start), 10.0); // catching up would not wait at all
}

} // namespace
