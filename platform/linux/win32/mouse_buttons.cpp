/*
 * Picks the message for a button press or release, using one record of the last press for all
 * windows and buttons. A release leaves the record alone; a press is compared with it and then
 * replaces it, or clears it after a double click.
 */
#include "win32/mouse_buttons.h"

#include "win32/window_registry.h"

#include <cstdlib>

namespace win32 {

namespace {

constexpr uint32_t kDoubleClickMilliseconds = 500;
constexpr int kDoubleClickDistance = 4;

struct LastClick {
    HWND window = nullptr;
    const MouseButton* button = nullptr;
    uint32_t time = 0;
    POINT position{0, 0};
};

LastClick g_lastClick;

bool IsDoubleClick(HWND window, const MouseButton& button, uint32_t time, POINT position)
{
    const WindowState* state = FindOurWindow(window);
    if (!state || !(state->windowClass.style & CS_DBLCLKS))
        return false;
    // Buttons are compared by address, so callers must pass the same array element each time. The
    // unsigned time difference survives wraparound: 4294967200 followed by 100 is 196 ms.
    const bool isDouble = g_lastClick.window == window && g_lastClick.button == &button &&
                          time - g_lastClick.time < kDoubleClickMilliseconds &&
                          std::abs(position.x - g_lastClick.position.x) <= kDoubleClickDistance &&
                          std::abs(position.y - g_lastClick.position.y) <= kDoubleClickDistance;
    g_lastClick = isDouble ? LastClick{} : LastClick{window, &button, time, position};
    return isDouble;
}

} // namespace

UINT ButtonMessage(HWND window, const MouseButton& button, bool down, uint32_t time, POINT position)
{
    if (!down)
        return button.up;
    return IsDoubleClick(window, button, time, position) ? button.doubleClick : button.down;
}

} // namespace win32
