/*
 * Turns X button and motion events into queued mouse messages. Each event is first retargeted and
 * its pointer position noted, then the button state is updated, and only an enabled window of ours
 * gets a message. Client and screen positions are converted to picture coordinates on the way.
 */
#include "win32/mouse_input.h"

#include "win32/key_state.h"
#include "win32/message_queue.h"
#include "win32/mouse_buttons.h"
#include "win32/output_covers.h"
#include "win32/scaled_picture.h"
#include "win32/window_registry.h"
#include "win32/x_display.h"


namespace win32 {

namespace {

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

const WindowState* InputTarget(::Window window)
{
    const WindowState* state = FindOurWindow(window);
    return state && state->enabled ? state : nullptr;
}

void TranslateWheel(const XButtonEvent& event)
{
    // X reports a wheel step as a press and a release of button 4 or 5; counting the press alone
    // gives one message per step.
    if (event.type != ButtonPress || !InputTarget(event.window))
        return;
    const short delta = event.button == Button4 ? WHEEL_DELTA : -WHEEL_DELTA;
    PostInputMessage(xwin::HwndOf(event.window), WM_MOUSEWHEEL, MAKEWPARAM(KeyFlags(event.state), delta),
                     ScreenPosition(event.x_root, event.y_root));
}

} // namespace

void TranslateButtonEvent(const XButtonEvent& original)
{
    // The event is const, so retargeting works on a copy, and everything below has to use the
    // copy's window and coordinates.
    XButtonEvent event = original;
    RetargetCoverInput(event.window, event.x, event.y, event.x_root, event.y_root);
    // Comes before any posting, because PostInputMessage stamps the last noted position on the
    // message.
    NotePointer(event.x_root, event.y_root);
    if (event.button == Button4 || event.button == Button5) {
        TranslateWheel(event);
        return;
    }
    // Also keeps the index into kMouseButtons within 0 to 2.
    if (event.button < Button1 || event.button > Button3)
        return;
    const MouseButton& button = kMouseButtons[event.button - Button1];
    const bool down = event.type == ButtonPress;
    // Done before the target check, so a release over a disabled window still clears the button's
    // down state.
    SetKeyDown(button.virtualKey, down);
    if (!InputTarget(event.window))
        return;
    // X gives the state before the event. A left press with nothing held arrives with state 0 and
    // needs MK_LBUTTON added; its release still has Button1Mask set and needs the flag removed.
    const WPARAM flags = down ? (KeyFlags(event.state) | button.flag) : (KeyFlags(event.state) & ~button.flag);
    const HWND window = xwin::HwndOf(event.window);
    // The double-click distance is measured in unscaled window coordinates, while the posted
    // message carries the converted ones.
    const UINT message = ButtonMessage(window, button, down, static_cast<uint32_t>(event.time), POINT{event.x, event.y});
    PostInputMessage(window, message, flags, ClientPosition(event.window, event.x, event.y));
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
