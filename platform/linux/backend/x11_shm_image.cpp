#include "backend/x11_shm_image.h"

#include "win32/x_display.h"

#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace backend {

namespace {

// Pixels of 0x00RRGGBB words, least significant byte first.
bool TakesRgbWords(const Visual* visual, int depth)
{
    return depth == 24 && visual->c_class == TrueColor && visual->red_mask == 0xff0000 &&
           visual->green_mask == 0xff00 && visual->blue_mask == 0xff;
}

} // namespace

std::unique_ptr<X11ShmImage> X11ShmImage::Create(::Window window)
{
    Display* shared = xwin::XDisplay();
    if (!shared || !XShmQueryExtension(shared))
        return nullptr;
    xwin::XErrorTrap trap;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(shared, window, &attributes) || trap.Failed() ||
        !TakesRgbWords(attributes.visual, attributes.depth))
        return nullptr;
    Display* events = XOpenDisplay(DisplayString(shared));
    if (!events)
        return nullptr;
    XSelectInput(events, window, ExposureMask | StructureNotifyMask);
    XSync(events, False);
    if (trap.Failed()) {
        XCloseDisplay(events);
        return nullptr;
    }
    std::unique_ptr<X11ShmImage> presenter(new X11ShmImage(shared, events, window, attributes.visual));
    // A server on another machine cannot attach this machine's memory: find out now.
    if (!presenter->CreateImage(attributes.width, attributes.height))
        return nullptr;
    return presenter;
}

X11ShmImage::X11ShmImage(Display* shared, Display* events, ::Window window, Visual* visual)
    : m_display(shared), m_events(events), m_window(window), m_visual(visual)
{
    XGCValues values{};
    values.graphics_exposures = False;
    m_gc = XCreateGC(m_display, m_window, GCGraphicsExposures, &values);
}

X11ShmImage::~X11ShmImage()
{
    // Nothing here waits for the server, which may be gone already (a device released at the
    // program's end), but closing the event connection: that is left as it is then. The server lets
    // go of the segment when the shared connection detaches it or ends.
    if (m_image && m_image->data) {
        XShmDetach(m_display, &m_segment);
        shmdt(m_segment.shmaddr);
        m_image->data = nullptr;
    }
    if (m_image)
        XDestroyImage(m_image);
    XFreeGC(m_display, m_gc);
    if (!EventConnectionLost())
        XCloseDisplay(m_events);
}

bool X11ShmImage::EventConnectionLost() const
{
    pollfd connection{ConnectionNumber(m_events), POLLRDHUP, 0};
    return poll(&connection, 1, 0) != 0 && (connection.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL));
}

bool X11ShmImage::CreateImage(int width, int height)
{
    DestroyImage();
    if (width <= 0 || height <= 0)
        return false;
    m_image = XShmCreateImage(m_display, m_visual, 24, ZPixmap, nullptr, &m_segment, width, height);
    if (!m_image)
        return false;
    if (m_image->bits_per_pixel != 32 || m_image->byte_order != LSBFirst || m_image->bytes_per_line != width * 4) {
        DestroyImage();
        return false;
    }
    m_segment.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(m_image->bytes_per_line) * height, IPC_CREAT | 0600);
    if (m_segment.shmid < 0) {
        DestroyImage();
        return false;
    }
    void* memory = shmat(m_segment.shmid, nullptr, 0);
    if (memory == reinterpret_cast<void*>(-1)) {
        shmctl(m_segment.shmid, IPC_RMID, nullptr);
        m_segment.shmid = -1;
        DestroyImage();
        return false;
    }
    m_segment.shmaddr = m_image->data = static_cast<char*>(memory);
    m_segment.readOnly = True;
    xwin::XErrorTrap trap;
    const bool attached = XShmAttach(m_display, &m_segment) != 0;
    XSync(m_display, False);
    // Marked for removal at once: it goes with the last detach, even when this process dies.
    shmctl(m_segment.shmid, IPC_RMID, nullptr);
    if (trap.Failed() || !attached) {
        shmdt(m_segment.shmaddr);
        m_segment = XShmSegmentInfo{};
        m_image->data = nullptr;
        DestroyImage();
        return false;
    }
    return true;
}

void X11ShmImage::DestroyImage()
{
    if (!m_image)
        return;
    if (m_image->data) {
        WaitForServer();
        XShmDetach(m_display, &m_segment);
        XSync(m_display, False);
        shmdt(m_segment.shmaddr);
        m_segment = XShmSegmentInfo{};
        m_image->data = nullptr; // not XDestroyImage's to free
    }
    XDestroyImage(m_image);
    m_image = nullptr;
}

bool X11ShmImage::TakeExposure()
{
    bool exposed = false;
    while (XPending(m_events) > 0) {
        XEvent event;
        XNextEvent(m_events, &event);
        exposed = exposed || event.type == Expose || event.type == MapNotify || event.type == ConfigureNotify;
    }
    return exposed;
}

void X11ShmImage::WaitForServer()
{
    if (m_sent)
        XSync(m_display, False);
    m_sent = false;
}

bool X11ShmImage::Open(int width, int height)
{
    WaitForServer();
    return (m_image && m_image->width == width && m_image->height == height) || CreateImage(width, height);
}

uint32_t* X11ShmImage::Row(int y)
{
    return reinterpret_cast<uint32_t*>(m_image->data + static_cast<size_t>(y) * m_image->bytes_per_line);
}

int X11ShmImage::RowLength() const
{
    return m_image->bytes_per_line / static_cast<int>(sizeof(uint32_t));
}

void X11ShmImage::Show(const RECT& band)
{
    XShmPutImage(m_display, m_window, m_gc, m_image, band.left, band.top, band.left, band.top,
                 static_cast<unsigned>(band.right - band.left), static_cast<unsigned>(band.bottom - band.top), False);
    // Written again only once the server has read it (the next Open waits, if it still has to).
    m_sent = true;
}

void X11ShmImage::Flush()
{
    XFlush(m_display);
}

} // namespace backend
