// The saver (/s) on a Wayland-only desktop: the animation on the first output, black on the second,
// the pointer hidden; a key or a left click ends it, the pointer moving does not; F1 shows the
// settings dialog over it, whose OK saves; its output's mode may change under it.
#include "wayland_saver_fixture.h"

#include <algorithm>

namespace waylandtest {
namespace {

class WaylandFullScreenTest : public WaylandSaverTest {
protected:
    // The saver once it shows its animation; null (and a failure) when it does not.
    std::unique_ptr<e2e::SaverProcess> StartSaver()
    {
        auto saver = Start({"/s"});
        if (ShowsParticlesOfEveryPrimary(*saver, FirstOutput()))
            return saver;
        ADD_FAILURE() << "no glowing particles of every primary on " << FirstOutput() << ": " << saver->Errors();
        return nullptr;
    }
    int ButtonRowBlue() const { return CountTinted(Shot(FirstOutput()), kButtonRow, kBlue); }
    bool OverlayShown() const
    {
        return testsupport::WaitUntil([&] { return ButtonRowBlue() > kDialogBlue; }, kChangeTimeout);
    }
    bool OverlayHidden() const
    {
        return testsupport::WaitUntil([&] { return ButtonRowBlue() < kDialogBlue; }, kChangeTimeout);
    }
};

TEST_F(WaylandFullScreenTest, GlowingParticlesOfEveryPrimaryOnTheFirstOutputBlackOnTheSecond)
{
    auto saver = StartSaver();
    ASSERT_TRUE(saver);
    EXPECT_TRUE(ShowsBlack(SecondOutput())) << "the second output is not black";
    Session().PressKey("a");
    EXPECT_EQ(ExitCodeWithin(*saver), 0) << saver->Errors();
    // The desktop shows again: the surfaces went with the program.
    EXPECT_TRUE(testsupport::WaitUntil([&] { return CountLit(Shot(SecondOutput()), 40) > 700000; }, kChangeTimeout));
}

TEST_F(WaylandFullScreenTest, ThePointerMovingDoesNotEndItAndIsHiddenOverTheSurfaces)
{
    auto saver = StartSaver();
    ASSERT_TRUE(saver);
    const std::vector<testsupport::WaylandOutput> outputs = Session().Outputs();
    Session().MovePointer(outputs[0].x + 300, 200);
    Session().MovePointer(outputs[0].x + 700, 500);
    Session().MovePointer(outputs[1].x + 500, 400); // over the black surface of the second output
    StillRunsAfter(*saver, 1s);
    EXPECT_TRUE(ShowsBlack(outputs[1].name)) << "the pointer shows over the second output";
    Session().PressKey("space");
    EXPECT_EQ(ExitCodeWithin(*saver), 0) << saver->Errors();
}

TEST_F(WaylandFullScreenTest, ALeftClickEndsIt)
{
    auto saver = StartSaver();
    ASSERT_TRUE(saver);
    Session().Click(500, 400);
    EXPECT_EQ(ExitCodeWithin(*saver), 0) << saver->Errors();
}

TEST_F(WaylandFullScreenTest, F1ShowsTheDialogWhoseOkSavesAndKeysWaitOneSecond)
{
    auto saver = StartSaver();
    ASSERT_TRUE(saver);
    EXPECT_LT(ButtonRowBlue(), kDialogBlue) << "the dialog shows before F1";
    Session().PressKey("F1");
    ASSERT_TRUE(OverlayShown()) << saver->Errors();
    Session().Click(kCountSliderX, kCountSliderY);
    Session().PressKey("Home");
    Session().Click(kOkX, kButtonY);
    Session().PressKey("a"); // within the second after OK, before anything else is looked at
    ASSERT_TRUE(WaitForSettingsWith("Size=")) << "OK wrote nothing: " << saver->Errors();
    EXPECT_NE(m_install.ReadSettings()->find("Count=6\n"), std::string::npos) << *m_install.ReadSettings();
    EXPECT_TRUE(OverlayHidden());
    StillRunsAfter(*saver, 1200ms);
    Session().PressKey("a");
    EXPECT_EQ(ExitCodeWithin(*saver, 3s), 0) << saver->Errors();
}

// The output's mode changed under the running saver: its surface follows, so that no part of the
// grown output shows the desktop (sway's grey) beside the animation.
TEST(WaylandOutputChangeTest, TheSaverFollowsAModeChangeOfItsOutput)
{
    constexpr uint32_t kDesktopGrey = 0x3f3f3f;
    WaylandSession session(1);
    e2e::SaverInstall install;
    auto saver = StartSaverIn(session, install, {"/s"});
    const std::string output = session.Outputs().at(0).name;
    const auto showsOnlyTheSaver = [&](int width, int height) {
        const ScreenImage shot = session.Screenshot(output);
        return shot.width == width && shot.height == height && CountDominated(shot, 0) > 100 &&
               std::count(shot.pixels.begin(), shot.pixels.end(), kDesktopGrey) == 0;
    };
    ASSERT_TRUE(WaitWhileRunning(
        *saver, [&] { return showsOnlyTheSaver(WaylandSession::kOutputWidth, WaylandSession::kOutputHeight); },
        kStartTimeout))
        << saver->Errors();
    session.Message({"output", output, "mode", "1280x960"});
    EXPECT_TRUE(WaitWhileRunning(*saver, [&] { return showsOnlyTheSaver(1280, 960); }, kChangeTimeout))
        << "the desktop shows beside the saver after the change";
    EXPECT_TRUE(saver->Running()) << saver->Errors();
    session.PressKey("a");
    EXPECT_EQ(saver->WaitForExit(10s).value_or(-1), 0) << saver->Errors();
}

} // namespace
} // namespace waylandtest
