// The choice of display system, and Wayland's keys: the compositor's xkb keymap must give the key
// messages and characters that X gives for the same keys.
// GoogleTest first: the X headers that the key functions bring define None.
#include <gtest/gtest.h>

#include "backend/backend_choice.h"
#include "wayland/xkb_keys.h"
#include "win32/virtual_keys.h"

#include <windows.h>

#include <linux/input-event-codes.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using backend::ChoiceInputs;
using backend::Kind;

// One environment and the display system it must lead to. The name becomes the end of the test's
// name, so it has to be unique and made of letters and digits.
struct ChoiceCase {
    const char* name;
    ChoiceInputs inputs;
    Kind chosen;
};

class BackendChoiceTest : public testing::TestWithParam<ChoiceCase> {};

// Only the inputs passed in are compared with the expected kind, so a case needs no change to the
// real environment.
TEST_P(BackendChoiceTest, ChoosesTheDisplaySystemTheEnvironmentNames)
{
    EXPECT_EQ(backend::ChooseKind(GetParam().inputs), GetParam().chosen);
}

// The inputs are, in order, the forced choice, the X display, the Wayland display and whether the
// default socket is there. A known forced choice wins even when its display is not set; after it X
// goes before Wayland, and the socket alone is enough for Wayland. An unknown choice such as "mir"
// falls through to the normal order.
INSTANTIATE_TEST_SUITE_P(
    Environments, BackendChoiceTest,
    testing::Values(ChoiceCase{"NothingSet", {nullptr, nullptr, nullptr, false}, Kind::Neither},
                    ChoiceCase{"DisplayOnly", {nullptr, ":0", nullptr, false}, Kind::X11},
                    ChoiceCase{"BothSetXWins", {nullptr, ":0", "wayland-0", true}, Kind::X11},
                    ChoiceCase{"WaylandDisplayOnly", {nullptr, nullptr, "wayland-1", false}, Kind::Wayland},
                    ChoiceCase{"EmptyDisplayIsUnset", {nullptr, "", "wayland-1", false}, Kind::Wayland},
                    ChoiceCase{"DefaultSocketOnly", {nullptr, nullptr, nullptr, true}, Kind::Wayland},
                    ChoiceCase{"EmptyWaylandDisplayIsUnset", {nullptr, nullptr, "", false}, Kind::Neither},
                    ChoiceCase{"ForcedWaylandOverX", {"wayland", ":0", nullptr, false}, Kind::Wayland},
                    ChoiceCase{"ForcedX11OverWayland", {"x11", nullptr, "wayland-0", true}, Kind::X11},
                    ChoiceCase{"ForcedX11WithoutAnyDisplay", {"x11", nullptr, nullptr, false}, Kind::X11},
                    ChoiceCase{"UnknownForceIsIgnored", {"mir", nullptr, "wayland-0", false}, Kind::Wayland}),
    [](const testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

// A US keymap as a compositor hands it out, with its modifiers set through their keys.
class XkbKeysTest : public testing::Test {
protected:
    // Keymap and state are built anew for each test, so held or locked modifiers do not leak into
    // the next. A failed ASSERT here keeps the test body from running with a null state.
    void SetUp() override
    {
        m_context.reset(xkb_context_new(XKB_CONTEXT_NO_FLAGS));
        ASSERT_TRUE(m_context);
        const xkb_rule_names names{"evdev", "pc105", "us", "", ""};
        m_keymap.reset(xkb_keymap_new_from_names(m_context.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
        ASSERT_TRUE(m_keymap);
        m_state.reset(xkb_state_new(m_keymap.get()));
    }

    // xkb key codes are the evdev codes plus 8: KEY_A is 30, so xkb sees 38. The key is not
    // released, so its modifier stays active for the rest of the test.
    void Hold(uint32_t key) { xkb_state_update_key(m_state.get(), key + 8, XKB_KEY_DOWN); }
    // Press and release, for keys that lock: Num Lock stays on after the key is up.
    void Tap(uint32_t key)
    {
        Hold(key);
        xkb_state_update_key(m_state.get(), key + 8, XKB_KEY_UP);
    }
    // Takes the same path as a key message: event, then keysym, then virtual key.
    UINT VirtualKeyOf(uint32_t key) { return win32::VirtualKeyFromKeysym(win32::MessageKeysym(Down(key))); }
    win32::KeyEvent Down(uint32_t key) { return wl::KeyEventOf(m_state.get(), key, true); }
    win32::KeyEvent Up(uint32_t key) { return wl::KeyEventOf(m_state.get(), key, false); }

private:
    struct ContextFree {
        void operator()(xkb_context* context) const { xkb_context_unref(context); }
    };
    struct KeymapFree {
        void operator()(xkb_keymap* keymap) const { xkb_keymap_unref(keymap); }
    };
    struct StateFree {
        void operator()(xkb_state* state) const { xkb_state_unref(state); }
    };
    // Members are destroyed in reverse order, so the state goes first, then the keymap, then the
    // context they were made from.
    std::unique_ptr<xkb_context, ContextFree> m_context;
    std::unique_ptr<xkb_keymap, KeymapFree> m_keymap;
    std::unique_ptr<xkb_state, StateFree> m_state;
};

// A key pressed with no modifier held, and what it must give; the text is empty for keys that type
// nothing.
struct PlainKey {
    uint32_t key;
    UINT virtualKey;
    const char* text;
};

TEST_F(XkbKeysTest, KeysGiveTheVirtualKeysAndCharactersOfX)
{
    // Function keys are counted from VK_F1, so F10 is VK_F1 + 9. Enter must type a carriage
    // return, not a line feed.
    const PlainKey keys[] = {{KEY_A, 'A', "a"},          {KEY_Z, 'Z', "z"},         {KEY_1, '1', "1"},
                             {KEY_ESC, VK_ESCAPE, "\x1b"}, {KEY_ENTER, VK_RETURN, "\r"}, {KEY_SPACE, VK_SPACE, " "},
                             {KEY_F1, VK_F1, ""},        {KEY_F10, VK_F1 + 9, ""},  {KEY_LEFT, VK_LEFT, ""},
                             {KEY_TAB, VK_TAB, "\t"},    {KEY_LEFTSHIFT, VK_SHIFT, ""}};
    for (const PlainKey& each : keys) {
        const win32::KeyEvent event = Down(each.key);
        EXPECT_EQ(VirtualKeyOf(each.key), each.virtualKey) << each.key;
        EXPECT_EQ(event.text, each.text) << each.key;
        // The event carries the xkb code, as X key events do, not the evdev code.
        EXPECT_EQ(event.keycode, each.key + 8) << each.key;
        EXPECT_FALSE(event.altHeld) << each.key;
    }
}

// Shift turns the keysym of the 1 key into the exclamation mark, yet the virtual key must still
// name the key itself.
TEST_F(XkbKeysTest, ShiftChangesTheCharacterButNotTheVirtualKey)
{
    Hold(KEY_LEFTSHIFT);
    EXPECT_EQ(VirtualKeyOf(KEY_1), UINT{'1'});
    EXPECT_EQ(Down(KEY_1).text, "!");
    EXPECT_EQ(VirtualKeyOf(KEY_A), UINT{'A'});
    EXPECT_EQ(Down(KEY_A).text, "A");
}

TEST_F(XkbKeysTest, ControlTypesControlCharactersAndAltIsTold)
{
    Hold(KEY_LEFTCTRL);
    // Control with a letter gives the letter's place in the alphabet: A is 0x41, less 0x40 is 1.
    EXPECT_EQ(Down(KEY_A).text, "\x01");
    // Control is still held here, so Alt must be told, and F4 recognised, with both modifiers
    // down.
    Hold(KEY_LEFTALT);
    EXPECT_TRUE(Down(KEY_F4).altHeld);
    EXPECT_EQ(VirtualKeyOf(KEY_F4), UINT{VK_F1 + 3});
}

// The same physical key gives End and no text while Num Lock is off, and the keypad digit with its
// character once it is on. The new state starts with Num Lock off.
TEST_F(XkbKeysTest, KeypadKeysFollowNumLock)
{
    EXPECT_EQ(VirtualKeyOf(KEY_KP1), UINT{VK_END});
    EXPECT_EQ(Down(KEY_KP1).text, "");
    Tap(KEY_NUMLOCK);
    EXPECT_EQ(VirtualKeyOf(KEY_KP1), UINT{VK_NUMPAD0 + 1});
    EXPECT_EQ(Down(KEY_KP1).text, "1");
}

// Text belongs to the press alone; if the release carried it too, each keystroke would type twice.
TEST_F(XkbKeysTest, AKeyUpTypesNothing)
{
    EXPECT_EQ(Up(KEY_A).text, "");
    EXPECT_FALSE(Up(KEY_A).down);
}

} // namespace
