// The saver on a desktop of two outputs: the animation on the primary one, black on the other, and a
// change of the primary output's mode while it runs.
#include "desktop_fixture.h"

#include <optional>

#include <X11/Xutil.h>

namespace e2e {
namespace {

class SeveralOutputsTest : public DesktopTest {
protected:
    std::unique_ptr<SaverProcess> StartSaver()
    {
        auto saver = Start({"/s"});
        const XWindow window = WaitForSaverWindow();
        EXPECT_TRUE(WaitForLitPixels(m_x.Box(window)));
        return saver;
    }
    int LitPixels(const WindowBox& box) { return m_x.Capture(box).CountLit(0, 0, box.width, box.height); }
};

enum class Manager { Bare, Openbox };

class EveryOutputTest : public SeveralOutputsTest, public testing::WithParamInterface<Manager> {};

TEST_P(EveryOutputTest, TheSaverHidesEveryOutputAndTheOthersAreBlack)
{
    std::optional<WindowManager> windowManager;
    if (GetParam() == Manager::Openbox)
        windowManager.emplace();
    // The desktop: a white window on the second output, placed there by the user.
    const XWindow desktop = m_x.CreatePlainWindow(kSecondOutput.x + 100, 100, 600, 400, "Desktop");
    XSizeHints hints{};
    hints.flags = USPosition;
    XSetWMNormalHints(m_x.Connection(), desktop, &hints);
    XMoveWindow(m_x.Connection(), desktop, kSecondOutput.x + 100, 100);
    m_x.Sync();
    ASSERT_TRUE(m_x.WaitUntil([&] { return LitPixels(kSecondOutput) > 200000; }, 3s));
    auto saver = StartSaver();
    const WindowBox box = m_x.Box(*m_x.FindWindow(kMainTitle));
    EXPECT_EQ(box.x, kPrimaryOutput.x);
    EXPECT_EQ(box.width, kPrimaryOutput.width);
    EXPECT_EQ(box.height, kPrimaryOutput.height);
    EXPECT_TRUE(m_x.WaitUntil([&] { return LitPixels(kSecondOutput) == 0; }, 5s)) << "the desktop still shows";
    SaveScreenshot(m_x.Capture(), "two-outputs.png");
    m_x.Click(1, kSecondOutput.x + 500, 300); // input anywhere ends the saver
    EXPECT_EQ(ExitCodeWithin(*saver), 0);
    EXPECT_TRUE(m_x.WaitUntil([&] { return LitPixels(kSecondOutput) > 200000; }, 3s)) << "the cover outlived the saver";
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, EveryOutputTest, testing::Values(Manager::Bare, Manager::Openbox),
                         [](const testing::TestParamInfo<Manager>& info) {
                             return std::string(info.param == Manager::Bare ? "NoWindowManager" : "Openbox");
                         });

TEST_F(SeveralOutputsTest, TheSaverFollowsAModeChangeOfThePrimaryOutput)
{
    auto saver = StartSaver();
    const XWindow window = *m_x.FindWindow(kMainTitle);
    m_server.SetMode(0, {1280, 1024});
    EXPECT_TRUE(m_x.WaitUntil([&] {
        const WindowBox box = m_x.Box(window);
        return box.x == 0 && box.y == 0 && box.width == 1280 && box.height == 1024;
    }, 5s)) << "the window keeps " << m_x.Box(window).width << " x " << m_x.Box(window).height;
    // The picture (1920 x 1080 scaled to 1280 x 720) reaches the new output's edges left and right.
    EXPECT_TRUE(m_x.WaitUntil([&] { return LitPixels(WindowBox{0, 152, 40, 720}) > 0 && LitPixels(WindowBox{1240, 152, 40, 720}) > 0; }, 5s));
    EXPECT_TRUE(saver->Running());
    m_x.PressKey(XK_a);
    EXPECT_EQ(ExitCodeWithin(*saver), 0);
}

} // namespace
} // namespace e2e
