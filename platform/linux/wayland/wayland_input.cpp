/*
 * Turns the seat's pointer and keyboard events into window messages. The Wayland handlers run
 * during dispatch, keep their state in g_pointer and g_keyboard, and post mouse and key messages
 * at once. Focus changes are only noted there; TranslateInputEvents() sends them later, together
 * with the key repeats that a timer has made due. WatchSeat() must come first, since the device
 * listeners are attached when the seat reports its capabilities, and ForgetSurfaceInput() must run
 * while a dying surface can still be looked up.
 */
#include "wayland/wayland_input.h"

#include "wayland/wayland_globals.h"
#include "wayland/wayland_surfaces.h"
#include "wayland/xkb_keys.h"
#include "win32/cursor_state.h"
#include "win32/input_ownership.h"
#include "win32/key_state.h"
#include "win32/keyboard_input.h"
#include "win32/message_queue.h"
#include "win32/mouse_buttons.h"
#include "win32/scaled_picture.h"
#include "win32/window_registry.h"

#include <wayland-cursor.h>
#include <xkbcommon/xkbcommon.h>

#include <linux/input-event-codes.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>
#include <utility>

#include <poll.h>
#include <sys/mman.h>
#include <sys/timerfd.h>
#include <unistd.h>

namespace wl {

namespace {

// Used when XCURSOR_SIZE is not set.
constexpr int kCursorSize = 24;

// `surface` may be a cover while `window` is the full-screen window it belongs to; onCover tells
// the two cases apart.
struct PointerState {
    wl_pointer* pointer = nullptr;
    wl_surface* surface = nullptr; // under the pointer
    uint32_t enterSerial = 0;
    HWND window = nullptr;
    bool onCover = false;
    POINT position{0, 0}; // client pixels of `window`
    WPARAM buttons = 0;   // MK_ flags held
    bool cursorVisible = true;
};

// Context, keymap and timer outlive the keyboard object: when the device goes they stay, and the
// next keymap event replaces the map.
struct KeyboardState {
    wl_keyboard* keyboard = nullptr;
    xkb_context* context = nullptr;
    xkb_keymap* keymap = nullptr;
    xkb_state* state = nullptr;
    HWND window = nullptr; // with the keyboard focus
    int repeatRate = 25;   // per second; 0: no repeat
    int repeatDelay = 600; // milliseconds
    // Kernel key code of the key being repeated; 0: none.
    uint32_t repeatKey = 0;
    int timer = -1;
    std::optional<HWND> focusGained; // focus changes to tell
    bool focusLost = false;
};

PointerState g_pointer;
KeyboardState g_keyboard;

// Shift and Ctrl as the shared key state has them; callers add the held buttons from g_pointer.
WPARAM ModifierFlags()
{
    WPARAM flags = 0;
    if (win32::IsKeyDown(VK_SHIFT))
        flags |= MK_SHIFT;
    if (win32::IsKeyDown(VK_CONTROL))
        flags |= MK_CONTROL;
    return flags;
}

// A window that is no longer registered counts as disabled, so it gets no mouse input.
bool TargetEnabled(HWND window)
{
    const win32::WindowState* state = win32::FindOurWindow(window);
    return state && state->enabled;
}

LPARAM ClientPosition()
{
    // From client pixels to picture pixels, then packed with x in the low word: (300, 200) becomes
    // 200 * 65536 + 300 = 13107500.
    const POINT point = win32::ClientToPicture(g_pointer.window, g_pointer.position);
    return MAKELPARAM(point.x, point.y);
}

// --- the cursor ---

wl_surface* CursorSurface(wl_buffer** buffer, int* hotX, int* hotY)
{
    // Loaded at the first need and kept for the run. A theme that fails to load is not tried
    // again, and null is returned from then on.
    static wl_cursor_theme* theme = nullptr;
    static wl_surface* surface = nullptr;
    static bool tried = false;
    if (!tried) {
        tried = true;
        Globals* globals = Connection();
        const char* size = std::getenv("XCURSOR_SIZE");
        theme = wl_cursor_theme_load(std::getenv("XCURSOR_THEME"), size ? std::atoi(size) : kCursorSize, globals->shm);
        if (theme)
            surface = wl_compositor_create_surface(globals->compositor);
    }
    wl_cursor* cursor = theme ? wl_cursor_theme_get_cursor(theme, "left_ptr") : nullptr;
    if (!cursor || cursor->image_count == 0)
        return nullptr;
    // Only the first image is used, so an animated cursor stands still. Its buffer belongs to the
    // theme and must not be destroyed by the caller.
    wl_cursor_image* image = cursor->images[0];
    *buffer = wl_cursor_image_get_buffer(image);
    *hotX = static_cast<int>(image->hotspot_x);
    *hotY = static_cast<int>(image->hotspot_y);
    return surface;
}

// Hidden: no cursor surface at all. Shown: the theme's arrow (without a theme, what the compositor
// showed before stays).
void SetPointerCursor()
{
    // The request needs the serial of the latest enter, so it makes sense only while the pointer
    // is over one of our surfaces.
    if (!g_pointer.pointer || !g_pointer.surface)
        return;
    if (!g_pointer.cursorVisible) {
        wl_pointer_set_cursor(g_pointer.pointer, g_pointer.enterSerial, nullptr, 0, 0);
        return;
    }
    wl_buffer* buffer = nullptr;
    int hotX = 0, hotY = 0;
    if (wl_surface* cursor = CursorSurface(&buffer, &hotX, &hotY)) {
        // The image is committed before the surface is made the cursor. The oversized damage
        // covers it whatever its size.
        wl_surface_attach(cursor, buffer, 0, 0);
        wl_surface_damage(cursor, 0, 0, INT32_MAX, INT32_MAX);
        wl_surface_commit(cursor);
        wl_pointer_set_cursor(g_pointer.pointer, g_pointer.enterSerial, cursor, hotX, hotY);
    }
}

// --- the pointer ---

void OnPointerEnter(void*, wl_pointer*, uint32_t serial, wl_surface* surface, wl_fixed_t x, wl_fixed_t y)
{
    bool onCover = false;
    // For a cover this gives the window it belongs to, for a surface that is not ours null.
    g_pointer.window = WindowOfSurface(surface, &onCover);
    g_pointer.surface = surface;
    g_pointer.enterSerial = serial;
    g_pointer.onCover = onCover;
    const int scale = ScaleOf(g_pointer.window);
    // Surface units to buffer pixels: a raw fixed value of 2576 is 10.0625, cut to 10, and at
    // scale 2 gives 20. The fraction is dropped before scaling.
    g_pointer.position = onCover ? POINT{0, 0} : POINT{wl_fixed_to_int(x) * scale, wl_fixed_to_int(y) * scale};
    if (g_pointer.window) {
        const win32::WindowState* state = win32::FindOurWindow(g_pointer.window);
        // The compositor does not keep a client's cursor from one enter to the next, so it is
        // worked out and set each time.
        g_pointer.cursorVisible = !state || win32::CursorLookOver(g_pointer.window) != backend::CursorLook::Hidden;
        SetPointerCursor();
    }
}

// The pointer no longer over `surface`.
void ForgetPointerOn(wl_surface* surface)
{
    // Compared first, so that news of an old surface does not wipe the one the pointer has since
    // entered. Held buttons are kept.
    if (g_pointer.surface == surface) {
        g_pointer.surface = nullptr;
        g_pointer.window = nullptr;
    }
}

void OnPointerLeave(void*, wl_pointer*, uint32_t, wl_surface* surface) { ForgetPointerOn(surface); }

// Over a cover, the pointer's place on the covered-for window is not known: it moves nothing there.
void OnPointerMotion(void*, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y)
{
    if (!g_pointer.window || g_pointer.onCover)
        return;
    const int scale = ScaleOf(g_pointer.window);
    g_pointer.position = POINT{wl_fixed_to_int(x) * scale, wl_fixed_to_int(y) * scale};
    // The position is noted even when the window is disabled; only the message depends on that.
    win32::NotePointerPosition(win32::RootToPicture(g_pointer.position));
    if (TargetEnabled(g_pointer.window))
        win32::PostInputMessage(g_pointer.window, WM_MOUSEMOVE, g_pointer.buttons | ModifierFlags(), ClientPosition());
}

// Left, middle, right: the order of win32::kMouseButtons.
constexpr uint32_t kButtonCodes[] = {BTN_LEFT, BTN_MIDDLE, BTN_RIGHT};

void OnPointerButton(void*, wl_pointer*, uint32_t, uint32_t time, uint32_t code, uint32_t buttonState)
{
    // Side and extra buttons have no entry and are dropped.
    const auto found = std::find(std::begin(kButtonCodes), std::end(kButtonCodes), code);
    if (found == std::end(kButtonCodes))
        return;
    const win32::MouseButton& button = win32::kMouseButtons[found - std::begin(kButtonCodes)];
    const bool down = buttonState == WL_POINTER_BUTTON_STATE_PRESSED;
    // Key state and button flags change before the target is checked, so a release over no window
    // or a disabled one still clears them.
    win32::SetKeyDown(button.virtualKey, down);
    // The flags already include this change when the message is posted: with left (1) held,
    // pressing right (2) gives 3, and releasing left then gives 2.
    g_pointer.buttons = down ? (g_pointer.buttons | button.flag) : (g_pointer.buttons & ~button.flag);
    if (!g_pointer.window || !TargetEnabled(g_pointer.window))
        return;
    const UINT message = win32::ButtonMessage(g_pointer.window, button, down, time, g_pointer.position);
    win32::PostInputMessage(g_pointer.window, message, g_pointer.buttons | ModifierFlags(), ClientPosition());
}

void OnPointerAxis(void*, wl_pointer*, uint32_t, uint32_t axis, wl_fixed_t value)
{
    if (axis != WL_POINTER_AXIS_VERTICAL_SCROLL || !g_pointer.window || !TargetEnabled(g_pointer.window) || value == 0)
        return;
    // Wayland counts scrolling down as positive, the wheel message scrolling up. The size of the
    // value is not used: each event gives one full notch, so -10.0 becomes +120.
    const short delta = value < 0 ? WHEEL_DELTA : -WHEEL_DELTA;
    // Unlike the other mouse messages, the wheel message carries screen coordinates.
    const POINT screen = win32::RootToPicture(g_pointer.position);
    win32::PostInputMessage(g_pointer.window, WM_MOUSEWHEEL, MAKEWPARAM(g_pointer.buttons | ModifierFlags(), delta),
                            MAKELPARAM(screen.x, screen.y));
}

// The empty handlers are needed: libwayland aborts when an event arrives whose listener entry is
// null, and a version 5 seat sends these.
void OnPointerFrame(void*, wl_pointer*) {}
void OnAxisSource(void*, wl_pointer*, uint32_t) {}
void OnAxisStop(void*, wl_pointer*, uint32_t, uint32_t) {}
void OnAxisDiscrete(void*, wl_pointer*, uint32_t, int32_t) {}

const wl_pointer_listener kPointerListener{OnPointerEnter, OnPointerLeave, OnPointerMotion, OnPointerButton,
                                           OnPointerAxis,  OnPointerFrame, OnAxisSource,    OnAxisStop,
                                           OnAxisDiscrete, nullptr /* version 8 */};

// --- the keyboard ---

void OnKeymap(void*, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size)
{
    // The descriptor is ours from here on, so it is closed on each way out.
    if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1) {
        close(fd);
        return;
    }
    // The mapping stays valid after the descriptor is closed.
    void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    close(fd);
    if (text == MAP_FAILED)
        return;
    if (!g_keyboard.context)
        g_keyboard.context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    xkb_keymap* keymap = xkb_keymap_new_from_string(g_keyboard.context, static_cast<const char*>(text),
                                                    XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
    munmap(text, size);
    // A keymap that does not parse leaves the former one in use.
    if (!keymap)
        return;
    if (g_keyboard.state)
        xkb_state_unref(g_keyboard.state);
    if (g_keyboard.keymap)
        xkb_keymap_unref(g_keyboard.keymap);
    g_keyboard.keymap = keymap;
    // The new state starts with no modifiers held; OnModifiers() fills them in.
    g_keyboard.state = xkb_state_new(keymap);
}

// An all-zero time disarms the timer. The descriptor stays open for the next repeat, so RepeatFd()
// keeps its value.
void StopRepeat()
{
    g_keyboard.repeatKey = 0;
    if (g_keyboard.timer >= 0) {
        const itimerspec off{};
        timerfd_settime(g_keyboard.timer, 0, &off, nullptr);
    }
}

void StartRepeat(uint32_t key)
{
    // A key that does not repeat returns before anything changes: pressing Shift while A is held
    // leaves A repeating. xkb codes are the kernel's plus 8, so A, 30, is looked up as 38.
    if (g_keyboard.repeatRate <= 0 || !g_keyboard.keymap || !xkb_keymap_key_repeats(g_keyboard.keymap, key + 8))
        return;
    // Non-blocking, because TranslateInputEvents() reads it without knowing whether it has fired.
    if (g_keyboard.timer < 0)
        g_keyboard.timer = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
    g_keyboard.repeatKey = key;
    // At 25 per second this is 40000000 ns. Seconds are split off because the nanosecond field
    // must stay below one billion: a rate of 1 gives 1 s and 0 ns. In the structure the interval
    // comes first, then the delay before the first repeat.
    const long interval = 1000000000L / g_keyboard.repeatRate;
    const itimerspec timing{{interval / 1000000000L, interval % 1000000000L},
                            {g_keyboard.repeatDelay / 1000, (g_keyboard.repeatDelay % 1000) * 1000000L}};
    timerfd_settime(g_keyboard.timer, 0, &timing, nullptr);
}

void PostKey(uint32_t key, bool down)
{
    // Without a keymap the key cannot be translated, and without a focused window it has no
    // receiver; it is dropped.
    if (g_keyboard.state && g_keyboard.window)
        win32::PostKeyMessage(g_keyboard.window, KeyEventOf(g_keyboard.state, key, down));
}

void OnKeyboardEnter(void*, wl_keyboard*, uint32_t, wl_surface* surface, wl_array*)
{
    // A cover counts as its window, so keys that reach it go there. The list of keys already held
    // is not used: they give no key-down messages.
    g_keyboard.window = WindowOfSurface(surface);
    if (g_keyboard.window)
        g_keyboard.focusGained = g_keyboard.window;
}

void OnKeyboardLeave(void*, wl_keyboard*, uint32_t, wl_surface* surface)
{
    // A leave for another window is ignored. When no window holds the focus and the surface is
    // unknown, null equals null and the loss is still noted, as after ForgetSurfaceInput().
    if (WindowOfSurface(surface) != g_keyboard.window)
        return;
    StopRepeat();
    g_keyboard.window = nullptr;
    // An enter not yet told is cancelled by the leave. With leave first and enter second both
    // notes stand, and both get sent.
    g_keyboard.focusGained.reset();
    g_keyboard.focusLost = true;
}

void OnKey(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t key, uint32_t state)
{
    const bool down = state == WL_KEYBOARD_KEY_STATE_PRESSED;
    // The press itself is posted first; the timer adds only the repeats after it.
    PostKey(key, down);
    if (down)
        StartRepeat(key);
    else if (key == g_keyboard.repeatKey)
        StopRepeat();
}

void OnModifiers(void*, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group)
{
    // The masks replace what was held before. The compositor's group goes in as the locked layout,
    // the last argument.
    if (g_keyboard.state)
        xkb_state_update_mask(g_keyboard.state, depressed, latched, locked, 0, 0, group);
}

void OnRepeatInfo(void*, wl_keyboard*, int32_t rate, int32_t delay)
{
    // Read when a repeat starts, so one already running keeps its old timing. A rate of 0 stops
    // new ones from starting.
    g_keyboard.repeatRate = rate;
    g_keyboard.repeatDelay = delay;
}

const wl_keyboard_listener kKeyboardListener{OnKeymap, OnKeyboardEnter, OnKeyboardLeave,
                                             OnKey,    OnModifiers,     OnRepeatInfo};

// Devices come and go (a virtual keyboard lives as long as its program): each capability's object is
// made when it appears and released when it goes, so that the next device reaches us again.
void OnCapabilities(void*, wl_seat* seat, uint32_t capabilities)
{
    // The event gives the full set each time, so it is compared with the objects we hold to see
    // what came or went.
    const bool pointer = (capabilities & WL_SEAT_CAPABILITY_POINTER) != 0;
    const bool keyboard = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
    if (pointer && !g_pointer.pointer) {
        g_pointer.pointer = wl_seat_get_pointer(seat);
        wl_pointer_add_listener(g_pointer.pointer, &kPointerListener, nullptr);
    } else if (!pointer && g_pointer.pointer) {
        wl_pointer_release(g_pointer.pointer);
        // Held buttons and the surface are forgotten too, as no release or leave will come from a
        // released object.
        g_pointer = PointerState{};
    }
    if (keyboard && !g_keyboard.keyboard) {
        g_keyboard.keyboard = wl_seat_get_keyboard(seat);
        wl_keyboard_add_listener(g_keyboard.keyboard, &kKeyboardListener, nullptr);
    } else if (!keyboard && g_keyboard.keyboard) {
        // Otherwise the timer would go on repeating a key whose release can no longer arrive.
        StopRepeat();
        wl_keyboard_release(g_keyboard.keyboard);
        g_keyboard.keyboard = nullptr;
        g_keyboard.window = nullptr;
    }
}

void OnSeatName(void*, wl_seat*, const char*) {}

const wl_seat_listener kSeatListener{OnCapabilities, OnSeatName};

void SendFocusGained(HWND window)
{
    const HWND previous = win32::FocusWindow();
    // Nothing is sent when the window has the focus already or was destroyed since the enter was
    // noted.
    if (previous == window || !win32::FindOurWindow(window))
        return;
    // Set before the messages, so that a handler asking for the focus window gets the new one. The
    // previous one travels with WM_SETFOCUS.
    win32::SetFocusWindow(window);
    if (!win32::ApplicationActive()) {
        win32::SetApplicationActive(true);
        SendMessageA(window, WM_ACTIVATEAPP, TRUE, 0);
    }
    SendMessageA(window, WM_ACTIVATE, WA_ACTIVE, 0);
    SendMessageA(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
}

void SendFocusLost()
{
    const HWND window = win32::FocusWindow();
    // Cleared even when the window is already gone. The messages run in the reverse order of
    // SendFocusGained().
    win32::SetFocusWindow(nullptr);
    if (!window || !win32::FindOurWindow(window))
        return;
    SendMessageA(window, WM_KILLFOCUS, 0, 0);
    SendMessageA(window, WM_ACTIVATE, WA_INACTIVE, 0);
    if (win32::ApplicationActive()) {
        win32::SetApplicationActive(false);
        SendMessageA(window, WM_ACTIVATEAPP, FALSE, 0);
    }
}

} // namespace

// Called right after the bind, before the first capabilities event can be dispatched, so that
// event is not missed.
void WatchSeat(wl_seat* seat) { wl_seat_add_listener(seat, &kSeatListener, nullptr); }

void ForgetSurfaceInput(wl_surface* surface)
{
    ForgetPointerOn(surface);
    bool isCover = false;
    // Needs the surface still listed with its window, so callers run this before they erase
    // either. A cover that goes takes no keyboard focus with it, since its window lives on.
    if (g_keyboard.window && WindowOfSurface(surface, &isCover) == g_keyboard.window && !isCover) {
        StopRepeat();
        g_keyboard.window = nullptr;
    }
}

void ApplyCursor(HWND window, bool visible)
{
    // With the pointer elsewhere nothing needs storing: OnPointerEnter() works the cursor out
    // afresh.
    if (!g_pointer.surface || g_pointer.window != window || g_pointer.cursorVisible == visible)
        return;
    g_pointer.cursorVisible = visible;
    SetPointerCursor();
}

// The timer is made at the first key press that repeats, so a caller must ask again and not keep
// an early -1.
int RepeatFd() { return g_keyboard.timer; }

bool InputEventsWaiting()
{
    if (g_keyboard.focusGained || g_keyboard.focusLost)
        return true;
    if (g_keyboard.timer < 0 || !g_keyboard.repeatKey)
        return false;
    // Looks without reading, so the count of due repeats is left for TranslateInputEvents().
    pollfd fd{g_keyboard.timer, POLLIN, 0};
    return poll(&fd, 1, 0) > 0;
}

void TranslateInputEvents()
{
    // Loss before gain, so that in a move between two windows the old one is told first. Each note
    // is cleared before its messages go out, so a nested call does not send it twice.
    if (std::exchange(g_keyboard.focusLost, false))
        SendFocusLost();
    if (const std::optional<HWND> gained = std::exchange(g_keyboard.focusGained, std::nullopt))
        SendFocusGained(*gained);
    uint64_t expirations = 0;
    // The read gives the number of firings since the last one and resets it; when there were none
    // it fails at once.
    if (g_keyboard.repeatKey && g_keyboard.timer >= 0 &&
        read(g_keyboard.timer, &expirations, sizeof expirations) == sizeof expirations) {
        // Late calls catch up: three firings post three key-downs, with no key-up between them.
        for (uint64_t i = 0; i < expirations; ++i)
            PostKey(g_keyboard.repeatKey, true);
    }
}

} // namespace wl
