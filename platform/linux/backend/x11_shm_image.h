// A window's picture in an MIT-SHM image (see backend/window_image.h). It has an X connection of its
// own, on which it learns when the window lost its picture; the images go on the shared connection,
// where the swaps went, so that later requests of this process see them.
#pragma once

#include "backend/window_image.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <memory>

namespace backend {

class X11ShmImage final : public WindowImage {
public:
    // Null when the window cannot be shown this way: no MIT-SHM, a server on another machine, or a
    // visual other than 24-bit true colour in 32-bit pixels.
    static std::unique_ptr<X11ShmImage> Create(::Window window);
    ~X11ShmImage() override;
    X11ShmImage(const X11ShmImage&) = delete;
    X11ShmImage& operator=(const X11ShmImage&) = delete;

    bool TakeExposure() override;
    bool Open(int width, int height) override;
    uint32_t* Row(int y) override;
    int RowLength() const override;
    void Show(const RECT& band) override;
    void Flush() override;

private:
    X11ShmImage(Display* shared, Display* events, ::Window window, Visual* visual);
    bool CreateImage(int width, int height);
    void DestroyImage();
    // The server closed the event connection.
    bool EventConnectionLost() const;
    // Waits until the server has read the image sent last, before it is written again.
    void WaitForServer();

    Display* m_display; // the shared connection
    Display* m_events;  // a connection of its own, for the window's exposures
    ::Window m_window;
    Visual* m_visual;
    GC m_gc = nullptr;
    XShmSegmentInfo m_segment{};
    XImage* m_image = nullptr;
    bool m_sent = false;
};

} // namespace backend
