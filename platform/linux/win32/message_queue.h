// The thread's message queue: posted messages, input messages made from display events, the quit flag and
// pending paints, retrieved in that order.
#pragma once

#include <windows.h>

namespace win32 {

// Queues an input message (key, mouse) made from a display event.
void PostInputMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The pointer's last known position in screen coordinates, stamped on queued messages.
void NotePointerPosition(POINT position);

// Waits up to `milliseconds` (INFINITE: no limit) until the queue holds a message of the wake mask or
// display events are waiting; true when it does.
bool WaitForQueueInput(DWORD milliseconds, DWORD wakeMask);

} // namespace win32
