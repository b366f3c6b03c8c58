/*
 * Turns X key events into queued key messages and keeps the characters of each key-down until its
 * message is translated. TranslateKeyEvent drops auto-repeat releases and looks up keysyms and
 * text, then PostKeyMessage updates the key state, builds lParam and queues the message. The text
 * waits in a bounded list, found again by the message's own fields.
 */
#include "win32/keyboard_input.h"

#include "win32/key_state.h"
#include "win32/message_queue.h"
#include "win32/virtual_keys.h"
#include "win32/window_registry.h"
#include "win32/x_display.h"

#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <deque>

namespace win32 {

namespace {

constexpr LPARAM kExtendedBit = 1 << 24;
constexpr LPARAM kPreviousStateBit = 1 << 30;
constexpr LPARAM kReleasedBit = static_cast<LPARAM>(1u << 31);
constexpr size_t kRememberedKeyDowns = 64;

struct KeyDownText {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    std::string text;
};

std::deque<KeyDownText> g_keyDownTexts;
bool g_detectableRepeat = false;

// Without detectable auto-repeat the server sends release-press pairs with one time stamp: the
// release is then no key-up.
bool IsAutoRepeatRelease(const XKeyEvent& release)
{
    // XPeekEvent blocks on an empty queue, so the count has to be checked first.
    if (g_detectableRepeat || XEventsQueued(release.display, QueuedAfterReading) == 0)
        return false;
    XEvent next;
    XPeekEvent(release.display, &next);
    // A release at time 5000 followed by a press of the same keycode at 5000 or 5001 counts as
    // repeat; a press at 5002 leaves it a real key-up.
    return next.type == KeyPress && next.xkey.keycode == release.keycode && next.xkey.time - release.time <= 1;
}

void RememberText(HWND window, UINT message, WPARAM wParam, LPARAM lParam, std::string text)
{
    if (text.empty())
        return;
    // Text of messages that are never translated would otherwise pile up, so the oldest entry
    // makes room.
    if (g_keyDownTexts.size() == kRememberedKeyDowns)
        g_keyDownTexts.pop_front();
    g_keyDownTexts.push_back(KeyDownText{window, message, wParam, lParam, std::move(text)});
}

} // namespace

void SetUpKeyboard(Display* display)
{
    static bool done = false;
    if (done)
        return;
    done = true;
    Bool supported = False;
    XkbSetDetectableAutoRepeat(display, True, &supported);
    g_detectableRepeat = supported;
}

// lParam: repeat count 1, scan code (bits 16-23), extended key (24), Alt held (29), key already
// down (30), released (31).
// Keypad keys by what Num Lock makes them, every other key by its first level.
KeySym MessageKeysym(const KeyEvent& key) { return IsKeypadKeysym(key.composed) ? key.composed : key.unshifted; }

void PostKeyMessage(HWND window, const KeyEvent& key)
{
    const KeySym keysym = MessageKeysym(key);
    const UINT virtualKey = VirtualKeyFromKeysym(keysym);
    if (!virtualKey)
        return;
    // Has to be read before SetKeyDown overwrites the state, or a first press would look like a
    // repeat.
    const bool wasDown = IsKeyDown(virtualKey);
    const UINT sided = SidedVirtualKeyFromKeysym(keysym);
    // Recorded before the window is checked, so the key state stays right even when no message is
    // posted. A sided code also updates its generic one.
    SetKeyDown(sided ? sided : virtualKey, key.down);
    const WindowState* state = FindOurWindow(window);
    if (!state || !state->enabled)
        return;
    const bool alt = key.altHeld || virtualKey == VK_MENU;
    const bool system = alt || virtualKey == VK_F1 + 9 /* F10 */;
    const UINT message = key.down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    // X keycodes are evdev codes plus 8: keycode 38 becomes scan code 30 (0x1E), giving 0x001E0001
    // with the repeat count.
    LPARAM lParam = 1 | (static_cast<LPARAM>((key.keycode - 8) & 0xFF) << 16);
    if (IsExtendedKeysym(keysym))
        lParam |= kExtendedBit;
    if (alt)
        lParam |= LPARAM(KF_ALTDOWN) << 16;
    if (wasDown || !key.down)
        lParam |= kPreviousStateBit;
    if (!key.down)
        lParam |= kReleasedBit;
    PostInputMessage(window, message, virtualKey, lParam);
    if (key.down)
        RememberText(window, message, virtualKey, lParam, key.text);
}

void TranslateKeyEvent(XKeyEvent& event)
{
    const bool down = event.type == KeyPress;
    if (!down && IsAutoRepeatRelease(event))
        return;
    char text[32];
    KeySym composed = NoSymbol;
    const int length = XLookupString(&event, text, sizeof text, &composed, nullptr);
    KeyEvent key{down, composed, XLookupKeysym(&event, 0), event.keycode, (event.state & Mod1Mask) != 0,
                 length > 0 ? std::string(text, static_cast<size_t>(length)) : std::string()};
    PostKeyMessage(xwin::HwndOf(event.window), key);
}

std::string TakeKeyDownText(const MSG& msg)
{
    for (auto it = g_keyDownTexts.begin(); it != g_keyDownTexts.end(); ++it) {
        // Repeats of a held key can be identical in all four fields; the search from the front
        // then hands out their texts in the order they were typed.
        if (it->window == msg.hwnd && it->message == msg.message && it->wParam == msg.wParam &&
            it->lParam == msg.lParam) {
            std::string text = std::move(it->text);
            g_keyDownTexts.erase(it);
            return text;
        }
    }
    return {};
}

} // namespace win32
