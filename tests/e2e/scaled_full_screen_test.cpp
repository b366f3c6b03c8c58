// The saver at a stored resolution smaller than the output: the picture is scaled up with its aspect
// kept, and the mouse acts where the user sees the controls.
#include "desktop_fixture.h"

#include <thread>

namespace e2e {
namespace {

// The stored 800 x 600 scaled to the 1920 x 1080 output: 1440 x 1080, centred.
constexpr double kScale = 1080.0 / 600;
constexpr int kPictureLeft = (1920 - 800 * 1080 / 600) / 2;

// Where a back-buffer point shows on the screen.
int ScreenX(int x) { return kPictureLeft + static_cast<int>(x * kScale); }
int ScreenY(int y) { return static_cast<int>(y * kScale); }

class ScaledFullScreenTest : public DesktopTest {};

TEST_F(ScaledFullScreenTest, ClicksOnTheVisibleOverlayReachItsControls)
{
    m_install.WriteSettings("[Screen]\nWidth=800\nHeight=600\n[Particle]\nCount=20\n");
    auto saver = Start({"/s"});
    const XWindow window = WaitForSaverWindow();
    ASSERT_TRUE(WaitForLitPixels(m_x.Box(window)));
    m_x.PressKey(XK_F1);
    const WindowBox okButton{ScreenX(40), ScreenY(210), static_cast<int>(80 * kScale), static_cast<int>(20 * kScale)};
    ASSERT_TRUE(m_x.WaitUntil([&] { return m_x.Capture(okButton).CountLit(0, 0, okButton.width, okButton.height, 20) > 2000; }, 5s))
        << "the overlay's OK button is not where the scaled picture puts it";
    m_x.Click(1, ScreenX(150), ScreenY(120)); // the count slider
    m_x.PressKey(XK_Home);
    m_x.PressKey(XK_Prior); // one page: 6 + 99
    m_x.Click(1, ScreenX(100), ScreenY(220)); // OK
    ASSERT_TRUE(m_x.WaitUntil([&] { return m_install.ReadSettings().value_or("").find("Size=") != std::string::npos; }, 3s))
        << "OK saved nothing";
    const std::string saved = *m_install.ReadSettings();
    EXPECT_NE(saved.find("Width=800\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("Count=105\n"), std::string::npos) << saved;
    m_x.PressKey(XK_F1);
    std::this_thread::sleep_for(1500ms);
    SaveScreenshot(m_x.Capture(kPrimaryOutput), "scaled-overlay.png");
    m_x.PressKey(XK_Escape);
    EXPECT_EQ(ExitCodeWithin(*saver), 0);
}

// A screen of 800 x 600 or less: the settings window is a full-screen device of 800 x 600, here scaled
// down to a 640 x 480 output.
class SmallScreenTest : public DesktopTest {
protected:
    SmallScreenTest() : DesktopTest({{640, 480}}) {}
};

TEST_F(SmallScreenTest, TheSettingsWindowTakesClicksWhereItsButtonsShow)
{
    auto saver = Start({});
    const XWindow window = WaitForSaverWindow();
    ASSERT_TRUE(WaitForLitPixels(m_x.Box(window)));
    std::this_thread::sleep_for(300ms);
    m_x.Click(1, 100 * 640 / 800, 220 * 480 / 600); // OK, scaled by 0.8
    EXPECT_EQ(ExitCodeWithin(*saver, 5s), 0);
    EXPECT_NE(m_install.ReadSettings().value_or("").find("Width=640\n"), std::string::npos);
}

} // namespace
} // namespace e2e
