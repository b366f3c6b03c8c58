#include "wayland/wayland_surfaces.h"

#include "wayland/wayland_globals.h"
#include "wayland/wayland_input.h"
#include "win32/window_registry.h"

#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

#include <wayland-egl.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace wl {

namespace {

// A surface that gets no frame callback (hidden, on an output that is off) is drawn this often.
constexpr int kFrameTimeoutMilliseconds = 100;
// How long a new role waits for the compositor's first configure.
constexpr int kConfigureTimeoutMilliseconds = 2000;
constexpr char kNamespace[] = "sparkdrift";

// A black surface over an output the full-screen window does not fill: a layer surface, or a
// full-screen toplevel where the compositor has no layer shell.
struct Cover {
    wl_surface* surface = nullptr;
    zwlr_layer_surface_v1* layer = nullptr;
    xdg_surface* xdgSurface = nullptr;
    xdg_toplevel* toplevel = nullptr;
    wl_buffer* buffer = nullptr;
    int scale = 1;
    int width = 0; // surface units, as the compositor configured it
    int height = 0;
};

struct Surface {
    wl_surface* surface = nullptr;
    wl_surface* frameWrapper = nullptr; // the same surface, its frame callbacks on the frame queue
    xdg_surface* xdgSurface = nullptr;
    xdg_toplevel* toplevel = nullptr;
    zwlr_layer_surface_v1* layer = nullptr;
    const Output* output = nullptr; // the one a layer surface is on
    wl_egl_window* egl = nullptr;
    std::string title;
    int width = 0; // buffer pixels
    int height = 0;
    int scale = 1;
    int pendingWidth = 0; // surface units, from the toplevel's configure
    int pendingHeight = 0;
    bool shown = false;
    bool configured = false;
    bool fullScreen = false;
    bool sizeChanged = false;
    bool closeRequested = false;
    bool layerClosed = false; // its output went: the layer surface is made again on the next entry
    wl_callback* frame = nullptr;
    unsigned long outputGeneration = 0;
    std::vector<std::unique_ptr<Cover>> covers;
};

std::unordered_map<HWND, std::unique_ptr<Surface>>& Surfaces()
{
    static std::unordered_map<HWND, std::unique_ptr<Surface>> surfaces;
    return surfaces;
}

Surface* Find(HWND window)
{
    const auto found = Surfaces().find(window);
    return found == Surfaces().end() ? nullptr : found->second.get();
}

wl_event_queue* FrameQueue()
{
    static wl_event_queue* const queue = wl_display_create_queue(Connection()->display);
    return queue;
}

int64_t NowMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Reads and dispatches `queue` (null: the default queue) until `done` or the time is up.
template <typename Done>
void DispatchUntil(wl_event_queue* queue, int milliseconds, Done done)
{
    wl_display* display = Connection()->display;
    const int64_t deadline = NowMilliseconds() + milliseconds;
    const auto prepare = [&] { return queue ? wl_display_prepare_read_queue(display, queue) : wl_display_prepare_read(display); };
    const auto dispatch = [&] { return queue ? wl_display_dispatch_queue_pending(display, queue) : wl_display_dispatch_pending(display); };
    while (!done()) {
        if (prepare() != 0) {
            if (dispatch() < 0)
                EndForLostConnection();
            continue;
        }
        const int64_t remaining = deadline - NowMilliseconds();
        ReadPrepared(display, static_cast<int>(std::max<int64_t>(remaining, 0)));
        if (dispatch() < 0)
            EndForLostConnection();
        if (remaining <= 0)
            return;
    }
}

void ResizeBuffers(Surface& surface, int width, int height)
{
    if (width <= 0 || height <= 0 || (width == surface.width && height == surface.height))
        return;
    surface.width = width;
    surface.height = height;
    surface.sizeChanged = true;
    if (surface.egl)
        wl_egl_window_resize(surface.egl, width, height, 0, 0);
}

// --- the toplevel role ---

void OnXdgSurfaceConfigure(void* data, xdg_surface* xdgSurface, uint32_t serial)
{
    auto& surface = *static_cast<Surface*>(data);
    xdg_surface_ack_configure(xdgSurface, serial);
    surface.configured = true;
    if (surface.pendingWidth > 0 && surface.pendingHeight > 0)
        ResizeBuffers(surface, surface.pendingWidth * surface.scale, surface.pendingHeight * surface.scale);
}
const xdg_surface_listener kXdgSurfaceListener{OnXdgSurfaceConfigure};

void OnToplevelConfigure(void* data, xdg_toplevel*, int32_t width, int32_t height, wl_array*)
{
    auto& surface = *static_cast<Surface*>(data);
    surface.pendingWidth = width;
    surface.pendingHeight = height;
}
void OnToplevelClose(void* data, xdg_toplevel*) { static_cast<Surface*>(data)->closeRequested = true; }
const xdg_toplevel_listener kToplevelListener{OnToplevelConfigure, OnToplevelClose, nullptr, nullptr /* version 4, 5 */};

// A window of fixed size (buffer pixels): tiling compositors float it at that size.
void SetFixedSize(const Surface& surface, int width, int height)
{
    xdg_toplevel_set_min_size(surface.toplevel, width / surface.scale, height / surface.scale);
    xdg_toplevel_set_max_size(surface.toplevel, width / surface.scale, height / surface.scale);
}

void MakeToplevel(Surface& surface)
{
    Globals& globals = *Connection();
    surface.xdgSurface = xdg_wm_base_get_xdg_surface(globals.wmBase, surface.surface);
    xdg_surface_add_listener(surface.xdgSurface, &kXdgSurfaceListener, &surface);
    surface.toplevel = xdg_surface_get_toplevel(surface.xdgSurface);
    xdg_toplevel_add_listener(surface.toplevel, &kToplevelListener, &surface);
    xdg_toplevel_set_title(surface.toplevel, surface.title.c_str());
    xdg_toplevel_set_app_id(surface.toplevel, kNamespace);
    if (surface.fullScreen) {
        const Output* primary = PrimaryOutput();
        xdg_toplevel_set_fullscreen(surface.toplevel, primary ? primary->output : nullptr);
    } else {
        SetFixedSize(surface, surface.width, surface.height);
    }
}

void DropRole(Surface& surface)
{
    if (surface.toplevel)
        xdg_toplevel_destroy(surface.toplevel);
    if (surface.xdgSurface)
        xdg_surface_destroy(surface.xdgSurface);
    if (surface.layer)
        zwlr_layer_surface_v1_destroy(surface.layer);
    surface.toplevel = nullptr;
    surface.xdgSurface = nullptr;
    surface.layer = nullptr;
    surface.configured = false;
    surface.shown = false;
    wl_surface_attach(surface.surface, nullptr, 0, 0);
    wl_surface_commit(surface.surface);
}

// --- layer surfaces: the full-screen window and its covers ---

constexpr uint32_t kAllEdges = ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                               ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT;

zwlr_layer_surface_v1* OverlayOn(wl_surface* surface, const Output* output, bool keyboard)
{
    zwlr_layer_surface_v1* layer = zwlr_layer_shell_v1_get_layer_surface(
        Connection()->layerShell, surface, output ? output->output : nullptr, ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, kNamespace);
    zwlr_layer_surface_v1_set_anchor(layer, kAllEdges);
    zwlr_layer_surface_v1_set_size(layer, 0, 0);
    zwlr_layer_surface_v1_set_exclusive_zone(layer, -1); // over panels too
    zwlr_layer_surface_v1_set_keyboard_interactivity(layer, keyboard ? 1 : 0);
    return layer;
}

void OnLayerConfigure(void* data, zwlr_layer_surface_v1* layer, uint32_t serial, uint32_t width, uint32_t height)
{
    auto& surface = *static_cast<Surface*>(data);
    zwlr_layer_surface_v1_ack_configure(layer, serial);
    surface.configured = true;
    // A new scale of the output comes with a new size in surface units: both apply on the next commit.
    if (surface.output && surface.output->scale != surface.scale) {
        surface.scale = surface.output->scale;
        wl_surface_set_buffer_scale(surface.surface, surface.scale);
    }
    ResizeBuffers(surface, static_cast<int>(width) * surface.scale, static_cast<int>(height) * surface.scale);
}
void OnLayerClosed(void* data, zwlr_layer_surface_v1*) { static_cast<Surface*>(data)->layerClosed = true; }
const zwlr_layer_surface_v1_listener kLayerListener{OnLayerConfigure, OnLayerClosed};

// A black buffer of that size (shared memory starts out zero: black in XRGB).
wl_buffer* BlackBuffer(int width, int height)
{
    const int stride = width * 4;
    const int fd = memfd_create("sparkdrift-cover", MFD_CLOEXEC);
    if (fd < 0)
        return nullptr;
    wl_buffer* buffer = nullptr;
    if (ftruncate(fd, static_cast<off_t>(stride) * height) == 0) {
        wl_shm_pool* pool = wl_shm_create_pool(Connection()->shm, fd, stride * height);
        buffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
        wl_shm_pool_destroy(pool);
    }
    close(fd);
    return buffer;
}

// Black at the configured size (1 x 1 surface units when the compositor leaves the size to us).
void PaintCover(Cover& cover)
{
    if (cover.buffer)
        wl_buffer_destroy(cover.buffer);
    cover.buffer = BlackBuffer(std::max(cover.width, 1) * cover.scale, std::max(cover.height, 1) * cover.scale);
    wl_surface_set_buffer_scale(cover.surface, cover.scale);
    wl_surface_attach(cover.surface, cover.buffer, 0, 0);
    wl_surface_damage(cover.surface, 0, 0, INT32_MAX, INT32_MAX);
    wl_surface_commit(cover.surface);
}

void OnCoverConfigure(void* data, zwlr_layer_surface_v1* layer, uint32_t serial, uint32_t width, uint32_t height)
{
    auto& cover = *static_cast<Cover*>(data);
    zwlr_layer_surface_v1_ack_configure(layer, serial);
    cover.width = static_cast<int>(width);
    cover.height = static_cast<int>(height);
    PaintCover(cover);
}
void OnCoverClosed(void*, zwlr_layer_surface_v1*) {}
const zwlr_layer_surface_v1_listener kCoverListener{OnCoverConfigure, OnCoverClosed};

void OnCoverSurfaceConfigure(void* data, xdg_surface* xdgSurface, uint32_t serial)
{
    xdg_surface_ack_configure(xdgSurface, serial);
    PaintCover(*static_cast<Cover*>(data));
}
const xdg_surface_listener kCoverSurfaceListener{OnCoverSurfaceConfigure};

void OnCoverToplevelConfigure(void* data, xdg_toplevel*, int32_t width, int32_t height, wl_array*)
{
    auto& cover = *static_cast<Cover*>(data);
    cover.width = width;
    cover.height = height;
}
void OnCoverToplevelClose(void*, xdg_toplevel*) {}
const xdg_toplevel_listener kCoverToplevelListener{OnCoverToplevelConfigure, OnCoverToplevelClose, nullptr,
                                                   nullptr /* version 4, 5 */};

std::unique_ptr<Cover> CoverFor(const Output& output)
{
    Globals& globals = *Connection();
    auto cover = std::make_unique<Cover>();
    cover->scale = output.scale;
    cover->surface = wl_compositor_create_surface(globals.compositor);
    if (globals.layerShell) {
        cover->layer = OverlayOn(cover->surface, &output, false);
        zwlr_layer_surface_v1_add_listener(cover->layer, &kCoverListener, cover.get());
    } else {
        cover->xdgSurface = xdg_wm_base_get_xdg_surface(globals.wmBase, cover->surface);
        xdg_surface_add_listener(cover->xdgSurface, &kCoverSurfaceListener, cover.get());
        cover->toplevel = xdg_surface_get_toplevel(cover->xdgSurface);
        xdg_toplevel_add_listener(cover->toplevel, &kCoverToplevelListener, cover.get());
        xdg_toplevel_set_app_id(cover->toplevel, kNamespace);
        xdg_toplevel_set_fullscreen(cover->toplevel, output.output);
    }
    wl_surface_commit(cover->surface);
    return cover;
}

void DestroyCover(Cover& cover)
{
    ForgetSurfaceInput(cover.surface);
    if (cover.layer)
        zwlr_layer_surface_v1_destroy(cover.layer);
    if (cover.toplevel)
        xdg_toplevel_destroy(cover.toplevel);
    if (cover.xdgSurface)
        xdg_surface_destroy(cover.xdgSurface);
    wl_surface_destroy(cover.surface);
    if (cover.buffer)
        wl_buffer_destroy(cover.buffer);
}

void Uncover(Surface& surface)
{
    for (auto& cover : surface.covers)
        DestroyCover(*cover);
    surface.covers.clear();
}

// Every output but the first gets a black cover, the old covers go.
void CoverOtherOutputs(Surface& surface)
{
    Uncover(surface);
    Globals& globals = *Connection();
    for (size_t i = 1; i < globals.outputs.size(); ++i)
        surface.covers.push_back(CoverFor(*globals.outputs[i]));
}

void WaitForConfigure(Surface& surface)
{
    wl_surface_commit(surface.surface);
    DispatchUntil(nullptr, kConfigureTimeoutMilliseconds, [&] { return surface.configured; });
}

void OnFrameDone(void* data, wl_callback* callback, uint32_t)
{
    auto& surface = *static_cast<Surface*>(data);
    wl_callback_destroy(callback);
    if (surface.frame == callback)
        surface.frame = nullptr;
}
const wl_callback_listener kFrameListener{OnFrameDone};

HWND NewWindowId()
{
    // Numbers of the same shape as X window ids; no foreign window ever has one.
    static uintptr_t next = 0x00600001;
    return reinterpret_cast<HWND>(next++);
}

} // namespace

