/*
 * Installs the built program into a staging folder for each test and then observes what a
 * screen-saver host does with it. The constructor prepares the folders and runs the install; the
 * other methods build on its result. Screen contents and window counts are asked of the X server
 * over a connection opened for that one call, and running copies are found by the staged path of
 * the program.
 */
#include "host_fixture.h"

#include "screen_image.h"
#include "wait_until.h"

#include <X11/Xlib.h>
#include <X11/extensions/XRes.h>

#include <algorithm>
#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

namespace hosts {

namespace {

void OpenToEveryone(const std::string& folder)
{
    // Others may enter and read but not write; a host running as "nobody" needs this to reach the
    // staged files when the tests run as root.
    chmod(folder.c_str(), 0755);
}

// The windows that the X clients of process `pid` own (XRes asks the server, whoever names them).
int WindowsOfProcess(Display* display, int pid)
{
    // Client 0 stands for all clients, and the mask asks for the process id that the server itself
    // knows for each.
    XResClientIdSpec all{0, XRES_CLIENT_ID_PID_MASK};
    long count = 0;
    XResClientIdValue* ids = nullptr;
    if (XResQueryClientIds(display, 1, &all, &count, &ids) != Success)
        return -1;
    int windows = 0;
    const Atom windowType = XInternAtom(display, "WINDOW", False);
    for (long i = 0; i < count; ++i) {
        // A process with several connections appears here once for each, and their windows are
        // added together.
        if (XResGetClientPid(&ids[i]) != pid)
            continue;
        int types = 0;
        XResType* resources = nullptr;
        if (XResQueryClientResources(display, ids[i].spec.client, &types, &resources)) {
            for (int t = 0; t < types; ++t)
                if (resources[t].resource_type == windowType)
                    windows += static_cast<int>(resources[t].count);
            XFree(resources);
        }
    }
    XResClientIdsDestroy(count, ids);
    return windows;
}

} // namespace

HostTest::HostTest()
{
    OpenToEveryone(m_stage.Path());
    OpenToEveryone(m_home.Path());
    GiveToHostUser(m_home.Path());
    // DESTDIR goes in front of the prefix, so files land in the stage under "/usr/...", which is
    // the path Staged() builds.
    const int installed = RunHostCommand({SPARKDRIFT_CMAKE, "--install", SPARKDRIFT_BUILD_DIR, "--prefix", "/usr"},
                                         {{"DESTDIR", m_stage.Path()}}, 60s);
    // A constructor cannot use the ASSERT macros, which return from the function, so the failure
    // is only recorded.
    if (installed != 0)
        ADD_FAILURE() << "cmake --install failed with " << installed;
}

bool RunsAsRoot() { return geteuid() == 0; }

Environment HostTest::HostEnvironment(const std::string& display) const
{
    // No accessibility bus: it would outlive the host, started by a bus of its own.
    return {{"DISPLAY", display}, {"HOME", Home()}, {"XDG_CONFIG_HOME", Home() + "/.config"}, {"NO_AT_BRIDGE", "1"}};
}

bool HostTest::WaitForParticles(const std::string& display, ScreenArea area)
{
    Display* connection = XOpenDisplay(display.c_str());
    if (!connection)
        return false;
    const int screen = DefaultScreen(connection);
    // Only the size is filled in; x and y stay as the caller gave them.
    if (area.width == 0) {
        area.width = DisplayWidth(connection, screen);
        area.height = DisplayHeight(connection, screen);
    }
    const bool shown = testsupport::WaitUntil(
        [&] {
            const ScreenImage image = CaptureScreen(connection, area.x, area.y, area.width, area.height);
            const int lit = image.CountLit(0, 0, image.width, image.height);
            // On a 640 x 480 area, from 100 to 153599 lit pixels pass: a black screen has too few,
            // and a bright desktop too many.
            return lit >= 100 && lit < area.width * area.height / 2;
        },
        20s, 100ms);
    XCloseDisplay(connection);
    return shown;
}

int HostTest::WindowsOf(const std::string& display, const std::vector<int>& pids)
{
    Display* connection = XOpenDisplay(display.c_str());
    if (!connection)
        return -1;
    int windows = 0;
    for (int pid : pids)
        windows += WindowsOfProcess(connection, pid);
    XCloseDisplay(connection);
    return windows;
}

bool HostTest::WaitUntilNoHackRuns(std::chrono::milliseconds timeout)
{
    return testsupport::WaitUntil([&] { return ProcessesOf(Hack()).empty(); }, timeout, 100ms);
}

std::vector<std::string> HostTest::WithStagedFolders(const std::vector<std::string>& installedFolders,
                                                     const std::vector<std::string>& arguments)
{
    std::string script;
    // Each mount is joined with "&&", so if one fails the host is not started with the system's
    // own folders.
    for (const std::string& folder : installedFolders)
        script += "mount --bind '" + Staged(folder) + "' '" + folder + "' && ";
    script += "exec \"$@\"";
    // The last "sh" becomes $0 of the script, so "$@" holds exactly the given arguments. The exec
    // then replaces the shell with the host, which keeps its process id.
    std::vector<std::string> wrapped{"unshare", "--mount", "sh", "-c", script, "sh"};
    wrapped.insert(wrapped.end(), arguments.begin(), arguments.end());
    return wrapped;
}

} // namespace hosts
