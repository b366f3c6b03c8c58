// mate-screensaver with our installed desktop entry as its only theme: it finds the entry only in its
// fixed folder, starts the entry's command with $XSCREENSAVER_WINDOW, and unblanks when its window is
// covered.
#include "host_fixture.h"

#include "xvfb_server.h"

#include <thread>

namespace hosts {
namespace {

class MateScreensaverTest : public HostTest {
protected:
    Environment MateEnvironment(const std::string& display)
    {
        Environment environment = HostEnvironment(display);
        environment["GSETTINGS_BACKEND"] = "keyfile"; // shared by gsettings and the daemon, no dconf
        return environment;
    }
    void Set(const Environment& environment, const std::string& key, const std::string& value)
    {
        ASSERT_EQ(RunHostCommand({"gsettings", "set", "org.mate.screensaver", key, value}, environment), 0) << key;
    }
};

TEST_F(MateScreensaverTest, RunsTheInstalledEntryAndStaysActive)
{
    if (!RunsAsRoot())
        GTEST_SKIP() << "MATE reads only its fixed folders, bind-mounted in a namespace of root's";
    testsupport::XvfbServer server(800, 600);
    const Environment environment = MateEnvironment(server.Display());
    Set(environment, "mode", "single");
    Set(environment, "themes", "['screensavers-sparkdrift']");
    Set(environment, "lock-enabled", "false");
    const std::string session = "mate-screensaver --no-daemon --debug & "
                                "until mate-screensaver-command --activate; do sleep 0.2; done; wait";
    HostProcess mate(WithStagedFolders({"/usr/libexec/xscreensaver", kInstalledDesktopFolder},
                                       {"dbus-run-session", "--", "sh", "-c", session}),
                     environment, LogPath("mate"));
    ASSERT_TRUE(WaitForParticles(server.Display())) << mate.Log();
    std::this_thread::sleep_for(3s);
    EXPECT_TRUE(WaitForParticles(server.Display())) << mate.Log();
    EXPECT_EQ(mate.Log().find("Job died"), std::string::npos) << mate.Log();
    EXPECT_NE(mate.Log().find(std::string("Setting command for job: '") + kInstalledHack + " --root'"),
              std::string::npos)
        << mate.Log();
}

} // namespace
} // namespace hosts
