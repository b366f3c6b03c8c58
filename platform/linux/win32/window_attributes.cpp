// Window procedure, user data, styles, title, parent, visibility of our windows, and what can be
// asked of a foreign window.
#include "backend/display_backend.h"
#include "win32/foreground_and_topmost.h"
#include "win32/window_manager_hints.h"
#include "win32/window_registry.h"
#include "win32/x_display.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <cstring>

using namespace win32;

namespace {

// The window's own title: WM_NAME as stored by the owner of the window.
std::string ForeignTitle(::Window window)
{
    char* name = nullptr;
    xwin::XErrorTrap trap;
    std::string title;
    if (XFetchName(xwin::XDisplay(), window, &name) && name)
        title = name;
    if (name)
        XFree(name);
    trap.Failed();
    return title;
}

} // namespace

LONG_PTR GetWindowLongPtrA(HWND window, int index)
{
    const WindowState* state = FindOurWindow(window);
    if (!state) {
        SetLastError(IsWindow(window) ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    switch (index) {
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(state->procedure);
    case GWLP_USERDATA:
        return state->userData;
    case GWLP_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(state->windowClass.instance);
    case GWL_STYLE:
        return static_cast<LONG_PTR>(state->style | (IsWindowVisible(window) ? WS_VISIBLE : 0));
    case GWL_EXSTYLE:
        return static_cast<LONG_PTR>(state->exStyle);
    default:
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
}

// GWL_STYLE changes the decorations of a top-level window (a caption or no popup style gives a
// frame); GWL_EXSTYLE's WS_EX_TOPMOST keeps it above other windows.
LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value)
{
    WindowState* state = FindOurWindow(window);
    if (!state) {
        SetLastError(IsWindow(window) ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    const LONG_PTR previous = GetWindowLongPtrA(window, index);
    SetLastError(ERROR_SUCCESS);
    switch (index) {
    case GWLP_WNDPROC:
        state->procedure = reinterpret_cast<WNDPROC>(value);
        break;
    case GWLP_USERDATA:
        state->userData = value;
        break;
    case GWL_STYLE: {
        const DWORD style = static_cast<DWORD>(value);
        state->style = style & ~WS_VISIBLE;
        if (!state->isChild && xwin::XDisplay())
            SetDecorations(state->xid, StyleHasFrame(style));
        break;
    }
    case GWL_EXSTYLE:
        SetTopmostStyle(*state, (static_cast<DWORD>(value) & WS_EX_TOPMOST) != 0);
        state->exStyle = static_cast<DWORD>(value);
        break;
    default:
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    return previous;
}

// A window handle is a window that can be drawn into: an InputOnly X window (which Win32 has no
// counterpart of) or a pixmap is none.
BOOL IsWindow(HWND window)
{
    if (FindOurWindow(window))
        return TRUE;
    return window && xwin::XDrawableWindowExists(xwin::XWindowOf(window));
}

// Null without a display, which standard error names then. Wayland has no desktop window (no window
// of another program at all): null as well, with ERROR_NOT_SUPPORTED and a line that says so.
HWND GetDesktopWindow() { return backend::TheBackend().DesktopWindow(); }

BOOL IsWindowVisible(HWND window)
{
    return window && backend::TheBackend().NativeWindowVisible(window);
}

// Returns whether the window was visible before; how each command shows the window is the display
// system's (x11_windows.cpp, wayland_windows.cpp).
BOOL ShowWindow(HWND window, int command)
{
    WindowState* state = FindOurWindow(window);
    if (!state || !backend::TheBackend().Connected()) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    const bool wasVisible = (state->style & WS_VISIBLE) != 0;
    const bool show = command != SW_HIDE;
    if (show != wasVisible)
        SendMessageA(window, WM_SHOWWINDOW, show, 0);
    state = FindOurWindow(window);
    if (!state)
        return wasVisible;
    state->style = show ? (state->style | WS_VISIBLE) : (state->style & ~WS_VISIBLE);
    backend::TheBackend().ShowNativeWindow(*state, command);
    return wasVisible;
}

BOOL SetWindowTextA(HWND window, LPCSTR text)
{
    WindowState* state = FindOurWindow(window);
    if (!state) {
        SetLastError(IsWindow(window) ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    state->title = text ? text : "";
    backend::TheBackend().SetNativeTitle(*state);
    return TRUE;
}

int GetWindowTextA(HWND window, LPSTR text, int maxCount)
{
    if (!text || maxCount <= 0)
        return 0;
    const WindowState* state = FindOurWindow(window);
    if (!state && !IsWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        text[0] = '\0';
        return 0;
    }
    const std::string title = state ? state->title : ForeignTitle(xwin::XWindowOf(window));
    const size_t count = std::min<size_t>(title.size(), static_cast<size_t>(maxCount - 1));
    memcpy(text, title.data(), count);
    text[count] = '\0';
    return static_cast<int>(count);
}

// The parent of a child window, the owner of a top-level one; for a foreign window its X parent
// unless that is the root.
HWND GetParent(HWND window)
{
    if (const WindowState* state = FindOurWindow(window))
        return state->parent;
    Display* display = xwin::XDisplay();
    if (!display || !window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    ::Window root = None;
    ::Window parent = None;
    ::Window* children = nullptr;
    unsigned count = 0;
    xwin::XErrorTrap trap;
    const Status status = XQueryTree(display, xwin::XWindowOf(window), &root, &parent, &children, &count);
    if (children)
        XFree(children);
    if (trap.Failed() || status == 0) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    return parent == root ? nullptr : xwin::HwndOf(parent);
}
