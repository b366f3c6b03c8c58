// Real X input for the tests, through XTest on a connection of the test's own.
#pragma once

#include <chrono>
#include <vector>

namespace xinput {

// Waits up to `timeout` for a viewable top-level window other than those in `except` (a message box),
// moves the pointer onto it, presses Return and waits until the window is gone or hidden. False when
// none appears.
bool PressReturnOnShownWindow(std::chrono::milliseconds timeout, const std::vector<unsigned long>& except);

// Moves the pointer to (x, y) on the screen and waits until the server has done it.
void MovePointer(int x, int y);

// Moves the pointer to (x, y) (so that, with no window manager, the window there gets the keyboard),
// then presses and releases the key of `keysym`.
void PressKeyAt(int x, int y, unsigned long keysym);

} // namespace xinput
