/*
 * Damage events say when to look, and a read-back of the whole root window says whether anything
 * coloured is there. The watch must exist before the program starts, or an early frame could go
 * unseen.
 */
#include "lit_frame_watch.h"

#include <X11/Xutil.h>

#include <stdexcept>

#include <poll.h>

using Clock = std::chrono::steady_clock;

namespace {

// Xvfb's root shows a black and white weave before anything is drawn; particles have colour.
bool Coloured(unsigned long pixel)
{
    // Takes the pixel as 8-bit red, green and blue from bit 16 down: 0x404040 has equal channels
    // and is grey, 0x404140 counts as coloured.
    const unsigned long red = (pixel >> 16) & 0xFF, green = (pixel >> 8) & 0xFF, blue = pixel & 0xFF;
    return red != green || green != blue;
}

} // namespace

LitFrameWatch::LitFrameWatch(const std::string& display) : m_display(XOpenDisplay(display.c_str()))
{
    int errorBase = 0;
    if (!m_display || !XDamageQueryExtension(m_display, &m_eventBase, &errorBase))
        throw std::runtime_error("no X server with the Damage extension at " + display);
    m_damage = XDamageCreate(m_display, DefaultRootWindow(m_display), XDamageReportNonEmpty);
    XSync(m_display, False);
}

LitFrameWatch::~LitFrameWatch()
{
    XDamageDestroy(m_display, m_damage);
    XCloseDisplay(m_display);
}

bool LitFrameWatch::ScreenLit() const
{
    const Window root = DefaultRootWindow(m_display);
    XWindowAttributes attributes{};
    XGetWindowAttributes(m_display, root, &attributes);
    XImage* image = XGetImage(m_display, root, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (!image)
        return false;
    bool lit = false;
    for (int y = 0; y < image->height && !lit; ++y) {
        for (int x = 0; x < image->width && !lit; ++x)
            lit = Coloured(XGetPixel(image, x, y));
    }
    XDestroyImage(image);
    return lit;
}

std::optional<Clock::time_point> LitFrameWatch::WaitUntil(Clock::time_point deadline)
{
    for (Clock::time_point now = Clock::now(); now < deadline; now = Clock::now()) {
        if (!XPending(m_display)) {
            pollfd p{ConnectionNumber(m_display), POLLIN, 0};
            poll(&p, 1, static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count()) + 1);
            continue;
        }
        XEvent event;
        XNextEvent(m_display, &event);
        if (event.type != m_eventBase + XDamageNotify)
            continue;
        // Emptied before the read-back, so that drawing during it raises a new event instead of
        // being missed.
        XDamageSubtract(m_display, m_damage, None, None);
        // The time returned was read before the event was taken, so the cost of the read-back is
        // left out of it.
        if (ScreenLit())
            return now;
    }
    return std::nullopt;
}
