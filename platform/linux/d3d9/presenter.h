// Shows the back buffer in the device's window: scaled to the window with its aspect kept (black
// bars on the remaining sides), then swapped.
#pragma once

#include <d3d9.h>

#include <epoxy/gl.h>

namespace d3d9gl {

// The largest rectangle of the source's aspect that fits the destination, centred; y runs upward
// as in GL window coordinates, so `top` is the lower edge and `bottom` the upper one.
RECT AspectFitRect(int sourceWidth, int sourceHeight, int destWidth, int destHeight);

// The same rectangle with y running downward, as window coordinates.
RECT PictureRect(int sourceWidth, int sourceHeight, int destWidth, int destHeight);

// Clears the current window's default framebuffer to black; GL brings the window surface up to the
// window's current size on the way. Leaves the scissor test off and all colour channels writable.
void ClearWindowFramebuffer();

// Draws the framebuffer `source` into the window's default framebuffer of the given size.
void BlitAspectFit(GLuint source, int sourceWidth, int sourceHeight, int destWidth, int destHeight);

} // namespace d3d9gl
