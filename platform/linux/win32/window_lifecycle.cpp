// CreateWindowExA, DestroyWindow and the default window procedure.
#include "win32/window_lifecycle.h"

#include "backend/display_backend.h"
#include "wayland/wayland_surfaces.h"
#include "win32/cursor_state.h"
#include "win32/input_ownership.h"
#include "win32/keyboard_input.h"
#include "win32/window_enabling.h"
#include "win32/window_manager_hints.h"
#include "win32/window_registry.h"
#include "win32/x_display.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace win32 {

namespace {

constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 480;

struct Placement {
    int x;
    int y;
    unsigned width;
    unsigned height;
    bool positioned;
};

Placement PlacementOf(int x, int y, int width, int height)
{
    const bool defaultPosition = x == CW_USEDEFAULT;
    const bool defaultSize = width == CW_USEDEFAULT;
    return Placement{defaultPosition ? 0 : x, defaultPosition ? 0 : y,
                     static_cast<unsigned>(defaultSize ? kDefaultWidth : std::max(width, 1)),
                     static_cast<unsigned>(defaultSize ? kDefaultHeight : std::max(height, 1)), !defaultPosition};
}

void SetTitleProperties(Display* display, ::Window window, const char* title)
{
    XStoreName(display, window, title);
    XChangeProperty(display, window, xwin::XAtom("_NET_WM_NAME"), xwin::XAtom("UTF8_STRING"), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title), static_cast<int>(strlen(title)));
}

// Protocols, class hint, title, position hint, decorations, owner and topmost state of a new top-level
// window, all before it is mapped.
void PrepareTopLevel(Display* display, WindowState& state, const Placement& placement)
{
    Atom deleteWindow = xwin::XAtom("WM_DELETE_WINDOW");
    XSetWMProtocols(display, state.xid, &deleteWindow, 1);
    XClassHint classHint{const_cast<char*>(program_invocation_short_name),
                         const_cast<char*>(state.windowClass.name.c_str())};
    XSetClassHint(display, state.xid, &classHint);
    const long pid = getpid();
    XChangeProperty(display, state.xid, xwin::XAtom("_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    XSizeHints sizeHints{};
    sizeHints.flags = placement.positioned ? (USPosition | PPosition) : 0;
    sizeHints.x = placement.x;
    sizeHints.y = placement.y;
    XSetWMNormalHints(display, state.xid, &sizeHints);
    SetTitleProperties(display, state.xid, state.title.c_str());
    SetDecorations(state.xid, (state.style & WS_CAPTION) != 0 || (state.style & WS_POPUP) == 0);
    const ::Window transientFor = state.parent ? xwin::XWindowOf(state.parent) : DisabledForeignWindow();
    if (transientFor != None) {
        XSetTransientForHint(display, state.xid, transientFor);
        state.transientFor = transientFor;
    }
    if (state.exStyle & WS_EX_TOPMOST)
        ChangeNetWmState(state.xid, "_NET_WM_STATE_ABOVE", true);
}

::Window CreateXWindow(Display* display, ::Window parent, const Placement& placement, const WindowClass& windowClass)
{
    XSetWindowAttributes attributes{};
    unsigned long mask = CWEventMask;
    attributes.event_mask = kOurWindowEvents;
    if (windowClass.background == static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))) {
        attributes.background_pixel = BlackPixel(display, DefaultScreen(display));
        mask |= CWBackPixel;
    } else {
        attributes.background_pixmap = None;
        mask |= CWBackPixmap;
    }
    xwin::XErrorTrap trap;
    const ::Window window = XCreateWindow(display, parent, placement.x, placement.y, placement.width, placement.height,
                                          0, CopyFromParent, InputOutput, CopyFromParent, mask, &attributes);
    if (trap.Failed())
        return None;
    return window;
}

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
    if (SendMessageA(window, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(window);
        return;
    }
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
    for (HWND other : OurWindows()) {
        const WindowState* state = FindOurWindow(other);
        if (state && state->isChild && state->parent == window && !state->destroying) {
            FindOurWindow(other)->destroying = true;
            SendDestroyMessages(other);
        }
    }
}

