// X key events to WM_KEYDOWN / WM_KEYUP (WM_SYSKEYDOWN / WM_SYSKEYUP with Alt) with virtual-key codes.
#pragma once

#include <windows.h>

#include <X11/Xlib.h>

#include <string>

namespace win32 {

// Asks the server for key-downs without key-ups in between while a key auto-repeats.
void SetUpKeyboard(Display* display);

void TranslateKeyEvent(XKeyEvent& event);

// The characters that the key-down message `msg` typed (once: a second call gives nothing).
std::string TakeKeyDownText(const MSG& msg);

} // namespace win32
