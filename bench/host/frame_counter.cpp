/*
 * Listens for X Damage events on the chosen windows and turns them into a frame count. The
 * constructor subscribes once, and Count can then run repeatedly on the same subscription,
 * discarding what gathered in between. MeasureFramesAndCpu wraps Count, so that processor time and
 * frames cover the same stretch.
 */
#include "frame_counter.h"

#include <chrono>
#include <stdexcept>

#include <poll.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kSameFrame = std::chrono::milliseconds(2);

void AddDescendants(Display* display, Window window, std::vector<Window>& windows)
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return;
    for (unsigned int i = 0; i < count; ++i) {
        windows.push_back(children[i]);
        AddDescendants(display, children[i], windows);
    }
    if (children)
        XFree(children);
}

int IgnoreError(Display*, XErrorEvent*) { return 0; } // a window gone meanwhile

} // namespace

FrameCounter::FrameCounter(const std::string& display, bool everyWindow) : m_display(XOpenDisplay(display.c_str()))
{
    int errorBase = 0;
    if (!m_display || !XDamageQueryExtension(m_display, &m_eventBase, &errorBase))
        throw std::runtime_error("no X server with the Damage extension at " + display);
    std::vector<Window> windows{DefaultRootWindow(m_display)};
    if (everyWindow)
        AddDescendants(m_display, windows.front(), windows);
    // Watched windows may go at any time; errors about them mean nothing here.
    XSetErrorHandler(IgnoreError);
    for (Window window : windows)
        m_damages.push_back(XDamageCreate(m_display, window, XDamageReportNonEmpty));
    XSync(m_display, False);
}

FrameCounter::~FrameCounter()
{
    for (Damage damage : m_damages)
        XDamageDestroy(m_display, damage);
    // Errors from the destroys must arrive while IgnoreError is still installed; the handler is
    // process-wide.
    XSync(m_display, False);
    XCloseDisplay(m_display);
    XSetErrorHandler(nullptr);
}

int FrameCounter::Count(double seconds)
{
    // A non-empty report comes only when damage goes from empty to non-empty, so each object is
    // emptied first to arm it; the sync then brings older events into the queue, where the loop
    // drops them before timing starts.
    for (Damage damage : m_damages)
        XDamageSubtract(m_display, damage, None, None);
    XSync(m_display, False);
    while (XPending(m_display)) {
        XEvent stale;
        XNextEvent(m_display, &stale);
    }
    const Clock::time_point end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                     std::chrono::duration<double>(seconds));
    Clock::time_point lastDamage{};
    int frames = 0;
    for (Clock::time_point now = Clock::now(); now < end; now = Clock::now()) {
        if (!XPending(m_display)) {
            pollfd p{ConnectionNumber(m_display), POLLIN, 0};
            // The cast drops fractions of a millisecond: with 0.4 ms left it gives 0, and the
            // added 1 makes poll sleep rather than spin.
            poll(&p, 1, static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count()) + 1);
            continue;
        }
        XEvent event;
        XNextEvent(m_display, &event);
        if (event.type != m_eventBase + XDamageNotify)
            continue;
        XDamageSubtract(m_display, reinterpret_cast<XDamageNotifyEvent&>(event).damage, None, None);
        // The gap is taken from the previous damage, not from the frame's start: events at 0, 1.5
        // and 3 ms make one frame, one at 6 ms a second.
        if (now - lastDamage > kSameFrame)
            ++frames;
        lastDamage = now;
    }
    return frames;
}

void MeasureFramesAndCpu(benchmark::State& state, FrameCounter& counter, const std::function<double()>& cpuSeconds,
                         double seconds)
{
    double cpu = 0.0;
    int frames = 0;
    for (auto _ : state) {
        const double cpuBefore = cpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        frames = counter.Count(seconds);
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cpu = (cpuSeconds() - cpuBefore) / elapsed;
        state.SetIterationTime(elapsed);
    }
    // After several iterations these hold the last one's figures.
    state.counters["cpu_s_per_s"] = cpu;
    state.counters["fps"] = frames / seconds;
}
