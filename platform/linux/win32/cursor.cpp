// Cursors, the pointer position and its confinement, and the stock brush.
#include "win32/cursor_state.h"

#include "backend/display_backend.h"

#include "win32/input_ownership.h"
#include "win32/scaled_picture.h"
#include "win32/window_registry.h"
#include "win32/x_display.h"

#include <optional>

namespace {

// Handles of the system's shared objects: the addresses of these tokens.
const char g_arrowCursor = 0;
const char g_applicationIcon = 0;
const char g_blackBrush = 0;

HCURSOR ArrowCursor() { return reinterpret_cast<HCURSOR>(const_cast<char*>(&g_arrowCursor)); }

int g_showCount = 0;
bool g_cursorSet = false;
HCURSOR g_currentCursor = nullptr;
std::optional<RECT> g_clipRect;

void ApplyCursorToAll()
{
    for (HWND window : win32::OurWindows())
        win32::ApplyCursor(xwin::XWindowOf(window));
    if (Display* display = xwin::XDisplay())
        XFlush(display);
}

bool Contains(const RECT& outer, const RECT& inner)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// One of our viewable windows whose client area covers the rectangle.
HWND WindowCovering(const RECT& rect)
{
    for (HWND window : win32::OurWindows()) {
        if (!IsWindowVisible(window))
            continue;
        RECT client{};
        GetClientRect(window, &client);
        POINT origin{0, 0};
        ClientToScreen(window, &origin);
        OffsetRect(&client, origin.x, origin.y);
        if (Contains(client, rect))
            return window;
    }
    return nullptr;
}

} // namespace

namespace win32 {

// None while ShowCursor's count is negative or the last SetCursor set none, else the arrow when the
// last SetCursor or the class names it, else what lies below.
backend::CursorLook CursorLookOver(HWND window)
{
    const WindowState* state = FindOurWindow(window);
    const HCURSOR cursor = g_cursorSet ? g_currentCursor : state ? state->windowClass.cursor : nullptr;
    if (g_showCount < 0 || (g_cursorSet && !cursor))
        return backend::CursorLook::Hidden;
    return cursor ? backend::CursorLook::Arrow : backend::CursorLook::Inherited;
}

void ApplyCursor(::Window window)
{
    if (FindOurWindow(window))
        backend::TheBackend().ApplyNativeCursor(xwin::HwndOf(window), CursorLookOver(xwin::HwndOf(window)));
}

void RetryCursorClip()
{
    if (g_clipRect)
        ClipCursor(&*g_clipRect);
}

} // namespace win32

// Only the system arrow exists (no cursor resources).
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name)
{
    if (instance || name != IDC_ARROW) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    return ArrowCursor();
}

HICON LoadIconA(HINSTANCE instance, LPCSTR name)
{
    if (instance || name != IDI_APPLICATION) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<HICON>(const_cast<char*>(&g_applicationIcon));
}

// Null shows no cursor over our windows.
HCURSOR SetCursor(HCURSOR cursor)
{
    const HCURSOR previous = g_cursorSet ? g_currentCursor : nullptr;
    g_cursorSet = true;
    g_currentCursor = cursor;
    if (previous != cursor)
        ApplyCursorToAll();
    return previous;
}

// The display count starts at 0; the cursor is invisible over our windows while it is negative.
int ShowCursor(BOOL show)
{
    const bool wasShown = g_showCount >= 0;
    g_showCount += show ? 1 : -1;
    if (wasShown != (g_showCount >= 0))
        ApplyCursorToAll();
    return g_showCount;
}

BOOL GetCursorPos(LPPOINT point)
{
    Display* display = xwin::XDisplay();
    if (!display || !point)
        return FALSE;
    ::Window root = None;
    ::Window child = None;
    int rootX = 0;
    int rootY = 0;
    int x = 0;
    int y = 0;
    unsigned mask = 0;
    XQueryPointer(display, xwin::RootXWindow(), &root, &child, &rootX, &rootY, &x, &y, &mask);
    *point = win32::RootToPicture(POINT{rootX, rootY});
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    Display* display = xwin::XDisplay();
    if (!display)
        return FALSE;
    const POINT root = win32::PictureToRoot(POINT{x, y});
    XWarpPointer(display, None, xwin::RootXWindow(), 0, 0, 0, 0, root.x, root.y);
    XFlush(display);
    return TRUE;
}

// The pointer is confined to the one of our windows that covers the rectangle (a pointer grab), as
// soon as there is such a window; a rectangle that holds the whole screen confines nothing. Null
// ends the confinement.
BOOL ClipCursor(const RECT* rect)
{
    Display* display = xwin::XDisplay();
    if (!rect || !display) {
        g_clipRect.reset();
        win32::SetConfiningWindow(nullptr);
        return TRUE;
    }
    g_clipRect = *rect;
    const RECT screen{0, 0, DisplayWidth(display, DefaultScreen(display)), DisplayHeight(display, DefaultScreen(display))};
    if (Contains(*rect, screen)) {
        win32::SetConfiningWindow(nullptr);
        return TRUE;
    }
    if (const HWND covering = WindowCovering(*rect))
        win32::SetConfiningWindow(covering);
    return TRUE;
}

// Only the black brush is supported.
HGDIOBJ GetStockObject(int object)
{
    if (object != BLACK_BRUSH) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return const_cast<char*>(&g_blackBrush);
}
