// The messages of the three mouse buttons and the double-click rule, shared by the display backends.
#pragma once

#include <windows.h>

#include <cstdint>

namespace win32 {

struct MouseButton {
    UINT down;
    UINT up;
    UINT doubleClick;
    UINT virtualKey;
    WPARAM flag;
};

// Left, middle, right.
constexpr MouseButton kMouseButtons[] = {
    {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, VK_LBUTTON, MK_LBUTTON},
    {WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK, VK_MBUTTON, MK_MBUTTON},
    {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK, VK_RBUTTON, MK_RBUTTON},
};

// The message a press or release of `button` (of kMouseButtons) in `window` makes, `time` in
// milliseconds and `position` in the window's coordinates: a press within 500 ms and 4 pixels of the
// last press of that button in that window is a double click where its class asks for them
// (CS_DBLCLKS); a double click ends the pair, so the next press starts a new one.
UINT ButtonMessage(HWND window, const MouseButton& button, bool down, uint32_t time, POINT position);

} // namespace win32
