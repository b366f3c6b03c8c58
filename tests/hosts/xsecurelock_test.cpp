// xsecurelock with our program as its saver module, on two monitors: its multiplexer runs one copy
// per monitor (with -root and $XSCREENSAVER_WINDOW) and restarts a copy that exits.
#include "dummy_x_server.h"
#include "host_fixture.h"

#include <algorithm>
#include <thread>

namespace hosts {
namespace {

constexpr testsupport::OutputSize kMonitor{640, 480};

class XSecureLockTest : public HostTest {};

TEST_F(XSecureLockTest, DrawsOnBothMonitorsWithOneLastingCopyEach)
{
    if (!RunsAsRoot())
        GTEST_SKIP() << "the dummy X server needs root";
    testsupport::DummyXServer server({kMonitor, kMonitor});
    Environment environment = HostEnvironment(server.Display());
    environment["XSECURELOCK_SAVER"] = Hack();
    HostProcess locker({"xsecurelock"}, environment, LogPath("xsecurelock"));
    const ScreenArea left{0, 0, kMonitor.width, kMonitor.height};
    const ScreenArea right{kMonitor.width, 0, kMonitor.width, kMonitor.height};
    ASSERT_TRUE(WaitForParticles(server.Display(), left)) << locker.Log();
    ASSERT_TRUE(WaitForParticles(server.Display(), right)) << locker.Log();

    std::vector<int> copies = ProcessesOf(Hack());
    std::sort(copies.begin(), copies.end());
    EXPECT_EQ(copies.size(), 2u);
    std::this_thread::sleep_for(3s);
    std::vector<int> later = ProcessesOf(Hack());
    std::sort(later.begin(), later.end());
    EXPECT_EQ(later, copies) << "copies were restarted";
    EXPECT_EQ(locker.Log().find("saver child failed"), std::string::npos) << locker.Log();
    EXPECT_EQ(WindowsOf(server.Display(), later), 0);
    EXPECT_GT(WindowsOf(server.Display(), {locker.Pid()}), 0) << "the locker's own windows count";
    EXPECT_TRUE(locker.Running()) << locker.Log();
}

} // namespace
} // namespace hosts
