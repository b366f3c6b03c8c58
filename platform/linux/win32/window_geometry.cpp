// Window rectangles, moving and sizing, stacking and coordinate conversion.
//
// Our top-level windows get their frame from the window manager, outside the X window: the client area
// is the X window itself, AdjustWindowRect leaves a rectangle as it is, and the sizes passed to
// CreateWindowExA and SetWindowPos are client sizes. Positions are the frame's top-left
// corner (the window manager places the frame there, ICCCM north-west gravity). WM_SIZE and WM_MOVE
// follow from the X server's ConfigureNotify, so they arrive when the queue is read next.
#include "backend/backend_choice.h"
#include "wayland/wayland_surfaces.h"
#include "win32/foreground_and_topmost.h"
#include "win32/window_manager_hints.h"
#include "win32/window_registry.h"
#include "win32/x_display.h"

#include <algorithm>

using namespace win32;

namespace {

struct RootGeometry {
    int rootX;
    int rootY;
    unsigned width;
    unsigned height;
    unsigned border;
};

// On Wayland a window's place is the compositor's secret: every window is at the origin.
bool QuerySurfaceGeometry(HWND window, RootGeometry& geometry)
{
    int width = 0, height = 0;
    if (!wl::SurfaceSize(window, &width, &height))
        return false;
    geometry = RootGeometry{0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), 0};
    return true;
}

bool QueryGeometry(HWND window, RootGeometry& geometry)
{
    if (backend::OnWayland())
        return QuerySurfaceGeometry(window, geometry);
    Display* display = xwin::XDisplay();
    if (!display || !window)
        return false;
    ::Window root = None;
    ::Window child = None;
    int x = 0;
    int y = 0;
    unsigned depth = 0;
    xwin::XErrorTrap trap;
    const Status status = XGetGeometry(display, xwin::XWindowOf(window), &root, &x, &y, &geometry.width,
                                       &geometry.height, &geometry.border, &depth);
    XTranslateCoordinates(display, xwin::XWindowOf(window), root, 0, 0, &geometry.rootX, &geometry.rootY, &child);
    return !trap.Failed() && status != 0;
}

bool TranslatePoint(HWND from, HWND to, LPPOINT point)
{
    if (backend::OnWayland())
        return point && (!from || FindOurWindow(from)) && (!to || FindOurWindow(to));
    Display* display = xwin::XDisplay();
    if (!display || !point)
        return false;
    const ::Window source = from ? xwin::XWindowOf(from) : xwin::RootXWindow();
    const ::Window target = to ? xwin::XWindowOf(to) : xwin::RootXWindow();
    int x = 0;
    int y = 0;
    ::Window child = None;
    xwin::XErrorTrap trap;
    const Bool sameScreen = XTranslateCoordinates(display, source, target, point->x, point->y, &x, &y, &child);
    if (trap.Failed() || !sameScreen)
        return false;
    *point = POINT{x, y};
    return true;
}

void Restack(Display* display, const WindowState& state, HWND insertAfter)
{
    if (insertAfter == HWND_TOP) {
        XRaiseWindow(display, state.xid);
    } else if (insertAfter == HWND_BOTTOM) {
        XLowerWindow(display, state.xid);
    } else {
        XWindowChanges changes{};
        changes.sibling = xwin::XWindowOf(insertAfter);
        changes.stack_mode = Below;
        XConfigureWindow(display, state.xid, CWSibling | CWStackMode, &changes);
    }
}

} // namespace

BOOL GetClientRect(HWND window, LPRECT rect)
{
    RootGeometry geometry{};
    if (!rect || !QueryGeometry(window, geometry)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    *rect = RECT{0, 0, static_cast<LONG>(geometry.width), static_cast<LONG>(geometry.height)};
    return TRUE;
}

// In root coordinates: for our top-level windows with the window manager's frame, for any other
// window with its X border.
BOOL GetWindowRect(HWND window, LPRECT rect)
{
    RootGeometry geometry{};
    if (!rect || !QueryGeometry(window, geometry)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    const WindowState* state = FindOurWindow(window);
    const LONG border = static_cast<LONG>(geometry.border);
    RECT frame{border, border, border, border};
    if (state && !state->isChild && !backend::OnWayland())
        frame = FrameExtents(state->xid);
    *rect = RECT{geometry.rootX - frame.left, geometry.rootY - frame.top,
                 geometry.rootX + static_cast<LONG>(geometry.width) + frame.right,
                 geometry.rootY + static_cast<LONG>(geometry.height) + frame.bottom};
    return TRUE;
}

BOOL AdjustWindowRect(LPRECT rect, DWORD, BOOL)
{
    return rect != nullptr;
}

namespace {

// A surface takes only a new size (its place and stacking are the compositor's).
BOOL SetSurfaceWindowPos(HWND window, int cx, int cy, UINT flags)
{
    if (!FindOurWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (!(flags & SWP_NOSIZE))
        wl::ResizeSurfaceWindow(window, std::max(cx, 1), std::max(cy, 1));
    if (flags & SWP_SHOWWINDOW)
        ShowWindow(window, SW_SHOW);
    else if (flags & SWP_HIDEWINDOW)
        ShowWindow(window, SW_HIDE);
    return TRUE;
}

} // namespace

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    if (backend::OnWayland())
        return SetSurfaceWindowPos(window, cx, cy, flags);
    WindowState* state = FindOurWindow(window);
    Display* display = xwin::XDisplay();
    if (!state || !display) {
        SetLastError(IsWindow(window) ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    xwin::XErrorTrap trap;
    const unsigned width = static_cast<unsigned>(std::max(cx, 1));
    const unsigned height = static_cast<unsigned>(std::max(cy, 1));
    if (!(flags & SWP_NOMOVE) && !(flags & SWP_NOSIZE))
        XMoveResizeWindow(display, state->xid, x, y, width, height);
    else if (!(flags & SWP_NOMOVE))
        XMoveWindow(display, state->xid, x, y);
    else if (!(flags & SWP_NOSIZE))
        XResizeWindow(display, state->xid, width, height);
    if (!(flags & SWP_NOZORDER)) {
        if (insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST)
            SetTopmostStyle(*state, insertAfter == HWND_TOPMOST);
        else
            Restack(display, *state, insertAfter);
    }
    const bool failed = trap.Failed();
    if (flags & SWP_SHOWWINDOW)
        ShowWindow(window, SW_SHOW);
    else if (flags & SWP_HIDEWINDOW)
        ShowWindow(window, SW_HIDE);
    if (failed) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}

BOOL ScreenToClient(HWND window, LPPOINT point)
{
    if (!window || !TranslatePoint(nullptr, window, point)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return TRUE;
}

BOOL ClientToScreen(HWND window, LPPOINT point)
{
    if (!window || !TranslatePoint(window, nullptr, point)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return TRUE;
}
