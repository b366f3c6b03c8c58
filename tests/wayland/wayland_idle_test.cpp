// The saver started by the desktop's idle daemon, as users set it up: swayidle runs `sparkdrift /s`
// once the session has been idle for its timeout, and a key ends it.
#include "wayland_saver_fixture.h"

#include <algorithm>

namespace waylandtest {
namespace {

class WaylandIdleTest : public WaylandSaverTest {
protected:
    // The saver's command for swayidle; its exit code goes to a file, as swayidle tells nothing of
    // its commands.
    std::string SaverCommand() const { return m_install.Executable() + " /s; echo $? > " + m_ended; }
    // The saver's exit code once it has ended within `timeout`.
    std::string SaverEnded(std::chrono::milliseconds timeout = kChangeTimeout) const
    {
        testsupport::WaitUntil([&] { return !CTempFolder::Read(m_ended).empty(); }, timeout);
        return CTempFolder::Read(m_ended);
    }
    bool ShowsTheLockersColour(const std::string& output) const
    {
        return testsupport::WaitUntil(
            [&] {
                const ScreenImage shot = Shot(output);
                return std::count(shot.pixels.begin(), shot.pixels.end(), kLockerColour) == int(shot.pixels.size());
            },
            kChangeTimeout);
    }

    static constexpr uint32_t kLockerColour = 0xff00ff;
    const std::string m_ended = m_install.Folder() + "/ended";
};

TEST_F(WaylandIdleTest, SwayidleStartsTheSaverAfterItsTimeoutAndAKeyEndsIt)
{
    auto idle = Session().Start({"swayidle", "timeout", "1", SaverCommand()});
    ASSERT_TRUE(ShowsParticlesOfEveryPrimary(*idle, FirstOutput())) << "swayidle started no saver";
    EXPECT_TRUE(ShowsBlack(SecondOutput()));
    Session().PressKey("a");
    EXPECT_EQ(SaverEnded(), "0\n");
}

// The saver first, the locker later, as the README sets them up: the locker covers the saver and
// takes the keyboard; once it is gone (unlocked), the saver shows again and its key ends it.
TEST_F(WaylandIdleTest, ALockerStartedLaterCoversTheSaverWhoseKeyEndsItAfterTheUnlock)
{
    auto idle = Session().Start({"swayidle", "timeout", "1", SaverCommand(), "timeout", "4", "swaylock -c ff00ff"});
    ASSERT_TRUE(ShowsParticlesOfEveryPrimary(*idle, FirstOutput())) << "swayidle started no saver";
    ASSERT_TRUE(ShowsTheLockersColour(FirstOutput())) << "the locker does not cover the saver";
    EXPECT_EQ(CTempFolder::Read(m_ended), "") << "the saver ended under the locker";
    // nobody has no password to type: the locker is ended instead, which unlocks sway 1.7.
    ASSERT_EQ(testsupport::ChildProcess({"pkill", "-g", std::to_string(idle->Pid()), "-x", "swaylock"})
                  .WaitForExit(kChangeTimeout),
              0);
    EXPECT_TRUE(ShowsParticlesOfEveryPrimary(*idle, FirstOutput())) << "the saver does not show after the unlock";
    Session().PressKey("a");
    EXPECT_EQ(SaverEnded(), "0\n");
}

} // namespace
} // namespace waylandtest
