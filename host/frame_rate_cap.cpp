/*
 * Paces frames by sleeping on the performance counter until the stored due time, then moving that
 * time on by one interval.
 */
#include "host/frame_rate_cap.h"

#include <windows.h>

#include <algorithm>

namespace {

int64_t CounterFrequency()
{
    LARGE_INTEGER frequency{};
    QueryPerformanceFrequency(&frequency);
    return std::max<int64_t>(frequency.QuadPart, 1);
}

} // namespace

CFrameRateCap::CFrameRateCap(int maxFramesPerSecond)
    : m_interval(CounterFrequency() / std::max(maxFramesPerSecond, 1))
{
}

int64_t CFrameRateCap::Now() const
{
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

void CFrameRateCap::WaitForNextFrame()
{
    const int64_t ticksPerMillisecond = std::max<int64_t>(CounterFrequency() / 1000, 1);
    int64_t now = Now();
    while (m_next != 0 && now < m_next) {
        // Rounded up, so a wait under one millisecond still sleeps: 25000 ticks left at 10000 per
        // millisecond give 3 ms.
        Sleep(static_cast<DWORD>((m_next - now + ticksPerMillisecond - 1) / ticksPerMillisecond));
        now = Now();
    }
    m_next = now - m_next < m_interval ? m_next + m_interval : now + m_interval;
}
