// Our windows as X windows: creation with their hints, mapping, titles, placement, geometry and the
// cursor they show.
#include "backend/x11_backend.h"

#include "win32/foreground_and_topmost.h"
#include "win32/keyboard_input.h"
#include "win32/window_enabling.h"
#include "win32/window_lifecycle.h"
#include "win32/window_manager_hints.h"
#include "win32/window_registry.h"
#include "win32/x_display.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace backend {

namespace {

using win32::WindowState;

// The same bytes are stored twice because XStoreName types WM_NAME as STRING, which stands for
// Latin-1; _NET_WM_NAME carries them typed as UTF-8. The length leaves out the terminating zero.
void SetTitleProperties(Display* display, ::Window window, const char* title)
{
    XStoreName(display, window, title);
    XChangeProperty(display, window, xwin::XAtom("_NET_WM_NAME"), xwin::XAtom("UTF8_STRING"), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title), static_cast<int>(strlen(title)));
}

// Protocols, class hint, title, position hint, decorations, owner and topmost state of a new top-level
// window, all before it is mapped.
void PrepareTopLevel(Display* display, WindowState& state, const NativeWindowRequest& placement)
{
    Atom deleteWindow = xwin::XAtom("WM_DELETE_WINDOW");
    XSetWMProtocols(display, state.xid, &deleteWindow, 1);
    // XSetClassHint only reads the strings, so casting away const changes nothing. The instance
    // name is the program's, the class name the window class's.
    XClassHint classHint{const_cast<char*>(program_invocation_short_name),
                         const_cast<char*>(state.windowClass.name.c_str())};
    XSetClassHint(display, state.xid, &classHint);
    // Xlib takes property data of format 32 as an array of long, even where long has 64 bits. The
    // pid is widened first, since a pointer to the narrower pid_t would make Xlib read past it.
    const long pid = getpid();
    XChangeProperty(display, state.xid, xwin::XAtom("_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    XSizeHints sizeHints{};
    // The flags say which fields count: without a requested position they are 0, x and y are
    // ignored, and the window manager picks the place.
    sizeHints.flags = placement.positioned ? (USPosition | PPosition) : 0;
    sizeHints.x = placement.x;
    sizeHints.y = placement.y;
    XSetWMNormalHints(display, state.xid, &sizeHints);
    SetTitleProperties(display, state.xid, state.title.c_str());
    win32::SetDecorations(state.xid, win32::StyleHasFrame(state.style));
    // An owner given at creation comes first; only without one is DisabledForeignWindow asked.
    // When that gives None, neither the hint nor state.transientFor is set.
    const ::Window transientFor = state.parent ? xwin::XWindowOf(state.parent) : win32::DisabledForeignWindow();
    if (transientFor != None) {
        XSetTransientForHint(display, state.xid, transientFor);
        state.transientFor = transientFor;
    }
    if (state.exStyle & WS_EX_TOPMOST)
        win32::ChangeNetWmState(state.xid, "_NET_WM_STATE_ABOVE", true);
}

::Window CreateXWindow(Display* display, ::Window parent, const NativeWindowRequest& placement)
{
    // The server reads only the attributes named in the mask, so each background field set below
    // adds its own bit.
    XSetWindowAttributes attributes{};
    unsigned long mask = CWEventMask;
    attributes.event_mask = win32::kOurWindowEvents;
    if (placement.windowClass->background == static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))) {
        attributes.background_pixel = BlackPixel(display, DefaultScreen(display));
        mask |= CWBackPixel;
    } else {
        // With a background of None the server leaves newly exposed areas as they are instead of
        // filling them before the window draws.
        attributes.background_pixmap = None;
        mask |= CWBackPixmap;
    }
    // Xlib picks the window's id itself and returns it even when the server refuses the request,
    // so only the trap tells whether the window exists.
    xwin::XErrorTrap trap;
    const ::Window window = XCreateWindow(display, parent, placement.x, placement.y, placement.width, placement.height,
                                          0, CopyFromParent, InputOutput, CopyFromParent, mask, &attributes);
    if (trap.Failed())
        return None;
    return window;
}

// HWND_TOP and HWND_BOTTOM are marker values, not windows, and must be sorted out before
// XWindowOf. With any other value the window goes directly below insertAfter, as the Win32
// parameter means the window that precedes it in the Z order.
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

::Cursor XArrowCursor()
{
    // Made on first use and then shared by all windows for the life of the process; it is not
    // freed.
    static ::Cursor cursor = XCreateFontCursor(xwin::XDisplay(), XC_left_ptr);
    return cursor;
}

