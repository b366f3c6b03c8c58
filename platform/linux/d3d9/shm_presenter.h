// Shows a back buffer of the window's size in the window through an MIT-SHM image, band by band:
// only what changed since the last show travels, and the X server takes it from shared memory
// instead of a socket. Used where EGL offers no way to send part of a frame (Mesa's software
// rasteriser on X sends every pixel of every swap through the connection). It has an X connection
// of its own, on which it learns when the window lost its picture (exposed, mapped, resized).
#pragma once

#include <d3d9.h>

#include <epoxy/gl.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace d3d9gl {

class ShmPresenter {
public:
    // Null when the window cannot be shown this way: no MIT-SHM, a server on another machine, or a
    // visual other than 24-bit true colour in 32-bit pixels.
    static std::unique_ptr<ShmPresenter> Create(::Window window);
    ~ShmPresenter();
    ShmPresenter(const ShmPresenter&) = delete;
    ShmPresenter& operator=(const ShmPresenter&) = delete;

    // Whether the window may have lost any of its picture since the last call.
    bool TakeExposure();
    // Copies the bands (y down) of the colour buffer of framebuffer `source` (width x height pixels,
    // the window's size) to the same place in the window; false when it cannot.
    bool Show(GLuint source, int width, int height, const std::vector<RECT>& bands);

private:
    ShmPresenter(Display* shared, Display* events, ::Window window, Visual* visual);
    bool CreateImage(int width, int height);
    void DestroyImage();
    // The server closed the event connection.
    bool EventConnectionLost() const;
    // Waits until the server has read the image sent last, before it is written again.
    void WaitForServer();
    // Reads one band, bottom row first as GL has it, into the image top row first.
    void CopyBand(const RECT& band, int height);

    Display* m_display; // the shared connection: images go where the swaps went
    Display* m_events; // a connection of its own, for the window's exposures
    ::Window m_window;
    Visual* m_visual;
    GC m_gc = nullptr;
    XShmSegmentInfo m_segment{};
    XImage* m_image = nullptr;
    bool m_sent = false;
    std::vector<uint32_t> m_band; // one band as GL reads it
};

} // namespace d3d9gl
