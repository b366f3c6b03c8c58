// XScreenSaver's daemon with our hack as its only program, on a display with two X screens and a
// new hack every three seconds: one copy per screen, old and new copies overlapping at each cycle,
// the daemon's watchdog raising its window over whatever covers it.
#include "host_fixture.h"

#include <fstream>
#include <sstream>
#include <thread>

#include "xvfb_server.h"

namespace hosts {
namespace {

class XScreenSaverTest : public HostTest {
protected:
    void WriteSettings()
    {
        const std::string path = Home() + "/.xscreensaver";
        std::ofstream(path) << "mode: one\nselected: 0\ntimeout: 1:00:00\ncycle: 0:00:03\nlock: False\n"
                               "fade: False\nunfade: False\nsplash: False\n"
                               "programs: "
                            << Hack() << " --root \\n\n";
        GiveToHostUser(path);
    }
    int Command(const std::string& display, const std::string& command)
    {
        return RunHostCommand(AsHostUser({"xscreensaver-command", command}), HostEnvironment(display));
    }
};

std::vector<std::string> LinesWith(const std::string& text, const std::string& part)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.find(part) != std::string::npos)
            lines.push_back(line);
    return lines;
}

TEST_F(XScreenSaverTest, RunsACopyOnEachScreenThroughItsCyclesAndWatchdog)
{
    testsupport::XvfbServer server(800, 600, 2);
    const std::string display = server.Display();
    WriteSettings();
    HostProcess daemon(AsHostUser({"xscreensaver", "-no-splash", "-verbose"}), HostEnvironment(display),
                       LogPath("xscreensaver"));
    const auto activated = std::chrono::steady_clock::now();
    for (int tries = 0; Command(display, "-activate") != 0 && tries < 50; ++tries)
        std::this_thread::sleep_for(200ms); // until the daemon answers
    ASSERT_TRUE(WaitForParticles(display + ".0")) << daemon.Log();
    ASSERT_TRUE(WaitForParticles(display + ".1")) << daemon.Log();

    // Past the watchdog's first raise of the daemon's own window (about 27 s in).
    std::this_thread::sleep_until(activated + 31s);
    EXPECT_TRUE(WaitForParticles(display + ".0")) << daemon.Log();
    EXPECT_TRUE(WaitForParticles(display + ".1")) << daemon.Log();
    const std::vector<int> copies = ProcessesOf(Hack());
    EXPECT_GE(copies.size(), 2u);
    EXPECT_EQ(WindowsOf(display + ".0", copies), 0);

    const std::string log = daemon.Log();
    EXPECT_TRUE(LinesWith(log, "exited abnormally").empty()) << log;
    EXPECT_TRUE(LinesWith(log, "crashed").empty()) << log;
    const std::vector<std::string> ends = LinesWith(log, ") exited ");
    EXPECT_GE(ends.size(), 10u) << log; // a cycle every three seconds on each screen
    for (const std::string& line : ends)
        EXPECT_NE(line.find("exited normally with SIGTERM"), std::string::npos) << line;

    EXPECT_EQ(Command(display, "-deactivate"), 0);
    EXPECT_TRUE(WaitUntilNoHackRuns()) << "copies left after the deactivation";
}

} // namespace
} // namespace hosts
