// Virtual-key codes of X keysyms.
#pragma once

#include <windows.h>

#include <X11/X.h>

namespace win32 {

// The virtual-key code of the keysym, or 0 when it has none. Modifier keys give the generic codes
// (VK_SHIFT, VK_CONTROL, VK_MENU), as key messages carry them.
UINT VirtualKeyFromKeysym(KeySym keysym);

// VK_LSHIFT, VK_RSHIFT, VK_LCONTROL, ... for the sided modifier keysyms; 0 for other keys.
UINT SidedVirtualKeyFromKeysym(KeySym keysym);

// The keys that carry the extended-key flag (bit 24) in key messages.
bool IsExtendedKeysym(KeySym keysym);

// Keypad keysyms, whose meaning depends on Num Lock.
bool IsKeypadKeysym(KeySym keysym);

} // namespace win32
