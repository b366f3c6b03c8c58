// A picture of a window's size in memory shared with the display server, shown band by band: only
// what changed travels, and the server reads it from memory instead of a socket. For drivers that
// can only send every pixel of every frame (Mesa's software rasteriser on X).
#pragma once

#include <windows.h>

#include <cstdint>

namespace backend {

class WindowImage {
public:
    virtual ~WindowImage() = default;
    // Whether the window may have lost any of its picture since the last call (exposed, mapped,
    // resized): the next show must then send all of it.
    virtual bool TakeExposure() = 0;
    // Makes the image writable at this size, once the server has read what was shown last; false
    // when it cannot be had at that size.
    virtual bool Open(int width, int height) = 0;
    // Row `y` (0 at the top) of the open image: its width in 0x00RRGGBB words.
    virtual uint32_t* Row(int y) = 0;
    // Words from the start of one row to the start of the next.
    virtual int RowLength() const = 0;
    // Shows `band` of the image at the same place in the window.
    virtual void Show(const RECT& band) = 0;
    // Hands what was shown to the server at once, so that it reads the image while the next frame
    // is drawn, not when that frame is shown.
    virtual void Flush() = 0;
};

} // namespace backend
