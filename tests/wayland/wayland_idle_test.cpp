// The saver started by the desktop's idle daemon, as users set it up: swayidle runs `sparkdrift /s`
// once the session has been idle for its timeout, and a key ends it.
#include "wayland_saver_fixture.h"

namespace waylandtest {
namespace {

class WaylandIdleTest : public WaylandSaverTest {};

TEST_F(WaylandIdleTest, SwayidleStartsTheSaverAfterItsTimeoutAndAKeyEndsIt)
{
    const std::string ended = m_install.Folder() + "/ended";
    // The exit code goes to a file: swayidle itself tells nothing of its commands.
    const std::string command = m_install.Executable() + " /s; echo $? > " + ended;
    auto idle = Session().Start({"swayidle", "timeout", "1", command});
    ASSERT_TRUE(ShowsParticlesOfEveryPrimary(*idle, FirstOutput())) << "swayidle started no saver";
    EXPECT_TRUE(ShowsBlack(SecondOutput()));
    Session().PressKey("a");
    EXPECT_TRUE(testsupport::WaitUntil([&] { return !CTempFolder::Read(ended).empty(); }, kChangeTimeout))
        << "the saver did not end";
    EXPECT_EQ(CTempFolder::Read(ended), "0\n");
}

} // namespace
} // namespace waylandtest