// Forgets the window and, first, its child windows, which the X server destroys with it.
void ForgetWithChildren(HWND window)
{
    for (HWND other : OurWindows()) {
        const WindowState* state = FindOurWindow(other);
        if (state && state->isChild && state->parent == window)
            ForgetWithChildren(other);
    }
    ForgetOurWindow(window);
}

// An X window for the new window (checks and errors as CreateWindowExA tells them); None on failure.
::Window CreateXWindowFor(const Placement& placement, const WindowClass& windowClass, bool isChild, HWND parent)
{
    Display* display = xwin::XDisplay();
    if (!display) {
        xwin::ReportMissingDisplay();
        SetLastError(ERROR_NOT_SUPPORTED);
        return None;
    }
    SetUpKeyboard(display);
    if ((isChild || parent) && !xwin::XWindowExists(xwin::XWindowOf(parent))) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return None;
    }
    const ::Window xParent = isChild ? xwin::XWindowOf(parent) : xwin::RootXWindow();
    const ::Window xid = CreateXWindow(display, xParent, placement, windowClass);
    if (xid == None)
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return xid;
}

// A surface of the compositor's: top-level windows only (there are no foreign windows to be a
// child of), owned by one of ours at most.
::Window CreateWaylandWindowFor(const Placement& placement, const char* title, bool isChild, HWND parent)
{
    if (!backend::TheBackend().Connected()) {
        backend::TheBackend().ReportMissingDisplay();
        SetLastError(ERROR_NOT_SUPPORTED);
        return None;
    }
    if (isChild || (parent && !FindOurWindow(parent))) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return None;
    }
    const HWND window = wl::CreateSurfaceWindow(static_cast<int>(placement.width), static_cast<int>(placement.height),
                                                title ? title : "");
    if (!window)
        SetLastError(ERROR_NOT_SUPPORTED);
    return xwin::XWindowOf(window);
}

} // namespace

void HandleWindowDestroyedByX(::Window window)
{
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
    const Placement placement = PlacementOf(x, y, width, height);
    const bool onWayland = backend::OnWayland();
    const ::Window xid = onWayland ? CreateWaylandWindowFor(placement, windowName, isChild, parent)
                                   : CreateXWindowFor(placement, *windowClass, isChild, parent);
    if (xid == None)
        return nullptr;
    Display* display = xwin::XDisplay();
    auto created = std::make_unique<WindowState>();
    created->xid = xid;
    created->windowClass = *windowClass;
    created->procedure = windowClass->procedure;
    created->style = style & ~WS_VISIBLE;
    created->exStyle = exStyle;
    created->isChild = isChild;
    created->parent = parent;
    created->enabled = (style & WS_DISABLED) == 0;
    created->title = windowName ? windowName : "";
    WindowState& state = AddOurWindow(std::move(created));
    if (!onWayland && isChild)
        SetTitleProperties(display, xid, state.title.c_str()); // child windows are named too, as on Windows
    else if (!onWayland)
        PrepareTopLevel(display, state, placement); // a surface gets its title with its role
    ApplyCursor(xid);
    const HWND window = xwin::HwndOf(xid);
    SendCreationMessages(window, state, placement, param, instance, menu);
    if (!FindOurWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if (style & WS_VISIBLE)
        ShowWindow(window, SW_SHOW);
    return window;
}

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
    if (Display* display = xwin::XDisplay()) {
        xwin::XErrorTrap trap;
        XDestroyWindow(display, xwin::XWindowOf(window));
        trap.Failed();
    }
    wl::DestroySurfaceWindow(window);
    ForgetWithChildren(window);
    return TRUE;
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_SYSCOMMAND:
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
