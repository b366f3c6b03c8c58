/*
 * Turns X damage reports on the root window into a frame count. The constructor subscribes to
 * them, and Count discards what was reported earlier, then groups the reports of one time span.
 * Both need the Damage extension's event base to recognise its events.
 */
#include "frame_counter.h"

#include <chrono>
#include <stdexcept>

#include <poll.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kSameFrame = std::chrono::milliseconds(2);

} // namespace

FrameCounter::FrameCounter(const std::string& display) : m_display(XOpenDisplay(display.c_str()))
{
    int errorBase = 0;
    if (!m_display || !XDamageQueryExtension(m_display, &m_eventBase, &errorBase))
        throw std::runtime_error("no X server with the Damage extension at " + display);
    m_damage = XDamageCreate(m_display, DefaultRootWindow(m_display), XDamageReportNonEmpty);
    XSync(m_display, False);
}

FrameCounter::~FrameCounter()
{
    XDamageDestroy(m_display, m_damage);
    XCloseDisplay(m_display);
}

int FrameCounter::Count(double seconds)
{
    XDamageSubtract(m_display, m_damage, None, None);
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
            // The cast drops fractions of a millisecond; the extra one keeps the last wait from
            // becoming a busy loop of zero timeouts.
            poll(&p, 1, static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count()) + 1);
            continue;
        }
        XEvent event;
        XNextEvent(m_display, &event);
        if (event.type != m_eventBase + XDamageNotify)
            continue;
        // Only a change from empty to non-empty is reported, so the region must be emptied before
        // the next report can come.
        XDamageSubtract(m_display, m_damage, None, None);
        // The gap runs from the latest report, not the frame's first: reports at 0, 1.5 and 3 ms
        // make one frame.
        if (now - lastDamage > kSameFrame)
            ++frames;
        lastDamage = now;
    }
    return frames;
}