HWND CreateSurfaceWindow(int width, int height, const std::string& title)
{
    Globals* globals = Connection();
    if (!globals)
        return nullptr;
    auto surface = std::make_unique<Surface>();
    surface->surface = wl_compositor_create_surface(globals->compositor);
    surface->frameWrapper = static_cast<wl_surface*>(wl_proxy_create_wrapper(surface->surface));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(surface->frameWrapper), FrameQueue());
    surface->title = title;
    surface->width = std::max(width, 1);
    surface->height = std::max(height, 1);
    const HWND window = NewWindowId();
    Surfaces()[window] = std::move(surface);
    return window;
}

// The wl_surface itself stays (unmapped) until the process ends: a device may still hold a window
// surface on it, whose requests must not reach a destroyed object. Its EGL window and the frame
// queue's wrapper go with the window.
void DestroySurfaceWindow(HWND window)
{
    Surface* surface = Find(window);
    if (!surface)
        return;
    Uncover(*surface);
    ForgetSurfaceInput(surface->surface);
    if (surface->frame)
        wl_callback_destroy(surface->frame);
    surface->frame = nullptr;
    DropRole(*surface);
    wl_display_flush(Connection()->display);
    if (surface->egl)
        wl_egl_window_destroy(surface->egl); // an EGL surface still on it is told and swaps no more
    wl_proxy_wrapper_destroy(surface->frameWrapper);
    Surfaces().erase(window);
}

