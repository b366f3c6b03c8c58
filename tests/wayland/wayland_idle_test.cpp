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

// As the README's line has it: -w, swayidle waits for the saver to end.
TEST_F(WaylandIdleTest, SwayidleStartsTheSaverAfterItsTimeoutAndAKeyEndsIt)
{
    auto idle = Session().Start({"swayidle", "-w", "timeout", "1", SaverCommand()});
    ASSERT_TRUE(ShowsParticlesOfEveryPrimary(*idle, FirstOutput())) << "swayidle started no saver";
    EXPECT_TRUE(ShowsBlack(SecondOutput()));
    Session().PressKey("a");
    EXPECT_EQ(SaverEnded(), "0\n");
}

// The saver first, the locker later, as the README sets them up. sway 1.7 stacks a newer overlay
// surface below the older ones, so a locker started over the running saver would take the keyboard
// unseen: the lock command ends the saver first. The test runs that command itself once the saver
// shows (pkill -g: this swayidle's saver alone), as swayidle's later timeout would.
TEST_F(WaylandIdleTest, TheLockCommandPutsTheLockerInTheSaversPlace)
{
    auto idle = Session().Start({"swayidle", "timeout", "1", SaverCommand()});
    ASSERT_TRUE(ShowsParticlesOfEveryPrimary(*idle, FirstOutput())) << "swayidle started no saver";
    const std::string group = std::to_string(idle->Pid());
    auto lock = Session().Start({"sh", "-c", "pkill -g " + group + " -x sparkdrift; swaylock -c ff00ff"});
    EXPECT_TRUE(ShowsTheLockersColour(FirstOutput())) << "the locker does not show: " << lock->Errors();
    EXPECT_NE(SaverEnded(), "") << "the saver still runs under the locker";
}

} // namespace
} // namespace waylandtest
