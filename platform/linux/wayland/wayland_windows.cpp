// Our windows as Wayland surfaces (wayland_surfaces.h). There are no windows of other programs:
// no desktop window, no child windows, and a window's place on the screen is the compositor's.
#include "wayland/wayland_backend.h"

#include "wayland/wayland_globals.h"
#include "wayland/wayland_input.h"
#include "wayland/wayland_surfaces.h"
#include "win32/foreground_and_topmost.h"
#include "win32/window_registry.h"
#include "win32/x_display.h"

namespace wl {

HWND WaylandBackend::DesktopWindow()
{
    ReportNoForeignWindows();
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
}

// Top-level windows only, owned by one of ours at most.
unsigned long WaylandBackend::CreateNativeWindow(const backend::NativeWindowRequest& request)
{
    if (!Connected()) {
        wl::ReportMissingDisplay();
        SetLastError(ERROR_NOT_SUPPORTED);
        return 0;
    }
    if (request.isChild || (request.parent && !win32::FindOurWindow(request.parent))) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    const HWND window =
        CreateSurfaceWindow(static_cast<int>(request.width), static_cast<int>(request.height), request.title);
    if (!window)
        SetLastError(ERROR_NOT_SUPPORTED);
    return xwin::XWindowOf(window);
}

// The title goes with the surface's role, when it is shown.
void WaylandBackend::PrepareNativeWindow(win32::WindowState&, const backend::NativeWindowRequest&) {}

void WaylandBackend::DestroyNativeWindow(HWND window) { DestroySurfaceWindow(window); }

// The compositor decides on focus, size and state: every showing command shows.
void WaylandBackend::ShowNativeWindow(win32::WindowState& state, int command)
{
    ShowSurfaceWindow(xwin::HwndOf(state.xid), command != SW_HIDE);
}

void WaylandBackend::SetNativeTitle(const win32::WindowState& state)
{
    SetSurfaceTitle(xwin::HwndOf(state.xid), state.title);
}

// A surface takes a new size; its place and stacking are the compositor's (topmost stays a style).
bool WaylandBackend::PlaceNativeWindow(win32::WindowState& state, HWND insertAfter, int, int, unsigned width,
                                       unsigned height, UINT flags)
{
    if (!(flags & SWP_NOSIZE))
        ResizeSurfaceWindow(xwin::HwndOf(state.xid), static_cast<int>(width), static_cast<int>(height));
    if (!(flags & SWP_NOZORDER) && (insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST))
        win32::SetTopmostStyle(state, insertAfter == HWND_TOPMOST);
    return true;
}

// Every surface is at the screen's origin, without a frame.
bool WaylandBackend::QueryNativeGeometry(HWND window, backend::NativeGeometry& geometry, bool)
{
    int width = 0, height = 0;
    if (!SurfaceSize(window, &width, &height))
        return false;
    geometry = backend::NativeGeometry{0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), RECT{}};
    return true;
}

bool WaylandBackend::TranslateNativePoint(HWND from, HWND to, POINT&)
{
    return (!from || win32::FindOurWindow(from)) && (!to || win32::FindOurWindow(to));
}

bool WaylandBackend::NativeWindowVisible(HWND window) { return IsShown(window); }

void WaylandBackend::ApplyNativeCursor(HWND window, backend::CursorLook look)
{
    ApplyCursor(window, look != backend::CursorLook::Hidden);
}

} // namespace wl