::Cursor XInvisibleCursor()
{
    // The 1x1 bitmap serves as both shape and mask. Its only bit is 0, so the mask lets no pixel
    // show. The cursor stays valid after the pixmap is freed.
    static ::Cursor cursor = [] {
        Display* display = xwin::XDisplay();
        const char bits[1] = {0};
        const Pixmap blank = XCreateBitmapFromData(display, xwin::RootXWindow(), bits, 1, 1);
        XColor black{};
        const ::Cursor invisible = XCreatePixmapCursor(display, blank, blank, &black, &black, 0, 0);
        XFreePixmap(display, blank);
        return invisible;
    }();
    return cursor;
}

} // namespace

HWND X11Backend::DesktopWindow()
{
    const ::Window root = xwin::RootXWindow();
    if (root == None)
        xwin::ReportMissingDisplay();
    return xwin::HwndOf(root);
}

// A child window goes into any X window, ours or foreign.
unsigned long X11Backend::CreateNativeWindow(const NativeWindowRequest& request)
{
    Display* display = xwin::XDisplay();
    if (!display) {
        xwin::ReportMissingDisplay();
        SetLastError(ERROR_NOT_SUPPORTED);
        return None;
    }
    win32::SetUpKeyboard(display);
    // This covers a child's parent and a top-level window's owner alike; a top-level window
    // without an owner skips the check.
    if ((request.isChild || request.parent) && !xwin::XWindowExists(xwin::XWindowOf(request.parent))) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return None;
    }
    // An owned top-level window is still created under the root. Its owner matters only later, for
    // the transient hint set in PrepareTopLevel.
    const ::Window xParent = request.isChild ? xwin::XWindowOf(request.parent) : xwin::RootXWindow();
    const ::Window xid = CreateXWindow(display, xParent, request);
    // A parent that vanished after the check above ends here too, with the same error code.
    if (xid == None)
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return xid;
}

// Child windows are named too, as on Windows.
void X11Backend::PrepareNativeWindow(WindowState& state, const NativeWindowRequest& request)
{
    Display* display = xwin::XDisplay();
    if (state.isChild)
        SetTitleProperties(display, state.xid, state.title.c_str());
    else
        PrepareTopLevel(display, state, request);
}

// The server destroys the window's X children with it. The trap takes the error for a window that
// is already gone, and the outcome is not passed on.
void X11Backend::DestroyNativeWindow(HWND window)
{
    if (Display* display = xwin::XDisplay()) {
        xwin::XErrorTrap trap;
        XDestroyWindow(display, xwin::XWindowOf(window));
        trap.Failed();
    }
}

// SW_SHOWMINIMIZED iconifies, SW_SHOWMAXIMIZED asks the window manager to maximise; the other showing
// commands map the window.
void X11Backend::ShowNativeWindow(WindowState& state, int command)
{
    Display* display = xwin::XDisplay();
    xwin::XErrorTrap trap;
    if (command == SW_HIDE) {
        XUnmapWindow(display, state.xid);
    } else {
        // EWMH keeps vertical and horizontal maximisation as two states, so both are requested,
        // and before the window is mapped. A child has no window manager to ask and is just
        // mapped.
        if (command == SW_SHOWMAXIMIZED && !state.isChild) {
            win32::ChangeNetWmState(state.xid, "_NET_WM_STATE_MAXIMIZED_VERT", true);
            win32::ChangeNetWmState(state.xid, "_NET_WM_STATE_MAXIMIZED_HORZ", true);
        }
        // Every supported command but the minimised one activates the window.
        state.activateWhenMapped = !state.isChild && command != SW_SHOWMINIMIZED;
        XMapRaised(display, state.xid);
        // Iconifying is a message to the window manager, which acts on it for a window it already
        // manages, so the mapping has to come first.
        if (command == SW_SHOWMINIMIZED && !state.isChild)
            XIconifyWindow(display, state.xid, DefaultScreen(display));
    }
    trap.Failed();
}

// The title goes to WM_NAME and _NET_WM_NAME.
void X11Backend::SetNativeTitle(const WindowState& state)
{
    Display* display = xwin::XDisplay();
    xwin::XErrorTrap trap;
    SetTitleProperties(display, state.xid, state.title.c_str());
    trap.Failed();
}

