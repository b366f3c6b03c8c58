// The display backend on a Wayland compositor.
#include "wayland/wayland_backend.h"

#include "wayland/wayland_globals.h"
#include "wayland/wayland_input.h"
#include "wayland/wayland_surfaces.h"

#include <epoxy/egl.h>

#include <cstdlib>

#include <sys/epoll.h>

namespace wl {

namespace {

// Remembers whether its window is in full screen, so that the layout is queried only between Enter
// and Leave, and a Leave without an Enter, or a second one, does nothing to the window.
class FullScreenLayer final : public backend::FullScreenSurface {
public:
    explicit FullScreenLayer(HWND window) : m_window(window) {}
    void Enter() override
    {
        EnterFullScreen(m_window);
        m_active = true;
    }
    bool LayoutChanged() const override { return m_active && FullScreenLayoutChanged(m_window); }
    void Leave() override
    {
        if (m_active)
            LeaveFullScreen(m_window);
        m_active = false;
    }

private:
    HWND m_window;
    bool m_active = false;
};

// The compositor's socket and the key-repeat timer in one descriptor.
int WaitFd()
{
    // Both statics outlive the call: the epoll descriptor is made once and handed out again each
    // time, so the caller must not close it. It becomes readable when either watched descriptor
    // does.
    static int fd = -1;
    static int watchedRepeat = -1;
    Globals* globals = Connection();
    if (!globals)
        return -1;
    if (fd < 0) {
        fd = epoll_create1(EPOLL_CLOEXEC);
        epoll_event event{EPOLLIN, {}};
        epoll_ctl(fd, EPOLL_CTL_ADD, wl_display_get_fd(globals->display), &event);
    }
    // The timer's descriptor may still be negative when the socket is registered, so each call
    // looks again and adds it once it exists. Remembering the number keeps later calls from adding
    // it a second time.
    if (RepeatFd() >= 0 && watchedRepeat != RepeatFd()) {
        watchedRepeat = RepeatFd();
        epoll_event event{EPOLLIN, {}};
        epoll_ctl(fd, EPOLL_CTL_ADD, watchedRepeat, &event);
    }
    return fd;
}

} // namespace

bool WaylandBackend::Connected() { return Connection() != nullptr; }


// The wl:: is needed: without it the name would find this member first, and the call would recurse
// without end.
void WaylandBackend::EndProcessWhenLost() { wl::EndProcessWhenLost(); }

// The socket by its name: a path into the runtime folder names the same socket as its last part.
std::string WaylandBackend::LockName()
{
    std::string name = DisplayName();
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string folder = runtime && *runtime ? std::string(runtime) + "/" : std::string();
    // With XDG_RUNTIME_DIR=/run/user/1000, both "wayland-0" and "/run/user/1000/wayland-0" give
    // "wayland:wayland-0". A further slash after the folder, as in "/run/user/1000/sub/wayland-0",
    // means a socket elsewhere, and the whole path stays.
    if (!folder.empty() && name.compare(0, folder.size(), folder) == 0 && name.find('/', folder.size()) == std::string::npos)
        name.erase(0, folder.size());
    return "wayland:" + name;
}

int WaylandBackend::EventFd() { return WaitFd(); }

// FlushAndCheckQueued stands on the left so that it runs on every call; on the right, || would
// skip it whenever input is waiting.
bool WaylandBackend::EventsWaiting() { return FlushAndCheckQueued() || InputEventsWaiting(); }

void WaylandBackend::TranslatePendingEvents()
{
    if (!Connection())
        return;
    DispatchPending();
    TranslateInputEvents();
    SendSurfaceMessages();
}

RECT WaylandBackend::PrimaryOutputRect()
{
    const Output* primary = PrimaryOutput();
    return primary ? RECT{0, 0, primary->width, primary->height} : RECT{0, 0, 0, 0};
}

std::vector<backend::OutputMode> WaylandBackend::PrimaryOutputModes()
{
    std::vector<backend::OutputMode> modes;
    // Without a primary output the list stays empty. Rates go from millihertz to hertz: 59940
    // becomes 59.94. Dividing by 1000.0 keeps the fraction that an integer division would drop.
    if (const Output* primary = PrimaryOutput())
        for (const Output::Mode& mode : primary->modes)
            modes.push_back({static_cast<UINT>(mode.width), static_cast<UINT>(mode.height), mode.refreshMilliHz / 1000.0});
    return modes;
}

bool WaylandBackend::CurrentPrimaryOutputMode(backend::OutputMode* mode)
{
    const Output* primary = PrimaryOutput();
    // A width of zero or less counts as no current mode; `mode` is then left untouched.
    if (!primary || primary->width <= 0)
        return false;
    *mode = {static_cast<UINT>(primary->width), static_cast<UINT>(primary->height), primary->refreshMilliHz / 1000.0};
    return true;
}

unsigned WaylandBackend::EglPlatform() { return EGL_PLATFORM_WAYLAND_KHR; }

void* WaylandBackend::EglNativeDisplay()
{
    Globals* globals = Connection();
    return globals ? globals->display : nullptr;
}

bool WaylandBackend::WindowExists(HWND window)
{
    int width = 0, height = 0;
    // The size is thrown away; only whether the window has a surface to measure matters.
    return SurfaceSize(window, &width, &height);
}

bool WaylandBackend::WindowSize(HWND window, int* width, int* height) { return SurfaceSize(window, width, height); }

bool WaylandBackend::NativeVisual(HWND, unsigned long* visual)
{
    *visual = 0;
    // Wayland has no X visuals, so 0 is reported as a successful answer rather than a failure.
    return true;
}

void* WaylandBackend::EglNativeWindow(HWND window) { return EglWindow(window); }

bool WaylandBackend::BeforeSwap(HWND window) { return PrepareFrame(window); }

void WaylandBackend::AfterSwap(HWND window) { WaitForFrame(window); }

bool WaylandBackend::PacesPresents() { return true; }

std::unique_ptr<backend::FullScreenSurface> WaylandBackend::FullScreen(HWND window)
{
    return std::make_unique<FullScreenLayer>(window);
}

// EGL on Wayland hands the compositor buffers, not pixels over a socket: swaps stay cheap.
std::unique_ptr<backend::WindowImage> WaylandBackend::SharedMemoryImage(HWND) { return nullptr; }

} // namespace wl
