// Window rectangles, moving and sizing, stacking and coordinate conversion.
//
// Our top-level windows get their frame from the window manager, outside the X window: the client area
// is the X window itself, AdjustWindowRect leaves a rectangle as it is, and the sizes passed to
// CreateWindowExA and SetWindowPos are client sizes. Positions are the frame's top-left
// corner (the window manager places the frame there, ICCCM north-west gravity). WM_SIZE and WM_MOVE
// follow from the X server's ConfigureNotify, so they arrive when the queue is read next. On Wayland
// a window has a size only: it lies at the origin, without a frame, and the compositor places it.
#include "backend/display_backend.h"
#include "win32/window_registry.h"

#include <algorithm>

using namespace win32;

namespace {

bool TranslatePoint(HWND from, HWND to, LPPOINT point)
{
    return point && backend::TheBackend().TranslateNativePoint(from, to, *point);
}

} // namespace

BOOL GetClientRect(HWND window, LPRECT rect)
{
    backend::NativeGeometry geometry;
    if (!rect || !backend::TheBackend().QueryNativeGeometry(window, geometry, false)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    *rect = RECT{0, 0, static_cast<LONG>(geometry.width), static_cast<LONG>(geometry.height)};
    return TRUE;
}

// In root coordinates, with the frame (X: the window manager's for our top-level windows, the X
// border of any other window).
BOOL GetWindowRect(HWND window, LPRECT rect)
{
    backend::NativeGeometry geometry;
    if (!rect || !backend::TheBackend().QueryNativeGeometry(window, geometry, true)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    const RECT& frame = geometry.frame;
    *rect = RECT{geometry.rootX - frame.left, geometry.rootY - frame.top,
                 geometry.rootX + static_cast<LONG>(geometry.width) + frame.right,
                 geometry.rootY + static_cast<LONG>(geometry.height) + frame.bottom};
    return TRUE;
}

BOOL AdjustWindowRect(LPRECT rect, DWORD, BOOL)
{
    return rect != nullptr;
}

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    WindowState* state = FindOurWindow(window);
    if (!state || !backend::TheBackend().Connected()) {
        SetLastError(IsWindow(window) ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    const unsigned width = static_cast<unsigned>(std::max(cx, 1));
    const unsigned height = static_cast<unsigned>(std::max(cy, 1));
    const bool placed = backend::TheBackend().PlaceNativeWindow(*state, insertAfter, x, y, width, height, flags);
    if (flags & SWP_SHOWWINDOW)
        ShowWindow(window, SW_SHOW);
    else if (flags & SWP_HIDEWINDOW)
        ShowWindow(window, SW_HIDE);
    if (!placed) {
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
