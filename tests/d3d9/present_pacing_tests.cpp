// Present with interval ONE or DEFAULT on a window: never sooner than one refresh period after the
// previous one, by sleeping. Xvfb ignores the swap interval and reports no refresh rate, so the
// layer's own pacing at 60 Hz is what holds the frames apart here.
#include "device_test_support.h"
#include "x_test_window.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using d3d9test::WindowedParameters;
using d3d9test::XTestWindow;

constexpr double kPeriodMilliseconds = 1000.0 / 60.0;
constexpr int kPresents = 12;

double ThreadCpuMilliseconds()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

struct PacingCase {
    const char* name;
    UINT interval;
    bool paced;
};

class PresentPacing : public d3d9test::Direct3DDeviceTest, public testing::WithParamInterface<PacingCase> {
protected:
    // The gaps between the returns of consecutive presents, in milliseconds, and the thread's CPU
    // time over all of them.
    std::vector<double> PresentGaps(double* cpuMilliseconds)
    {
        std::vector<double> gaps;
        EXPECT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        const double cpuBefore = ThreadCpuMilliseconds();
        Clock::time_point previous = Clock::now();
        for (int i = 0; i < kPresents; ++i) {
            EXPECT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
            const Clock::time_point now = Clock::now();
            gaps.push_back(std::chrono::duration<double, std::milli>(now - previous).count());
            previous = now;
        }
        *cpuMilliseconds = ThreadCpuMilliseconds() - cpuBefore;
        return gaps;
    }
};

TEST_P(PresentPacing, KeepsOneRefreshPeriodBetweenPresentsBySleeping)
{
    XTestWindow window(160, 120);
    D3DPRESENT_PARAMETERS p = WindowedParameters(0, 0);
    p.PresentationInterval = GetParam().interval;
    ASSERT_EQ(Create(&p, window.Handle()), D3D_OK);
    double cpu = 0.0;
    const std::vector<double> gaps = PresentGaps(&cpu);
    const double shortest = *std::min_element(gaps.begin(), gaps.end());
    if (GetParam().paced) {
        // Measured from outside, one gap can look shorter by the time the thread lost between the
        // layer's return and the clock read here; the whole run cannot, by more than one period.
        double total = 0.0;
        for (double gap : gaps)
            total += gap;
        EXPECT_GE(total, (kPresents - 1) * kPeriodMilliseconds);
        // Twelve periods of waiting: a spinning wait would spend them all on the processor.
        EXPECT_LT(cpu, kPresents * kPeriodMilliseconds / 2) << "the wait spins";
    } else {
        EXPECT_LT(shortest, kPeriodMilliseconds) << "an immediate present waited for the refresh";
    }
}

INSTANTIATE_TEST_SUITE_P(Intervals, PresentPacing,
                         testing::Values(PacingCase{"Default", D3DPRESENT_INTERVAL_DEFAULT, true},
                                         PacingCase{"One", D3DPRESENT_INTERVAL_ONE, true},
                                         PacingCase{"Immediate", D3DPRESENT_INTERVAL_IMMEDIATE, false}),
                         [](const testing::TestParamInfo<PacingCase>& info) { return std::string(info.param.name); });

} // namespace
