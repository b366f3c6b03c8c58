// Counts the frames that reach the screen, seen from outside the program: every present puts its
// picture into a window, which the X server reports as damage to the root window (its ancestor).
// A window whose contents the server keeps apart (Wine's GL child windows) damages only itself: the
// counter can watch every window there is at its creation as well.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <vector>

class FrameCounter {
public:
    explicit FrameCounter(const std::string& display, bool everyWindow = false);
    ~FrameCounter();
    FrameCounter(const FrameCounter&) = delete;
    FrameCounter& operator=(const FrameCounter&) = delete;

    // Frames shown during the next `seconds`: bursts of damage, those less than 2 ms apart counting
    // as one frame (a present may take more than one request).
    int Count(double seconds);

private:
    Display* m_display = nullptr;
    std::vector<Damage> m_damages; // the root window's first
    int m_eventBase = 0;
};

// One measured iteration per loop of `state`: the frames `counter` sees over `seconds`, and the
// processor time per second of running that `cpuSeconds` (a process's total so far) grew by, as the
// counters fps and cpu_s_per_s.
void MeasureFramesAndCpu(benchmark::State& state, FrameCounter& counter, const std::function<double()>& cpuSeconds,
                         double seconds);
