// The running saver under a real X server, driven with real X input.
#include "e2e_fixture.h"

#include <thread>

namespace e2e {
namespace {

// Screen positions of the overlay's controls: the back buffer has the screen's size, and the dialog
// sits at (20, 20) in it.
constexpr int kCountSliderX = 150, kCountSliderY = 120;
// Points for Click, in screen pixels. kButtonY is the middle of the button row below, which spans
// 210 to 230.
constexpr int kOkX = 100, kCancelX = 200, kResetX = 300, kButtonY = 220;
// The button row: three 80 x 20 faces.
constexpr WindowBox kButtonRow{60, 210, 260, 20};

// Tells whether the overlay is up from pixels alone: the lit button faces in a capture of the
// screen stand for the dialog.
class FullScreenTest : public SaverTest {
protected:
    // Returns once the animation has lit pixels, so a key or click sent next reaches a saver that
    // is already drawing. A failed wait is recorded and the test goes on, because an ASSERT cannot
    // be used in a function that returns a value.
    std::unique_ptr<SaverProcess> StartSaver(const std::string& arguments = "/s")
    {
        auto saver = Start({arguments});
        const XWindow window = WaitForSaverWindow();
        EXPECT_TRUE(WaitForLitPixels(m_x.Box(window)));
        return saver;
    }
    // True as soon as more than 1500 of the row's 260 x 20 = 5200 pixels are lit, false after
    // three seconds without that. Particles shining through the row count too, so the limit must
    // stay above their glow.
    bool OverlayShown()
    {
        return m_x.WaitUntil([&] { return m_x.Capture(kButtonRow).CountLit(0, 0, kButtonRow.width, kButtonRow.height, 20) > 1500; }, 3s);
    }
    // Polls for the opposite state. Negating OverlayShown() would fail on a dialog that is still
    // closing and would spend the full three seconds on one that is gone.
    bool OverlayHidden()
    {
        return m_x.WaitUntil([&] { return m_x.Capture(kButtonRow).CountLit(0, 0, kButtonRow.width, kButtonRow.height, 20) < 1500; }, 3s);
    }
};

class FullScreenSwitchTest : public FullScreenTest, public testing::WithParamInterface<const char*> {};

TEST_P(FullScreenSwitchTest, CoversTheWholeOutputAndEndsOnTheFirstKey)
{
    auto saver = StartSaver(GetParam());
    // The window can be dereferenced here because StartSaver has waited for it.
    const WindowBox box = m_x.Box(*m_x.FindWindow(kMainTitle));
    EXPECT_EQ(box.x, 0);
    EXPECT_EQ(box.y, 0);
    EXPECT_EQ(box.width, m_x.ScreenWidth());
    EXPECT_EQ(box.height, m_x.ScreenHeight());
    m_x.PressKey(XK_a);
    EXPECT_EQ(ExitCodeWithin(*saver), 0);
    EXPECT_TRUE(NoWindowLeft());
}

INSTANTIATE_TEST_SUITE_P(Switches, FullScreenSwitchTest, testing::Values("/s", "/S", "/sabc"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             // GoogleTest accepts only letters, digits and underscores in a case
                             // name, so the slash cannot stay, and the names must differ.
                             return testsupport::CaseName(info.param);
                         });

TEST_F(FullScreenTest, LeftClickEndsTheSaver)
{
    auto saver = StartSaver();
    m_x.Click(1, 500, 400);
    EXPECT_EQ(ExitCodeWithin(*saver), 0);
}

TEST_F(FullScreenTest, PointerMovesRightClicksAndTheWheelDoNotEndIt)
{
    auto saver = StartSaver();
    m_x.MovePointer(100, 100);
    m_x.MovePointer(700, 500);
    m_x.Click(3, 700, 500);
    m_x.Wheel(700, 500, true);
    m_x.Wheel(700, 500, false);
    StillRunsAfter(*saver, 1500ms);
    // A key that does end it shows that the saver was still taking input all along.
    m_x.PressKey(XK_space);
    EXPECT_EQ(ExitCodeWithin(*saver), 0);
}

TEST_F(FullScreenTest, F1TogglesTheOverlayAndStartsNoGracePeriod)
{
    auto saver = StartSaver();
    m_x.MovePointer(600, 500);
    EXPECT_TRUE(m_x.WaitUntil([&] { return !m_x.CursorVisible(); }, 3s)) << "the saver shows the cursor";
    m_x.PressKey(XK_F1);
    ASSERT_TRUE(OverlayShown());
    EXPECT_TRUE(m_x.WaitUntil([&] { return m_x.CursorVisible(); }, 3s)) << "the overlay hides the cursor";
    m_x.PressKey(XK_a); // goes to the dialog
    StillRunsAfter(*saver, 500ms);
    m_x.PressKey(XK_F1);
    ASSERT_TRUE(OverlayHidden());
    EXPECT_TRUE(m_x.WaitUntil([&] { return !m_x.CursorVisible(); }, 3s));
    // Sent right after the overlay closes: if F1 began a second of ignored keys as OK does, this
    // key would be lost and the wait would run out.
    m_x.PressKey(XK_a);
    EXPECT_EQ(ExitCodeWithin(*saver, 3s), 0);
}

TEST_F(FullScreenTest, OkSavesTheNewCountAndIgnoresKeysForOneSecond)
{
    auto saver = StartSaver();
    m_x.PressKey(XK_F1);
    ASSERT_TRUE(OverlayShown());
    m_x.Click(1, kCountSliderX, kCountSliderY);
    // Home takes the slider to its lowest count, 6, wherever on the track the click landed.
    m_x.PressKey(XK_Home);
    m_x.Click(1, kOkX, kButtonY);
    // There is no settings file until OK writes one, hence value_or. The newline in the next check
    // keeps a count such as 60 from passing as 6.
    ASSERT_TRUE(m_x.WaitUntil([&] { return m_install.ReadSettings().value_or("").find("Size=") != std::string::npos; }, 3s));
    EXPECT_NE(m_install.ReadSettings()->find("Count=6\n"), std::string::npos) << *m_install.ReadSettings();
    EXPECT_TRUE(OverlayHidden());
    m_x.PressKey(XK_a); // within the second after OK
    // Proves that the key was ignored and also lets the second run out, so the next key counts.
    StillRunsAfter(*saver, 1200ms);
    m_x.PressKey(XK_a);
    EXPECT_EQ(ExitCodeWithin(*saver, 3s), 0);
}

// Few particles, so that their glow never looks like the dialog's buttons.
TEST_F(FullScreenTest, CancelRestoresTheFileAndWritesNothing)
{
    m_install.WriteSettings("[Particle]\nCount=20\n");
    auto saver = StartSaver();
    m_x.PressKey(XK_F1);
    ASSERT_TRUE(OverlayShown());
    m_x.Click(1, kCountSliderX, kCountSliderY);
    m_x.PressKey(XK_End);
    m_x.Click(1, kCancelX, kButtonY);
    EXPECT_TRUE(OverlayHidden());
    StillRunsAfter(*saver, 300ms);
    EXPECT_EQ(m_install.ReadSettings(), "[Particle]\nCount=20\n");
    // With the 300 ms above this makes 1.4 seconds, past the time in which keys are ignored after
    // Cancel.
    std::this_thread::sleep_for(1100ms);
    m_x.PressKey(XK_a);
    EXPECT_EQ(ExitCodeWithin(*saver, 3s), 0);
    // Read again after the exit, since the program could also write its settings while ending.
    EXPECT_EQ(m_install.ReadSettings(), "[Particle]\nCount=20\n");
}

// Shown again after Cancel, the controls show the file's values: a step of the count slider starts
// from the stored count, not from the cancelled edit.
TEST_F(FullScreenTest, AfterCancelTheOverlayShowsWhatTheFileHolds)
{
    m_install.WriteSettings("[Particle]\nCount=20\n");
    auto saver = StartSaver();
    m_x.PressKey(XK_F1);
    ASSERT_TRUE(OverlayShown());
    m_x.Click(1, kCountSliderX, kCountSliderY);
    m_x.PressKey(XK_End);
    m_x.Click(1, kCancelX, kButtonY);
    ASSERT_TRUE(OverlayHidden());
    // Lets the second of ignored keys pass before F1 is pressed.
    std::this_thread::sleep_for(1100ms);
    m_x.PressKey(XK_F1);
    ASSERT_TRUE(OverlayShown());
    m_x.PressKey(XK_Tab); // the resolution list
    m_x.PressKey(XK_Tab); // the count slider
    // One step down from the stored 20 gives 19; from the cancelled End it would give one less
    // than the maximum. The slider is reached with Tab because a click could change the count
    // itself.
    m_x.PressKey(XK_Left);
    m_x.Click(1, kOkX, kButtonY);
    // The file written above has no Size, so its appearance shows that OK has saved.
    ASSERT_TRUE(m_x.WaitUntil([&] { return m_install.ReadSettings().value_or("").find("Size=") != std::string::npos; }, 3s));
    EXPECT_NE(m_install.ReadSettings()->find("Count=19\n"), std::string::npos) << *m_install.ReadSettings();
    // Needs no pause after OK, unlike an ordinary key.
    m_x.PressKey(XK_Escape);
    EXPECT_EQ(ExitCodeWithin(*saver), 0);
}

TEST_F(FullScreenTest, ResetKeepsTheOverlayOpenAndWritesNothing)
{
    auto saver = StartSaver();
    m_x.PressKey(XK_F1);
    ASSERT_TRUE(OverlayShown());
    m_x.Click(1, kResetX, kButtonY);
    StillRunsAfter(*saver, 500ms);
    EXPECT_TRUE(OverlayShown());
    // The install starts without a settings file, so one that exists now would have come from
    // Reset.
    EXPECT_FALSE(m_install.ReadSettings().has_value());
    m_x.PressKey(XK_Escape); // the framework's hot key ends every mode
    EXPECT_EQ(ExitCodeWithin(*saver), 0);
    EXPECT_FALSE(m_install.ReadSettings().has_value());
}

TEST_F(FullScreenTest, AnUnlistedStoredResolutionFallsBackToTheScreenSize)
{
    // A size that is not among the display's modes.
    m_install.WriteSettings("[Screen]\nWidth=1234\nHeight=777\n");
    auto saver = StartSaver();
    const WindowBox box = m_x.Box(*m_x.FindWindow(kMainTitle));
    EXPECT_EQ(box.width, m_x.ScreenWidth());
    EXPECT_EQ(box.height, m_x.ScreenHeight());
    m_x.PressKey(XK_a);
    EXPECT_EQ(ExitCodeWithin(*saver), 0);
}

} // namespace
} // namespace e2e
