// XScreenSaver's settings app with our hack selected: it reads our settings description from the
// installed XML and runs the hack in its preview pane with --window-id.
#include "host_fixture.h"

#include "xvfb_server.h"

#include <X11/Xlib.h>

#include <fstream>
#include <sstream>
#include <thread>

namespace hosts {
namespace {

class XScreenSaverSettingsTest : public HostTest {
protected:
    // The window named by --window-id on the command line of a running copy, if any.
    std::optional<unsigned long> PreviewPane()
    {
        for (int pid : ProcessesOf(Hack())) {
            const std::vector<std::string> words = CommandLineOf(pid);
            for (size_t i = 0; i + 1 < words.size(); ++i)
                if (words[i] == "--window-id")
                    return std::stoul(words[i + 1], nullptr, 0);
        }
        return std::nullopt;
    }
};

ScreenArea AreaOf(const std::string& display, unsigned long window)
{
    Display* connection = XOpenDisplay(display.c_str());
    XWindowAttributes attributes{};
    int x = 0, y = 0;
    Window child = None;
    if (connection && XGetWindowAttributes(connection, window, &attributes))
        XTranslateCoordinates(connection, window, DefaultRootWindow(connection), 0, 0, &x, &y, &child);
    if (connection)
        XCloseDisplay(connection);
    return ScreenArea{x, y, attributes.width, attributes.height};
}

TEST_F(XScreenSaverSettingsTest, LoadsTheInstalledSettingsAndPreviewsTheHackInItsPane)
{
    if (!RunsAsRoot())
        GTEST_SKIP() << "the settings app reads only its fixed folder, bind-mounted in a namespace of root's";
    testsupport::XvfbServer server(1024, 768);
    const std::string path = Home() + "/.xscreensaver";
    std::ofstream(path) << "mode: one\nselected: 0\nlock: False\nsplash: False\n"
                        << "programs: " << Hack() << " --root --count 300 --max-fps 30 \\n\n";
    GiveToHostUser(path);
    HostProcess settings(WithStagedFolders({kInstalledXmlFolder}, AsHostUser({"dbus-run-session", "--", "xscreensaver-settings"})),
                         HostEnvironment(server.Display()), LogPath("settings"));
    std::optional<unsigned long> pane;
    for (int tries = 0; !(pane = PreviewPane()) && tries < 100; ++tries)
        std::this_thread::sleep_for(200ms);
    ASSERT_TRUE(pane.has_value()) << settings.Log();
    const ScreenArea area = AreaOf(server.Display(), *pane);
    ASSERT_GT(area.width, 0);
    EXPECT_TRUE(WaitForParticles(server.Display(), area)) << settings.Log();

    // A description it cannot use makes it complain about the file or the hack, or crash.
    EXPECT_TRUE(settings.Running()) << settings.Log();
    std::istringstream log(settings.Log());
    for (std::string line; std::getline(log, line);)
        for (const char* named : {"sparkdrift", ".xml", "Segmentation"})
            EXPECT_EQ(line.find(named), std::string::npos) << line;
}

} // namespace
} // namespace hosts
