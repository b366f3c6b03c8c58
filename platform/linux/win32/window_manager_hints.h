// Requests to the window manager (ICCCM and EWMH): state flags, activation, decorations, frame size.
#pragma once

#include <windows.h>

#include <X11/Xlib.h>

#include <vector>

namespace win32 {

// The items of a format-32 property of the given type (Xlib hands them out as longs); empty when the
// property is missing or the window is gone.
std::vector<unsigned long> Property32(::Window window, Atom property, Atom type, long maxCount);

bool IsMapped(::Window window);

// Adds or removes one _NET_WM_STATE flag (e.g. "_NET_WM_STATE_ABOVE"): by a client message to the root
// window once the window is mapped (the window manager owns the property then), else in the property
// that the window manager reads when it maps the window.
void ChangeNetWmState(::Window window, const char* state, bool add);

// Whether an EWMH window manager runs (its check window exists).
bool WindowManagerRuns();

// _NET_ACTIVE_WINDOW; `supported` tells whether the property exists.
::Window ActiveWindow(bool& supported);
void RequestActivation(::Window window);

// Decorations (frame and title) on or off through _MOTIF_WM_HINTS.
void SetDecorations(::Window window, bool decorated);
// Whether a top-level window of this style is decorated: one with a caption, or any but a popup.
inline bool StyleHasFrame(DWORD style) { return (style & WS_CAPTION) != 0 || (style & WS_POPUP) == 0; }

// The frame's widths on each side (in the RECT's fields of those names) from _NET_FRAME_EXTENTS;
// zeros without one.
RECT FrameExtents(::Window window);

} // namespace win32
