// Real key presses (XTest) reaching the framework's window: the keyboard callback and the default
// hot keys.
#include "framework_fixture.h"
#include "x_test_input.h"

#include <X11/keysym.h>

#include <utility>

// Adds a device and the keyboard focus to the base fixture, because simulated keys go to whichever
// window has the focus.
class FrameworkInputTest : public FrameworkTest {
protected:
    void SetUp() override
    {
        FrameworkTest::SetUp();
        ASSERT_EQ(S_OK, CreateWindowedDevice());
        // The window shows some time after its creation, and messages must be pumped meanwhile;
        // focusing it has to wait for that.
        ASSERT_TRUE(PumpUntil([&] { return m_x.IsOnScreen(DXUTGetHWND()); }));
        m_x.Focus(DXUTGetHWND());
    }

    // Runs the loop, pressing keys on its first frame, until done() or a time-out.
    HRESULT PressInLoop(const std::function<void(XTestInput&)>& press, const std::function<bool()>& done)
    {
        bool pressed = false;
        // Uses the render hook because RunLoopUntil() takes over the frame-move hook.
        // std::exchange returns the old value, so the keys are pressed in the first frame and not
        // in later ones.
        m_onFrameRender = [&] {
            if (!std::exchange(pressed, true))
                press(m_x);
        };
        const HRESULT result = RunLoopUntil(done);
        // The hook refers to locals of this function, so it has to go before they do.
        m_onFrameRender = nullptr;
        return result;
    }

    XTestInput m_x;
};

TEST_F(FrameworkInputTest, EscapeClosesTheWindowAndEndsTheLoop)
{
    // Kept because DXUTGetHWND() is null once the window has closed.
    HWND window = DXUTGetHWND();
    // The condition never holds, so Escape has to end the loop. A time-out would end it as well,
    // but with the window still there, which the next checks catch.
    EXPECT_EQ(S_OK, PressInLoop([](XTestInput& x) { x.Press(XK_Escape); }, [] { return false; }));
    EXPECT_EQ(nullptr, DXUTGetHWND());
    EXPECT_FALSE(IsWindow(window));
    ASSERT_FALSE(m_keys.empty());
    EXPECT_EQ(VK_ESCAPE, m_keys.front().virtualKey);
    EXPECT_TRUE(m_keys.front().down);
}

TEST_F(FrameworkInputTest, PassesKeyDownsAndUpsWithTheirVirtualKeysToTheKeyboardCallback)
{
    const auto press = [](XTestInput& x) {
        x.Press(XK_a);
        x.Press(XK_F1);
        x.Press(XK_Left);
        x.Down(XK_Alt_L);
        x.Press(XK_b);
        x.Up(XK_Alt_L);
    };
    // Ten events: down and up for A, F1, Left and B make eight, and Alt's own down and up make
    // ten.
    ASSERT_EQ(S_OK, PressInLoop(press, [&] { return m_keys.size() >= 10; }));
    struct Expected {
        UINT virtualKey;
        bool down;
    };
    // Virtual keys name the key and not the character, so the lower-case keysym a arrives as 'A',
    // and Alt arrives as VK_MENU.
    const Expected expected[] = {{'A', true},     {'A', false},      {VK_F1, true},    {VK_F1, false},
                                 {VK_LEFT, true}, {VK_LEFT, false},  {VK_MENU, true},  {'B', true},
                                 {'B', false},    {VK_MENU, false}};
    ASSERT_EQ(std::size(expected), m_keys.size());
    for (size_t i = 0; i < m_keys.size(); ++i) {
        EXPECT_EQ(expected[i].virtualKey, m_keys[i].virtualKey) << "key " << i;
        EXPECT_EQ(expected[i].down, m_keys[i].down) << "key " << i;
    }
    EXPECT_FALSE(m_keys[0].alt);
    // Entry 7 is B going down, right after Alt went down in entry 6.
    EXPECT_TRUE(m_keys[7].alt) << "B pressed with Alt held";
}

TEST_F(FrameworkInputTest, PauseStopsTimeAndASecondPauseStartsIt)
{
    ASSERT_EQ(S_OK, PressInLoop([](XTestInput& x) { x.Press(XK_Pause); }, [] { return DXUTIsTimePaused(); }));
    // Drops the frames that ran before the pause, whose elapsed time may be above zero.
    m_frameElapsed.clear();
    ASSERT_EQ(S_OK, RunLoopUntil([&] { return m_frameElapsed.size() >= 3; }));
    for (float elapsed : m_frameElapsed)
        EXPECT_EQ(0.0f, elapsed);

    ASSERT_EQ(S_OK, PressInLoop([](XTestInput& x) { x.Press(XK_Pause); }, [] { return !DXUTIsTimePaused(); }));
    m_frameElapsed.clear();
    ASSERT_EQ(S_OK, RunLoopUntil([&] { return m_frameElapsed.size() >= 3; }));
    EXPECT_GT(m_frameElapsed.back(), 0.0f);
}

TEST_F(FrameworkInputTest, IgnoresTheReferenceDeviceAndWireframeKeys)
{
    // Waits for four entries, the down and up of F3 and F8, so that both keys have gone through
    // the framework before the checks.
    ASSERT_EQ(S_OK, PressInLoop([](XTestInput& x) { x.Press(XK_F3); x.Press(XK_F8); },
                                [&] { return m_keys.size() >= 4; }));
    EXPECT_NE(nullptr, DXUTGetD3DDevice());
    EXPECT_NE(nullptr, DXUTGetHWND());
    EXPECT_FALSE(DXUTIsTimePaused());
}