// Each SWP_NO flag drops its part of the request: SWP_NOSIZE | SWP_NOZORDER leaves a plain
// XMoveWindow. Move and size go in one request when both are wanted, so the window is not
// configured twice. The result is false when the trap caught an error from any of the steps.
bool X11Backend::PlaceNativeWindow(WindowState& state, HWND insertAfter, int x, int y, unsigned width, unsigned height,
                                   UINT flags)
{
    Display* display = xwin::XDisplay();
    xwin::XErrorTrap trap;
    if (!(flags & SWP_NOMOVE) && !(flags & SWP_NOSIZE))
        XMoveResizeWindow(display, state.xid, x, y, width, height);
    else if (!(flags & SWP_NOMOVE))
        XMoveWindow(display, state.xid, x, y);
    else if (!(flags & SWP_NOSIZE))
        XResizeWindow(display, state.xid, width, height);
    if (!(flags & SWP_NOZORDER)) {
        // These two values change the topmost state rather than name a sibling, so they must not
        // reach Restack.
        if (insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST)
            win32::SetTopmostStyle(state, insertAfter == HWND_TOPMOST);
        else
            Restack(display, state, insertAfter);
    }
    return !trap.Failed();
}

// Our top-level windows are framed by the window manager, any other window by its X border.
bool X11Backend::QueryNativeGeometry(HWND window, NativeGeometry& geometry, bool withFrame)
{
    Display* display = xwin::XDisplay();
    if (!display || !window)
        return false;
    ::Window root = None;
    ::Window child = None;
    // XGetGeometry gives x and y relative to the parent, which may be a window manager's frame.
    // They go unused; the position in the root comes from translating the window's own origin (0,
    // 0).
    int x = 0;
    int y = 0;
    unsigned border = 0;
    unsigned depth = 0;
    xwin::XErrorTrap trap;
    const Status status = XGetGeometry(display, xwin::XWindowOf(window), &root, &x, &y, &geometry.width,
                                       &geometry.height, &border, &depth);
    XTranslateCoordinates(display, xwin::XWindowOf(window), root, 0, 0, &geometry.rootX, &geometry.rootY, &child);
    // One trap covers both calls. After a failure the geometry may be partly written, so callers
    // must not use it.
    if (trap.Failed() || status == 0)
        return false;
    const LONG side = static_cast<LONG>(border);
    // An X border is equally wide on all sides: a border of 2 gives the frame {2, 2, 2, 2}.
    geometry.frame = RECT{side, side, side, side};
    if (const WindowState* state = win32::FindOurWindow(window); withFrame && state && !state->isChild)
        geometry.frame = win32::FrameExtents(state->xid);
    return true;
}

// A null window stands for the root, so its coordinates are screen coordinates. For a window whose
// origin is at (100, 50), the point (10, 20) translated to null becomes (110, 70). The point is
// changed only on success.
bool X11Backend::TranslateNativePoint(HWND from, HWND to, POINT& point)
{
    Display* display = xwin::XDisplay();
    if (!display)
        return false;
    const ::Window source = from ? xwin::XWindowOf(from) : xwin::RootXWindow();
    const ::Window target = to ? xwin::XWindowOf(to) : xwin::RootXWindow();
    int x = 0;
    int y = 0;
    ::Window child = None;
    xwin::XErrorTrap trap;
    // XTranslateCoordinates returns False when the windows are on different screens, where no
    // translation exists.
    const Bool sameScreen = XTranslateCoordinates(display, source, target, point.x, point.y, &x, &y, &child);
    if (trap.Failed() || !sameScreen)
        return false;
    point = POINT{x, y};
    return true;
}

// Viewable in X terms: mapped, and so are all its ancestors.
bool X11Backend::NativeWindowVisible(HWND window)
{
    Display* display = xwin::XDisplay();
    if (!display || !window)
        return false;
    // A window that no longer exists counts as not visible: the trap or the status catches it
    // before map_state matters.
    XWindowAttributes attributes{};
    xwin::XErrorTrap trap;
    const Status status = XGetWindowAttributes(display, xwin::XWindowOf(window), &attributes);
    return !trap.Failed() && status != 0 && attributes.map_state == IsViewable;
}

// Looks other than Hidden and Arrow remove the window's own cursor, and X then shows the parent's
// cursor over it.
void X11Backend::ApplyNativeCursor(HWND window, CursorLook look)
{
    Display* display = xwin::XDisplay();
    if (!display)
        return;
    xwin::XErrorTrap trap;
    if (look == CursorLook::Hidden)
        XDefineCursor(display, xwin::XWindowOf(window), XInvisibleCursor());
    else if (look == CursorLook::Arrow)
        XDefineCursor(display, xwin::XWindowOf(window), XArrowCursor());
    else
        XUndefineCursor(display, xwin::XWindowOf(window));
    trap.Failed();
}

} // namespace backend