HWND WindowOfSurface(wl_surface* target, bool* isCover)
{
    for (const auto& [window, surface] : Surfaces()) {
        const bool onCover = std::any_of(surface->covers.begin(), surface->covers.end(),
                                         [&](const auto& cover) { return cover->surface == target; });
        if (surface->surface == target || onCover) {
            if (isCover)
                *isCover = onCover;
            return window;
        }
    }
    return nullptr;
}

int ScaleOf(HWND window)
{
    const Surface* surface = Find(window);
    return surface ? surface->scale : 1;
}

bool IsShown(HWND window)
{
    const Surface* surface = Find(window);
    return surface && surface->shown;
}

void ShowSurfaceWindow(HWND window, bool show)
{
    Surface* surface = Find(window);
    if (!surface || surface->shown == show)
        return;
    if (!show) {
        if (!surface->fullScreen)
            DropRole(*surface);
        return;
    }
    if (!surface->toplevel && !surface->layer) {
        MakeToplevel(*surface);
        WaitForConfigure(*surface);
    }
    surface->shown = true;
}

void SetSurfaceTitle(HWND window, const std::string& title)
{
    Surface* surface = Find(window);
    if (!surface)
        return;
    surface->title = title;
    if (surface->toplevel)
        xdg_toplevel_set_title(surface->toplevel, title.c_str());
}

