// The saver on a compositor without the layer shell, as GNOME's Mutter is (weston here): /s is a
// full-screen window that shows the animation instead of the desktop.
#include "wayland_saver_fixture.h"
#include "wayland_weston_session.h"

namespace waylandtest {
namespace {

TEST(WaylandNoLayerShellTest, TheSaverIsAFullScreenWindowShowingTheAnimation)
{
    testsupport::WestonSession session;
    e2e::SaverInstall install;
    auto saver = StartSaverIn(session, install, {"/s"});
    ScreenImage shot;
    const bool shown = WaitWhileRunning(
        *saver, [&] { return ShowsParticlesOfEveryPrimary(shot = session.Screenshot()); }, kStartTimeout);
    EXPECT_TRUE(shown && saver->Running()) << "no animation over the whole output (" << CountLit(shot, 8)
                                           << " of its pixels lit, " << CountDominated(shot, 0) << " red): "
                                           << saver->Errors();
    EXPECT_EQ(shot.width, testsupport::WestonSession::kOutputWidth);
    EXPECT_EQ(shot.height, testsupport::WestonSession::kOutputHeight);
}

} // namespace
} // namespace waylandtest
