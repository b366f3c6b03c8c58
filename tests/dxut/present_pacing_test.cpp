// The framework's frames on a display that reports no refresh rate (Xvfb; Wine on Xvfb), whatever
// the driver does with the swap interval: at most 60 presents a second, even when a frame costs
// nothing. The bound is loose (61 a second over 3 s): it shows a missing hold, not a slow machine.
#include <DXUT.h>

#include <gtest/gtest.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kMeasured = std::chrono::seconds(3);
constexpr int kMostFramesPerSecond = 61;

struct FrameCount {
    Clock::time_point start = Clock::now();
    int frames = 0;
};

void CountFrame(IDirect3DDevice9*, double, float, void* context)
{
    FrameCount& count = *static_cast<FrameCount*>(context);
    ++count.frames;
    if (Clock::now() - count.start >= kMeasured)
        PostQuitMessage(0);
}

TEST(PresentPacing, PresentsAtMostOncePerRefreshPeriodOfADisplayThatReportsNoRate)
{
    ASSERT_EQ(S_OK, DXUTInit(false, false, false, false));
    ASSERT_EQ(S_OK, DXUTCreateWindow("Sparkdrift pacing test", nullptr, nullptr, nullptr, 0, 0));
    ASSERT_EQ(S_OK, DXUTCreateDevice(0, true, 152, 112, nullptr, nullptr, nullptr));
    FrameCount count;
    DXUTSetCallbackFrameRender(CountFrame, &count);
    EXPECT_EQ(S_OK, DXUTMainLoop(nullptr));
    const double seconds = std::chrono::duration<double>(Clock::now() - count.start).count();
    DXUTSetCallbackFrameRender(nullptr, nullptr);
    DXUTShutdown(0);
    EXPECT_GT(count.frames, 10) << "frames drawn at all";
    EXPECT_LE(count.frames, kMostFramesPerSecond * seconds) << "over " << seconds << " s";
}

} // namespace