void ResizeSurfaceWindow(HWND window, int width, int height)
{
    Surface* surface = Find(window);
    if (!surface || surface->layer || width <= 0 || height <= 0)
        return;
    if (surface->toplevel && !surface->fullScreen)
        SetFixedSize(*surface, width, height);
    ResizeBuffers(*surface, width, height);
}

bool SurfaceSize(HWND window, int* width, int* height)
{
    const Surface* surface = Find(window);
    if (!surface)
        return false;
    *width = surface->width;
    *height = surface->height;
    return true;
}

// On the first output's overlay layer with the keyboard to itself, the other outputs covered; where
// the compositor has no layer shell, a full-screen toplevel. Entered again, it follows the outputs:
// new covers, and a new layer surface on the first output when its own output went away.
void EnterFullScreen(HWND window)
{
    Surface* surface = Find(window);
    Globals* globals = Connection();
    if (!surface || !globals)
        return;
    surface->outputGeneration = globals->outputGeneration;
    const Output* primary = PrimaryOutput();
    if (surface->fullScreen && surface->layer && surface->layerClosed) {
        DropRole(*surface); // a new role starts without a buffer
        surface->layerClosed = false;
    } else if (surface->fullScreen) {
        CoverOtherOutputs(*surface);
        return;
    }
    surface->fullScreen = true;
    // The covers first: a compositor hands the focus to its newest toplevel, which is then this one
    // (keys that reach a cover go to this window all the same).
    CoverOtherOutputs(*surface);
    if (globals->layerShell && !surface->toplevel) {
        surface->output = primary;
        surface->scale = primary ? primary->scale : 1;
        wl_surface_set_buffer_scale(surface->surface, surface->scale);
        surface->layer = OverlayOn(surface->surface, primary, true);
        zwlr_layer_surface_v1_add_listener(surface->layer, &kLayerListener, surface);
        WaitForConfigure(*surface);
    } else if (surface->toplevel) {
        xdg_toplevel_set_fullscreen(surface->toplevel, primary ? primary->output : nullptr);
    } else {
        MakeToplevel(*surface);
        WaitForConfigure(*surface);
    }
    surface->shown = true;
}

