/*
 * Spaces successive returns from WaitForPeriodEnd at least one period apart on the monotonic
 * clock, which wall-clock changes do not disturb.
 */
#include "d3d9/present_pacer.h"

#include "d3d9/display_modes.h"

#include <cerrno>
#include <cmath>
#include <ctime>

namespace d3d9gl {

namespace {

constexpr int64_t kNanosecondsPerSecond = 1000000000;
constexpr double kUnknownRefreshHz = 60.0;

int64_t MonotonicNow()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * kNanosecondsPerSecond + now.tv_nsec;
}

void SleepUntil(int64_t deadline)
{
    const timespec at{static_cast<time_t>(deadline / kNanosecondsPerSecond),
                      static_cast<long>(deadline % kNanosecondsPerSecond)};
    // The deadline is absolute, so a sleep cut short by a signal resumes without growing longer.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
    }
}

} // namespace

void PresentPacer::SetPeriod(int64_t nanoseconds)
{
    m_period = nanoseconds;
}

void PresentPacer::WaitForPeriodEnd()
{
    // The first call and a period of 0 pass straight through.
    if (m_period > 0 && m_previousReturn != 0 && MonotonicNow() < m_previousReturn + m_period)
        SleepUntil(m_previousReturn + m_period);
    // The actual return time is stored, so a late frame shifts later deadlines instead of
    // shortening the next wait.
    m_previousReturn = MonotonicNow();
}

int64_t PrimaryOutputRefreshPeriod()
{
    const double rate = PrimaryOutputRefreshRate();
    const double hz = std::isfinite(rate) && rate >= 1.0 ? rate : kUnknownRefreshHz;
    // Rounded up: 60 Hz gives 16666667 ns, never a fraction less than the refresh.
    return static_cast<int64_t>(std::ceil(static_cast<double>(kNanosecondsPerSecond) / hz));
}

} // namespace d3d9gl
