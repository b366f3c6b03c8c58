// Real input through the system's input queue (SendInput), as a user's keyboard and mouse give it.
#pragma once

#include <windows.h>

namespace scrtest {

void PressKey(WORD virtualKey);
void ClickAt(POINT screenPoint); // left button, down and up
// A point of a window's client area in screen coordinates.
POINT ClientPointOnScreen(HWND window, int x, int y);

} // namespace scrtest
