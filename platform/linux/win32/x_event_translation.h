// X events to window messages, when the message queue is read.
#pragma once

#include <X11/Xlib.h>

namespace win32 {

// Turns every X event already received or waiting on the connection into messages: input messages
// are queued; WM_SIZE, WM_MOVE, focus and activation messages, WM_CLOSE (the window manager's close
// request) and WM_DESTROY (a window destroyed by the X server) go straight to the window procedures,
// as sent messages do on Windows.
void TranslatePendingXEvents();

void TranslateXEvent(XEvent& event);

} // namespace win32
