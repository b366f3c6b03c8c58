// Frame pacing on the real framework under Xvfb. Only lower bounds of time are asserted, or a total
// that the waits alone would exceed were they not skipped or ended early.
#include "host_scenario.h"
#include "x_input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Dispatches whatever the queue holds (window mapping, exposure) until it has been quiet a while.
void SettleMessages(std::chrono::milliseconds quiet = 300ms)
{
    const auto until = Clock::now() + quiet;
    while (Clock::now() < until) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&message);
        Sleep(5);
    }
}

// Runs `measure` in a child with the test mode's window and device open (Init only, no loop) and
// returns its recorded lines.
std::vector<std::string> MeasureInChild(const std::function<void(TestMode&, IDirect3DDevice9*)>& measure)
{
    ChildProcess child([&] {
        TestMode host(new RecordingApp({}));
        if (FAILED(host.Init()))
            return 2;
        SettleMessages();
        measure(host, DXUTGetD3DDevice());
        return 0;
    });
    const ChildResult result = child.Finish(60s);
    EXPECT_TRUE(result.exited && result.exitCode == 0) << result.err;
    return result.OutLines();
}

double RecordedValue(const std::vector<std::string>& log, const std::string& name)
{
    for (const std::string& line : log)
        if (line.rfind(name + " ", 0) == 0)
            return std::stod(line.substr(name.size() + 1));
    ADD_FAILURE() << "nothing recorded for " << name;
    return std::nan("");
}

TEST(FramePacing, AnIdleFrameLastsAtLeastElevenMilliseconds)
{
    const auto log = MeasureInChild([](TestMode& host, IDirect3DDevice9* device) {
        std::vector<double> frames;
        for (int i = 0; i < 9; ++i) {
            const auto start = Clock::now();
            host.HandleFrameMove(device, 0.0, 0.016f);
            host.HandleFrameRender(device, 0.0, 0.016f);
            frames.push_back(MillisecondsSince(start));
        }
        std::sort(frames.begin(), frames.end());
        Record("median " + std::to_string(frames[frames.size() / 2]));
    });
    EXPECT_GE(RecordedValue(log, "median"), 11.0);
}

TEST(FramePacing, AStalledFrameSkipsTheTenMillisecondWaitButKeepsTheOneAfterRendering)
{
    const auto log = MeasureInChild([](TestMode& host, IDirect3DDevice9* device) {
        const struct {
            const char* name;
            float elapsed;
        } stalled[] = {{"12", 12.0f}, {"10", 10.0f}, {"inf", std::numeric_limits<float>::infinity()},
                       {"nan", std::numeric_limits<float>::quiet_NaN()}};
        for (const auto& c : stalled) {
            const auto start = Clock::now();
            for (int i = 0; i < 20; ++i)
                host.HandleFrameMove(device, 0.0, c.elapsed);
            Record(std::string("stalled-") + c.name + " " + std::to_string(MillisecondsSince(start)));
        }
        auto start = Clock::now();
        for (int i = 0; i < 5; ++i)
            host.HandleFrameMove(device, 0.0, 9.99f);
        Record("normal " + std::to_string(MillisecondsSince(start)));
        start = Clock::now();
        for (int i = 0; i < 5; ++i)
            host.HandleFrameRender(device, 0.0, 12.0f);
        Record("render " + std::to_string(MillisecondsSince(start)));
    });
    // Twenty 10 ms waits would take 200 ms at least.
    for (const char* name : {"stalled-12", "stalled-10", "stalled-inf", "stalled-nan"})
        EXPECT_LT(RecordedValue(log, name), 200.0) << name;
    EXPECT_GE(RecordedValue(log, "normal"), 50.0);
    EXPECT_GE(RecordedValue(log, "render"), 5.0);
}

TEST(FramePacing, XInputEndsTheWaitEarly)
{
    const auto log = MeasureInChild([](TestMode& host, IDirect3DDevice9* device) {
        RECT window{};
        GetWindowRect(DXUTGetHWND(), &window);
        const int x = (window.left + window.right) / 2;
        const int y = (window.top + window.bottom) / 2;
        double total = 0.0;
        for (int i = 0; i < 20; ++i) {
            xinput::MovePointer(x + (i % 2 ? 5 : -5), y);
            const auto start = Clock::now();
            host.HandleFrameMove(device, 0.0, 0.016f);
            total += MillisecondsSince(start);
            SettleMessages(30ms);
        }
        Record("total " + std::to_string(total));
    });
    // Twenty waits that nothing ended early would take 200 ms at least.
    EXPECT_LT(RecordedValue(log, "total"), 200.0);
}

} // namespace
