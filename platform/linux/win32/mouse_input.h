// X pointer events to mouse messages.
#pragma once

#include <X11/Xlib.h>

namespace win32 {

// Buttons 1/2/3: WM_L/M/RBUTTONDOWN and UP (DBLCLK for the second of two clicks within 500 ms when
// the class has CS_DBLCLKS); buttons 4/5: WM_MOUSEWHEEL of +120/-120 with screen coordinates.
void TranslateButtonEvent(const XButtonEvent& event);
// WM_MOUSEMOVE in client coordinates.
void TranslateMotionEvent(const XMotionEvent& event);

} // namespace win32
