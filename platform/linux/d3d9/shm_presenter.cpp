#include "d3d9/shm_presenter.h"

#include "d3d9/present_statistics.h"

#include "win32/x_display.h"

#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>


namespace d3d9gl {

namespace {

// Pixels as GL reads them in B, G, R, A byte order: 0x00RRGGBB words, least significant byte first.
bool TakesBgraWords(const Visual* visual, int depth)
{
    return depth == 24 && visual->c_class == TrueColor && visual->red_mask == 0xff0000 &&
           visual->green_mask == 0xff00 && visual->blue_mask == 0xff;
}

// Words of R, G, B, A bytes (least significant first) into words of B, G, R, A bytes.
void SwapRedAndBlue(const uint32_t* __restrict source, uint32_t* __restrict target, int count)
{
    for (int i = 0; i < count; ++i) {
        const uint32_t pixel = source[i];
        target[i] = (pixel & 0xff00ff00u) | ((pixel >> 16) & 0xffu) | ((pixel & 0xffu) << 16);
    }
}

} // namespace

std::unique_ptr<ShmPresenter> ShmPresenter::Create(::Window window)
{
    Display* shared = xwin::XDisplay();
    if (!shared || !XShmQueryExtension(shared))
        return nullptr;
    xwin::XErrorTrap trap;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(shared, window, &attributes) || trap.Failed() ||
        !TakesBgraWords(attributes.visual, attributes.depth))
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
    std::unique_ptr<ShmPresenter> presenter(new ShmPresenter(shared, events, window, attributes.visual));
    // A server on another machine cannot attach this machine's memory: find out now.
    if (!presenter->CreateImage(attributes.width, attributes.height))
        return nullptr;
    return presenter;
}

ShmPresenter::ShmPresenter(Display* shared, Display* events, ::Window window, Visual* visual)
    : m_display(shared), m_events(events), m_window(window), m_visual(visual)
{
    XGCValues values{};
    values.graphics_exposures = False;
    m_gc = XCreateGC(m_display, m_window, GCGraphicsExposures, &values);
}

ShmPresenter::~ShmPresenter()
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

bool ShmPresenter::EventConnectionLost() const
{
    pollfd connection{ConnectionNumber(m_events), POLLRDHUP, 0};
    return poll(&connection, 1, 0) != 0 && (connection.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL));
}

bool ShmPresenter::CreateImage(int width, int height)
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

void ShmPresenter::DestroyImage()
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

bool ShmPresenter::TakeExposure()
{
    bool exposed = false;
    while (XPending(m_events) > 0) {
        XEvent event;
        XNextEvent(m_events, &event);
        exposed = exposed || event.type == Expose || event.type == MapNotify || event.type == ConfigureNotify;
    }
    return exposed;
}

void ShmPresenter::WaitForServer()
{
    if (m_sent)
        XSync(m_display, False);
    m_sent = false;
}

bool ShmPresenter::Show(GLuint source, int width, int height, const std::vector<RECT>& bands)
{
    WaitForServer();
    if ((!m_image || m_image->width != width || m_image->height != height) && !CreateImage(width, height))
        return false;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    for (const RECT& band : bands) {
        CopyBand(band, height);
        CountPresentedPixels(static_cast<uint64_t>(band.right - band.left) * static_cast<uint64_t>(band.bottom - band.top));
        XShmPutImage(m_display, m_window, m_gc, m_image, band.left, band.top, band.left, band.top,
                     static_cast<unsigned>(band.right - band.left), static_cast<unsigned>(band.bottom - band.top), False);
    }
    // Sent on the shared connection, as a swap is: its later requests see the picture. The image is
    // written again only once the server has read it (the next show waits, if it still has to).
    m_sent = !bands.empty();
    return true;
}

void ShmPresenter::CopyBand(const RECT& band, int height)
{
    const int width = band.right - band.left, rows = band.bottom - band.top;
    m_band.resize(static_cast<size_t>(width) * rows);
    // Read as R, G, B, A, the order the driver keeps, which it copies without converting; red and
    // blue change places on the way into the image.
    glReadPixels(band.left, height - band.bottom, width, rows, GL_RGBA, GL_UNSIGNED_BYTE, m_band.data());
    for (int row = 0; row < rows; ++row) {
        char* target = m_image->data + static_cast<size_t>(band.top + row) * m_image->bytes_per_line + band.left * 4;
        SwapRedAndBlue(m_band.data() + static_cast<size_t>(rows - 1 - row) * width, reinterpret_cast<uint32_t*>(target),
                       width);
    }
}

} // namespace d3d9gl
