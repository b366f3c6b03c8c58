// Shows a back buffer of another size than the device's window in it: scaled to the window with its
// aspect kept, black bars on the remaining sides. (One of the window's size lives in the window.)
#pragma once

#include <d3d9.h>

#include <epoxy/gl.h>

namespace d3d9gl {

// The largest rectangle of the source's aspect that fits the destination, centred; y runs upward
// as in GL window coordinates, so `top` is the lower edge and `bottom` the upper one.
RECT AspectFitRect(int sourceWidth, int sourceHeight, int destWidth, int destHeight);

// The same rectangle with y running downward, as window coordinates.
RECT PictureRect(int sourceWidth, int sourceHeight, int destWidth, int destHeight);

// Clears to black the parts of the current window's default framebuffer (destWidth x destHeight)
// outside `picture` (GL window coordinates, as AspectFitRect gives). Leaves the scissor test off and
// all colour channels writable.
void ClearBars(const RECT& picture, int destWidth, int destHeight);

// Shows the framebuffer `source` in the window's default framebuffer of the given size: one blit,
// scaled to fit with its aspect kept, and black bars on the remaining sides.
void PresentScaled(GLuint source, int sourceWidth, int sourceHeight, int destWidth, int destHeight);

} // namespace d3d9gl