// A layer surface keeps its role (Wayland gives a surface one role for life); only a toplevel goes
// back to its own size.
void LeaveFullScreen(HWND window)
{
    Surface* surface = Find(window);
    if (!surface || !surface->fullScreen)
        return;
    Uncover(*surface);
    if (surface->toplevel) {
        surface->fullScreen = false;
        xdg_toplevel_unset_fullscreen(surface->toplevel);
    }
}

bool FullScreenLayoutChanged(HWND window)
{
    const Surface* surface = Find(window);
    Globals* globals = Connection();
    return surface && globals && surface->fullScreen &&
           (surface->outputGeneration != globals->outputGeneration || surface->layerClosed);
}

void SendSurfaceMessages()
{
    std::vector<HWND> windows;
    for (const auto& entry : Surfaces())
        windows.push_back(entry.first);
    for (HWND window : windows) {
        Surface* surface = Find(window);
        win32::WindowState* state = win32::FindOurWindow(window);
        if (surface && state && std::exchange(surface->sizeChanged, false) &&
            (state->clientWidth != surface->width || state->clientHeight != surface->height)) {
            state->clientWidth = surface->width;
            state->clientHeight = surface->height;
            SendMessageA(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(surface->width, surface->height));
        }
        surface = Find(window);
        if (surface && std::exchange(surface->closeRequested, false))
            SendMessageA(window, WM_CLOSE, 0, 0);
    }
}

wl_egl_window* EglWindow(HWND window)
{
    Surface* surface = Find(window);
    if (!surface)
        return nullptr;
    if (!surface->egl)
        surface->egl = wl_egl_window_create(surface->surface, surface->width, surface->height);
    return surface->egl;
}

bool PrepareFrame(HWND window)
{
    Surface* surface = Find(window);
    if (!surface || !surface->shown || !surface->configured)
        return false;
    if (!surface->frame) {
        surface->frame = wl_surface_frame(surface->frameWrapper);
        wl_callback_add_listener(surface->frame, &kFrameListener, surface);
    }
    return true;
}

void WaitForFrame(HWND window)
{
    Surface* surface = Find(window);
    if (!surface || !surface->frame)
        return;
    DispatchUntil(FrameQueue(), kFrameTimeoutMilliseconds, [&] { return surface->frame == nullptr; });
}

} // namespace wl
