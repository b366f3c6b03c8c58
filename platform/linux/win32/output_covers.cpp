/*
 * Keeps one list of black cover windows, each paired with the window it was made for. CoverOutputs
 * fills it and UncoverOutputs destroys and drops a window's entries, while RetargetCoverInput
 * searches it to redirect pointer events.
 */
#include "win32/output_covers.h"

#include "win32/x_display.h"

#include <algorithm>

namespace win32 {

namespace {

struct OutputCover {
    HWND target;
    ::Window cover;
};

std::vector<OutputCover>& Covers()
{
    static std::vector<OutputCover> covers;
    return covers;
}

::Window CreateCover(const RECT& output)
{
    Display* display = xwin::XDisplay();
    XSetWindowAttributes attributes{};
    // Keeps the window manager from moving, framing or focusing the cover.
    attributes.override_redirect = True;
    attributes.background_pixel = BlackPixel(display, DefaultScreen(display));
    // Without these masks, pointer events on the cover would not be reported for it.
    attributes.event_mask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
    const ::Window cover =
        XCreateWindow(display, xwin::RootXWindow(), output.left, output.top,
                      static_cast<unsigned>(output.right - output.left), static_cast<unsigned>(output.bottom - output.top),
                      0, CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel | CWEventMask,
                      &attributes);
    XMapRaised(display, cover);
    return cover;
}

} // namespace

void CoverOutputs(HWND window, const std::vector<RECT>& outputs)
{
    // Old covers go first, so an empty list of outputs simply uncovers.
    UncoverOutputs(window);
    Display* display = xwin::XDisplay();
    if (!display)
        return;
    xwin::XErrorTrap trap;
    for (const RECT& output : outputs)
        Covers().push_back(OutputCover{window, CreateCover(output)});
    XFlush(display);
    trap.Failed();
}

void UncoverOutputs(HWND window)
{
    Display* display = xwin::XDisplay();
    xwin::XErrorTrap trap;
    for (const OutputCover& each : Covers())
        if (each.target == window && display)
            XDestroyWindow(display, each.cover);
    trap.Failed();
    // Entries are dropped even without a display, so none outlives this call.
    std::erase_if(Covers(), [&](const OutputCover& each) { return each.target == window; });
}

bool RetargetCoverInput(::Window& window, int& x, int& y, int rootX, int rootY)
{
    const auto found = std::find_if(Covers().begin(), Covers().end(),
                                    [&](const OutputCover& each) { return each.cover == window; });
    if (found == Covers().end())
        return false;
    window = xwin::XWindowOf(found->target);
    ::Window child = None;
    xwin::XErrorTrap trap;
    // `window` must already be the target here, as the point is converted to its coordinates. The
    // result may lie outside it: root (100, 50) becomes (-1820, 50) for a target at root (1920,
    // 0).
    XTranslateCoordinates(xwin::XDisplay(), xwin::RootXWindow(), window, rootX, rootY, &x, &y, &child);
    trap.Failed();
    return true;
}

} // namespace win32
