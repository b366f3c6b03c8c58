/*
 * Turns X button and motion events into posted Win32 mouse messages. Each event is copied and
 * moved from a cover to the window behind it, then its root position is noted, and only after that
 * is the target checked. Pointer position and button state therefore stay current even over a
 * disabled or foreign window, which gets no message. g_lastClick carries one press over to the
 * next so that double clicks can be told.
 */
#include "win32/mouse_input.h"

#include "win32/key_state.h"
#include "win32/message_queue.h"
#include "win32/output_covers.h"
#include "win32/scaled_picture.h"
#include "win32/window_registry.h"
#include "win32/x_display.h"

#include <cstdlib>

namespace win32 {

namespace {

// An exclusive limit: presses 499 ms apart can pair, presses 500 ms apart cannot.
constexpr Time kDoubleClickMilliseconds = 500;
// An inclusive limit in X pixels, applied to each axis separately.
constexpr int kDoubleClickDistance = 4;

struct ButtonMessages {
    UINT down;
    UINT up;
    UINT doubleClick;
    UINT virtualKey;
    WPARAM flag;
};

// Indexed by event.button - Button1, so the rows must stay in X's button order: left, middle,
// right.
constexpr ButtonMessages kButtons[] = {
    {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, VK_LBUTTON, MK_LBUTTON},
    {WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK, VK_MBUTTON, MK_MBUTTON},
    {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK, VK_RBUTTON, MK_RBUTTON},
};

// The default value means no earlier press: None matches no event's window.
struct LastClick {
    ::Window window = None;
    unsigned button = 0;
    Time time = 0;
    int x = 0;
    int y = 0;
};

LastClick g_lastClick;

// MK_* flags from an X state mask (the state before the event).
WPARAM KeyFlags(unsigned state)
{
    WPARAM flags = 0;
    if (state & Button1Mask)
        flags |= MK_LBUTTON;
    if (state & Button2Mask)
        flags |= MK_MBUTTON;
    if (state & Button3Mask)
        flags |= MK_RBUTTON;
    if (state & ShiftMask)
        flags |= MK_SHIFT;
    if (state & ControlMask)
        flags |= MK_CONTROL;
    return flags;
}

// Coordinates as the window's program sees them: back-buffer pixels while it shows a scaled picture.
LPARAM ClientPosition(::Window window, int x, int y)
{
    const POINT point = ClientToPicture(xwin::HwndOf(window), POINT{x, y});
    return MAKELPARAM(point.x, point.y);
}

LPARAM ScreenPosition(int rootX, int rootY)
{
    const POINT point = RootToPicture(POINT{rootX, rootY});
    return MAKELPARAM(point.x, point.y);
}

void NotePointer(int rootX, int rootY) { NotePointerPosition(RootToPicture(POINT{rootX, rootY})); }

// Null for a window that is not ours and for a disabled one, so callers drop the input in both
// cases.
const WindowState* InputTarget(::Window window)
{
    const WindowState* state = FindOurWindow(window);
    return state && state->enabled ? state : nullptr;
}

// Call once per press, since it also records the press. Presses at 1000, 1400 and 1500 ms in one
// spot give down, double click, down: the second clears g_lastClick, so the third has nothing to
// pair with.
bool IsDoubleClick(const WindowState& state, const XButtonEvent& event)
{
    if (!(state.windowClass.style & CS_DBLCLKS))
        return false;
    const bool isDouble = g_lastClick.window == event.window && g_lastClick.button == event.button &&
                          event.time - g_lastClick.time < kDoubleClickMilliseconds &&
                          std::abs(event.x - g_lastClick.x) <= kDoubleClickDistance &&
                          std::abs(event.y - g_lastClick.y) <= kDoubleClickDistance;
    // A double click ends the pair: the next press starts a new one.
    g_lastClick = isDouble ? LastClick{} : LastClick{event.window, event.button, event.time, event.x, event.y};
    return isDouble;
}

void TranslateWheel(const XButtonEvent& event)
{
    // X reports a wheel notch as a press and a release; counting both would scroll twice.
    if (event.type != ButtonPress || !InputTarget(event.window))
        return;
    const short delta = event.button == Button4 ? WHEEL_DELTA : -WHEEL_DELTA;
    PostInputMessage(xwin::HwndOf(event.window), WM_MOUSEWHEEL, MAKEWPARAM(KeyFlags(event.state), delta),
                     ScreenPosition(event.x_root, event.y_root));
}

} // namespace

void TranslateButtonEvent(const XButtonEvent& original)
{
    XButtonEvent event = original;
    RetargetCoverInput(event.window, event.x, event.y, event.x_root, event.y_root);
    NotePointer(event.x_root, event.y_root);
    if (event.button == Button4 || event.button == Button5) {
        TranslateWheel(event);
        return;
    }
    if (event.button < Button1 || event.button > Button3)
        return;
    const ButtonMessages& button = kButtons[event.button - Button1];
    const bool down = event.type == ButtonPress;
    // Done before the target check, so a release over a disabled window still clears the button's
    // key state.
    SetKeyDown(button.virtualKey, down);
    const WindowState* state = InputTarget(event.window);
    if (!state)
        return;
    // X gives the state before the event, while the message needs the state after it. A left press
    // with nothing held arrives without Button1Mask, so MK_LBUTTON is added; its release arrives
    // with the mask, so the flag is removed.
    const WPARAM flags = down ? (KeyFlags(event.state) | button.flag) : (KeyFlags(event.state) & ~button.flag);
    // IsDoubleClick must run for presses only, or a release would be recorded as the last click.
    const UINT message = !down ? button.up : IsDoubleClick(*state, event) ? button.doubleClick : button.down;
    PostInputMessage(xwin::HwndOf(event.window), message, flags, ClientPosition(event.window, event.x, event.y));
}

void TranslateMotionEvent(const XMotionEvent& original)
{
    XMotionEvent event = original;
    RetargetCoverInput(event.window, event.x, event.y, event.x_root, event.y_root);
    NotePointer(event.x_root, event.y_root);
    if (!InputTarget(event.window))
        return;
    PostInputMessage(xwin::HwndOf(event.window), WM_MOUSEMOVE, KeyFlags(event.state),
                     ClientPosition(event.window, event.x, event.y));
}

} // namespace win32
