// Creation and destruction of our windows.
#pragma once

#include <X11/Xlib.h>

namespace win32 {

// The event mask of every window we create.
constexpr long kOurWindowEvents = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                                  PointerMotionMask | StructureNotifyMask | FocusChangeMask | ExposureMask;

// An X DestroyNotify of one of our windows that DestroyWindow did not cause (for example a child
// destroyed with its foreign parent): WM_DESTROY to its procedure, then the window is forgotten.
void HandleWindowDestroyedByX(::Window window);

} // namespace win32
