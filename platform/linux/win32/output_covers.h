// Black windows over every output but the one a full-screen window covers: a screen saver hides the
// whole desktop. They take no focus; pointer input on them reaches the full-screen window, in its own
// coordinates, as if it had happened there.
#pragma once

#include <windows.h>

#include <X11/Xlib.h>

#include <vector>

namespace win32 {

// Covers each rectangle (root coordinates) for `window`, replacing the covers it had.
void CoverOutputs(HWND window, const std::vector<RECT>& outputs);
void UncoverOutputs(HWND window);

// When `event` happened on a cover: the covered-for window and the point in its client coordinates.
// Returns false (and changes nothing) for any other window.
bool RetargetCoverInput(::Window& window, int& x, int& y, int rootX, int rootY);

} // namespace win32
