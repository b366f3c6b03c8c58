// A full-screen device whose back buffer differs in size from its window shows it scaled, with its
// aspect kept, in part of the window (the video mode is never switched). A real mode switch would make
// the screen the back buffer's size: while a picture is registered, the window's mouse messages and
// the pointer position (GetCursorPos, SetCursorPos, the wheel's screen position) are in back-buffer
// pixels, the picture's top-left corner being the screen's origin.
#pragma once

#include <windows.h>

namespace win32 {

// `picture` is the rectangle of the window's client area (y down) that shows the back buffer of size
// `backBuffer`. One window at a time has a picture; a new one replaces the old.
void SetScaledPicture(HWND window, const RECT& picture, SIZE backBuffer);
void ClearScaledPicture(HWND window);

// A client point of `window` in back-buffer pixels; unchanged when the window has no picture.
POINT ClientToPicture(HWND window, POINT client);
// A root-window point as the pointer position the program sees: back-buffer pixels while a picture is
// registered, otherwise unchanged. PictureToRoot is its inverse.
POINT RootToPicture(POINT root);
POINT PictureToRoot(POINT picture);

} // namespace win32
