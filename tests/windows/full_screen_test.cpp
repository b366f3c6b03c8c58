// The running saver: full screen, glowing particles of every primary, the settings dialog on F1, and
// its end on a key.
#include "scr_process.h"
#include "screen_pixels.h"
#include "test_input.h"
#include "test_windows.h"

#include <gtest/gtest.h>

namespace scrtest {
namespace {

constexpr char kMainTitle[] = "Sparkdrift";
// The dialog sits at (20, 20) of a back buffer of the screen's size: its button row and the label
// of its first row, in screen pixels.
constexpr RECT kButtonRow{60, 210, 320, 230};
constexpr RECT kResolutionLabel{40, 50, 140, 70};

class FullScreenScrTest : public testing::Test {
protected:
    void StartSaver()
    {
        m_saver.emplace(m_install, "/s");
        ASSERT_TRUE(m_saver->Started());
        ASSERT_TRUE(PumpUntil([&] { return (m_window = FindVisibleWindow(kMainTitle)) != nullptr; }, kStartTimeout));
        // Frames are drawn: the main loop runs.
        ASSERT_TRUE(PumpUntil([] { return CScreenPixels::Capture(WholeScreen()).CountLit() > 2000; }, kChangeTimeout));
    }
    static int WhiteTextPixels(const CScreenPixels& pixels)
    {
        int count = 0;
        for (int y = 0; y < pixels.Height(); ++y)
            for (int x = 0; x < pixels.Width(); ++x) {
                const ScreenPixel p = pixels.At(x, y);
                count += p.r > 180 && p.g > 180 && p.b > 180;
            }
        return count;
    }
    bool OverlayShown()
    {
        return PumpUntil([] { return CScreenPixels::Capture(kButtonRow).CountLit(20) > 3000; }, kChangeTimeout);
    }

    CScrInstall m_install;
    std::optional<CScrProcess> m_saver;
    HWND m_window = nullptr;
};

TEST_F(FullScreenScrTest, GlowingParticlesOfEveryPrimaryCoverTheScreenAndAKeyEndsItWithZero)
{
    StartSaver();
    RECT window{};
    GetWindowRect(m_window, &window);
    const RECT screen = WholeScreen();
    EXPECT_EQ(window.left, screen.left);
    EXPECT_EQ(window.top, screen.top);
    EXPECT_EQ(window.right, screen.right);
    EXPECT_EQ(window.bottom, screen.bottom);
    EXPECT_TRUE(PumpUntil(
        [] {
            const CScreenPixels shot = CScreenPixels::Capture(WholeScreen());
            return shot.CountDominated(0) > 500 && shot.CountDominated(1) > 500 && shot.CountDominated(2) > 500;
        },
        kChangeTimeout))
        << "no glow of each primary colour on the screen";
    PressKey('A');
    EXPECT_EQ(m_saver->WaitForExit(kEndTimeout), 0u);
    EXPECT_TRUE(PumpUntil([] { return FindVisibleWindow(kMainTitle) == nullptr; }, kChangeTimeout));
}

// Ten million particles in the file: the world keeps what its space moves at frame rate, so a key
// still ends the saver at once (it once ignored keys for minutes, at 1.95 GB).
TEST_F(FullScreenScrTest, AHugeCountInTheFileStillLetsAKeyEndIt)
{
    CTempFolder::Write(m_install.SettingsPath(), "[Particle]\r\nCount=10000000\r\n");
    StartSaver();
    PumpFor(1500ms);
    PressKey('A');
    EXPECT_EQ(m_saver->WaitForExit(5s), 0u);
}

TEST_F(FullScreenScrTest, F1ShowsTheJapaneseDialogOverTheAnimationAndEscapeEndsTheSaver)
{
    StartSaver();
    PumpFor(1s);
    EXPECT_LT(CScreenPixels::Capture(kButtonRow).CountLit(20), 3000) << "the dialog shows before F1";
    PressKey(VK_F1);
    ASSERT_TRUE(OverlayShown());
    EXPECT_GT(WhiteTextPixels(CScreenPixels::Capture(kResolutionLabel)), 30) << "no label text";
    EXPECT_FALSE(m_saver->WaitForExit(500ms).has_value()) << "F1 ended the saver";
    PressKey(VK_ESCAPE);
    EXPECT_EQ(m_saver->WaitForExit(kEndTimeout), 0u);
}

} // namespace
} // namespace scrtest
