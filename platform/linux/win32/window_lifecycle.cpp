// CreateWindowExA, DestroyWindow and the default window procedure.
#include "win32/window_lifecycle.h"

#include "backend/display_backend.h"
#include "win32/cursor_state.h"
#include "win32/window_registry.h"
#include "win32/x_display.h"

#include <algorithm>

namespace win32 {

namespace {

constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 480;

using Placement = backend::NativeWindowRequest;

// CW_USEDEFAULT in x decides for both coordinates, and in width for both sizes; y and height are
// then ignored. Other sizes are raised to at least 1, because X refuses a window of zero width or
// height: 300 by 0 becomes 300 by 1.
Placement PlacementOf(int x, int y, int width, int height)
{
    const bool defaultPosition = x == CW_USEDEFAULT;
    const bool defaultSize = width == CW_USEDEFAULT;
    Placement placement;
    placement.x = defaultPosition ? 0 : x;
    placement.y = defaultPosition ? 0 : y;
    placement.width = static_cast<unsigned>(defaultSize ? kDefaultWidth : std::max(width, 1));
    placement.height = static_cast<unsigned>(defaultSize ? kDefaultHeight : std::max(height, 1));
    placement.positioned = !defaultPosition;
    return placement;
}

// Sends WM_CREATE, WM_SIZE and WM_MOVE, in that order, from within CreateWindowExA. The
// CREATESTRUCTA borrows the title and class name from the state, so its pointers are good during
// WM_CREATE only.
void SendCreationMessages(HWND window, const WindowState& state, const Placement& placement, LPVOID param,
                          HINSTANCE instance, HMENU menu)
{
    CREATESTRUCTA create{param,
                         instance,
                         menu,
                         state.parent,
                         static_cast<int>(placement.height),
                         static_cast<int>(placement.width),
                         placement.y,
                         placement.x,
                         static_cast<LONG>(state.style),
                         state.title.c_str(),
                         state.windowClass.name.c_str(),
                         state.exStyle};
    // With -1 the procedure refuses the window. Destroying it here also forgets its state, which
    // is how CreateWindowExA learns of the refusal.
    if (SendMessageA(window, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(window);
        return;
    }
    // Looked up again rather than taken from the parameter, because the procedure may have
    // destroyed the window while handling WM_CREATE, and its state with it.
    if (WindowState* created = FindOurWindow(window)) {
        created->clientWidth = static_cast<LONG>(placement.width);
        created->clientHeight = static_cast<LONG>(placement.height);
        created->position = POINT{placement.x, placement.y};
    }
    SendMessageA(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(placement.width, placement.height));
    SendMessageA(window, WM_MOVE, 0, MAKELPARAM(placement.x, placement.y));
}

// Sends WM_DESTROY to the window and then to its child windows, as Windows does.
void SendDestroyMessages(HWND window)
{
    SendMessageA(window, WM_DESTROY, 0, 0);
    // The list is a copy, so each handle is looked up afresh: a procedure called in an earlier
    // round may have destroyed that window.
    for (HWND other : OurWindows()) {
        const WindowState* state = FindOurWindow(other);
        if (state && state->isChild && state->parent == window && !state->destroying) {
            // Marked before its message goes out, so that a DestroyWindow call from the child's
            // own procedure returns at once and WM_DESTROY is not sent twice.
            FindOurWindow(other)->destroying = true;
            SendDestroyMessages(other);
        }
    }
}

// Forgets the window and, first, its child windows, which the X server destroys with it.
void ForgetWithChildren(HWND window)
{
    // Goes down to the innermost children first. Top-level windows that merely have this one as
    // owner are not children and stay registered.
    for (HWND other : OurWindows()) {
        const WindowState* state = FindOurWindow(other);
        if (state && state->isChild && state->parent == window)
            ForgetWithChildren(other);
    }
    ForgetOurWindow(window);
}

} // namespace

void HandleWindowDestroyedByX(::Window window)
{
    // A window already marked as destroying is left to the DestroyWindow call in progress, which
    // sends the messages and forgets it. The state is not touched after WM_DESTROY, since the
    // procedure may change the registry.
    WindowState* state = FindOurWindow(window);
    if (!state || state->destroying)
        return;
    state->destroying = true;
    const HWND hwnd = xwin::HwndOf(window);
    SendMessageA(hwnd, WM_DESTROY, 0, 0);
    ForgetOurWindow(hwnd);
}

} // namespace win32

using namespace win32;

// A child window (WS_CHILD) goes into any X window, ours or foreign; a parent of 0 or one that is no
// window fails with ERROR_INVALID_WINDOW_HANDLE. Without a display the call fails with
// ERROR_NOT_SUPPORTED, and standard error tells which display could not be opened. On Wayland every
// window is a top-level surface of ours.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    const WindowClass* windowClass = FindWindowClass(className);
    if (!windowClass) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    const bool isChild = (style & WS_CHILD) != 0;
    Placement placement = PlacementOf(x, y, width, height);
    placement.windowClass = windowClass;
    placement.isChild = isChild;
    placement.parent = parent;
    placement.title = windowName ? windowName : "";
    backend::DisplayBackend& system = backend::TheBackend();
    // The native window comes first, before any state is registered, so a failure here leaves
    // nothing to undo.
    const ::Window xid = system.CreateNativeWindow(placement);
    if (xid == None)
        return nullptr;
    auto created = std::make_unique<WindowState>();
    created->xid = xid;
    created->windowClass = *windowClass;
    created->procedure = windowClass->procedure;
    // The window is not shown yet, so the stored style starts without WS_VISIBLE; the caller's own
    // style value decides about ShowWindow at the end.
    created->style = style & ~WS_VISIBLE;
    created->exStyle = exStyle;
    created->isChild = isChild;
    created->parent = parent;
    created->enabled = (style & WS_DISABLED) == 0;
    created->title = placement.title;
    // Must happen before the creation messages: DestroyWindow finds windows through the registry
    // and could not carry out a refusal of WM_CREATE otherwise.
    WindowState& state = AddOurWindow(std::move(created));
    system.PrepareNativeWindow(state, placement);
    ApplyCursor(xid);
    const HWND window = xwin::HwndOf(xid);
    SendCreationMessages(window, state, placement, param, instance, menu);
    // The procedure refused the window or destroyed it during the creation messages. The reference
    // to its state is no longer usable then, so only the handle is checked.
    if (!FindOurWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if (style & WS_VISIBLE)
        ShowWindow(window, SW_SHOW);
    return window;
}

// The order matters: the procedures get WM_DESTROY while the native windows and their states still
// exist, then the native window goes, and the states are dropped last. A nested call for the same
// window, for example from its WM_DESTROY handler, returns TRUE without doing anything.
BOOL DestroyWindow(HWND window)
{
    WindowState* state = FindOurWindow(window);
    if (!state) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (state->destroying)
        return TRUE;
    state->destroying = true;
    SendDestroyMessages(window);
    backend::TheBackend().DestroyNativeWindow(window);
    ForgetWithChildren(window);
    return TRUE;
}

// Closing runs through a chain of messages: Alt+F4 arrives as WM_SYSKEYDOWN, which sends
// WM_SYSCOMMAND with SC_CLOSE, which sends WM_CLOSE, which destroys the window. Since each step is
// sent to the window again, its own procedure can stop the chain at any of them.
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_SYSCOMMAND:
        // Windows uses the low four bits of the command internally, so they are masked off: 0xF063
        // still counts as SC_CLOSE, 0xF060.
        if ((wParam & 0xFFF0) == SC_CLOSE)
            SendMessageA(window, WM_CLOSE, 0, 0);
        return 0;
    case WM_SYSKEYDOWN:
        if (wParam == VK_F4)
            SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_PAINT:
        if (WindowState* state = FindOurWindow(window))
            state->needsPaint = false; // painted: no further WM_PAINT until the window needs it again
        return 0;
    case WM_ERASEBKGND:
        // Nonzero tells the sender that the background is dealt with, although nothing is drawn
        // here.
        return 1;
    case WM_NCHITTEST:
        return 1; // the client area
    default:
        return 0;
    }
}

LRESULT CallWindowProcA(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return procedure ? procedure(window, message, wParam, lParam) : 0;
}
