// The process's one X connection, shared by the Win32 and the Direct3D layers.
#pragma once

#include <windows.h>

#include <X11/Xlib.h>

namespace xwin {

// Opened on first use (from $DISPLAY); null when no X server can be reached. X errors on it are
// trapped and recorded (LastXError), never fatal: a foreign window may vanish at any time.
Display* XDisplay();
int LastXError();
void ClearXError();

inline ::Window XWindowOf(HWND window) { return static_cast<::Window>(reinterpret_cast<uintptr_t>(window)); }
inline HWND HwndOf(::Window window) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(window)); }

// The primary output's rectangle in root-window coordinates (XRandR), or the whole screen.
RECT PrimaryOutputRect();

} // namespace xwin
