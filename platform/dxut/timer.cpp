// The framework's clock: seconds since the start with paused time left out, and each frame's elapsed time.
#include "framework_state.h"

namespace dxut {

namespace {

int64_t Now()
{
    LARGE_INTEGER counter{};
    QueryPerformanceCounter(&counter);
    return counter.QuadPart;
}

// With frequency 1000, start 5000, pausedTotal 2000 and now 10000, the result is 3.0 seconds. A
// pause still open is not yet in pausedTotal, so callers check IsPaused first.
double RunningSeconds(const Timer& timer, int64_t now)
{
    return static_cast<double>(now - timer.start - timer.pausedTotal) / static_cast<double>(timer.frequency);
}

bool IsPaused(const Timer& timer) { return timer.timePauseCount > 0; }

// One pause more (true) or less (false), never below none; calls began/ended at the edges.
template <typename Began, typename Ended>
void Count(int& pauses, bool pause, Began began, Ended ended)
{
    if (pause) {
        // Nested pauses reach the actions only at the outer edges: counts 0, 1, 2, 1, 0 call began
        // once and ended once.
        if (pauses++ == 0)
            began();
    } else if (pauses > 0) {
        if (--pauses == 0)
            ended();
    }
}

} // namespace

void StartTimer()
{
    Timer& timer = TheState().timer;
    LARGE_INTEGER frequency{};
    QueryPerformanceFrequency(&frequency);
    // This also drops any time pauses still held.
    timer = Timer{};
    // The fallback of 1 keeps the division in RunningSeconds away from zero.
    timer.frequency = frequency.QuadPart > 0 ? frequency.QuadPart : 1;
    timer.start = Now();
}

void MarkFrameTime()
{
    Timer& timer = TheState().timer;
    if (!IsPaused(timer))
        timer.time = RunningSeconds(timer, Now());
    // Time spent before this call is thus left out of the next frame's elapsed time.
    timer.previousFrame = timer.time;
    timer.elapsed = 0.0f;
}

void UpdateFrameTime()
{
    Timer& timer = TheState().timer;
    // Time stands still during a pause. Ending it adds its ticks to pausedTotal, so the next frame
    // doesn't jump by the pause's length.
    if (IsPaused(timer)) {
        timer.elapsed = 0.0f;
        return;
    }
    timer.time = RunningSeconds(timer, Now());
    timer.elapsed = static_cast<float>(timer.time - timer.previousFrame);
    timer.previousFrame = timer.time;
}

} // namespace dxut

double DXUTGetTime() { return dxut::TheState().timer.time; }

float DXUTGetElapsedTime() { return dxut::TheState().timer.elapsed; }

bool DXUTIsTimePaused() { return dxut::TheState().timer.timePauseCount > 0; }

// A false argument takes away one pause of its kind, if one is held; it doesn't mean "leave
// unchanged".
void DXUTPause(bool pauseTime, bool pauseRendering)
{
    dxut::State& state = dxut::TheState();
    dxut::Timer& timer = state.timer;
    dxut::Count(
        timer.timePauseCount, pauseTime, [&] { timer.pauseStart = dxut::Now(); },
        [&] { timer.pausedTotal += dxut::Now() - timer.pauseStart; });
    dxut::Count(state.renderingPauseCount, pauseRendering, [] {}, [] {});
}
