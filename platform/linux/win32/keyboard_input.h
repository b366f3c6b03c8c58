// X key events to WM_KEYDOWN / WM_KEYUP (WM_SYSKEYDOWN / WM_SYSKEYUP with Alt) with virtual-key codes.
#pragma once

#include <windows.h>

#include <X11/Xlib.h>

#include <string>

namespace win32 {

// Asks the server for key-downs without key-ups in between while a key auto-repeats.
void SetUpKeyboard(Display* display);

void TranslateKeyEvent(XKeyEvent& event);

// One key going down or up, as any display system tells it: its keysyms with the modifiers in force
// and at the first level (the X keysym values, which xkbcommon shares), its X keycode (evdev code
// plus 8) and the characters it types.
struct KeyEvent {
    bool down;
    KeySym composed;
    KeySym unshifted;
    unsigned keycode;
    bool altHeld;
    std::string text;
};

// The keysym whose virtual key the key message carries.
KeySym MessageKeysym(const KeyEvent& key);

// The key message of `key` for our window (none for a window that is disabled or not ours).
void PostKeyMessage(HWND window, const KeyEvent& key);

// The characters that the key-down message `msg` typed (once: a second call gives nothing).
std::string TakeKeyDownText(const MSG& msg);

} // namespace win32
