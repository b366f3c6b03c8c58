// The seat's pointer and keyboard: wl_pointer to mouse messages in back-buffer pixels, wl_keyboard
// through the compositor's xkb keymap to the key messages and characters X gives, repeated at the
// compositor's rate; the cursor over our surfaces.
#pragma once

#include <windows.h>

struct wl_seat;
struct wl_surface;

namespace wl {

void WatchSeat(wl_seat* seat);
// The surface goes: no input refers to it any more.
void ForgetSurfaceInput(wl_surface* surface);
// Shows (the theme's arrow) or hides the pointer while it is over the window or its covers.
void ApplyCursor(HWND window, bool visible);

// Readable when a held key is due to repeat; -1 before any keyboard.
int RepeatFd();
// Posts the repeats that are due, and sends the focus messages of the last keyboard enter or leave.
void TranslateInputEvents();
bool InputEventsWaiting();

} // namespace wl
