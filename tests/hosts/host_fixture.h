// What every case with a real screen-saver host needs: the program as its install rules lay it out
// (cmake --install into a staging folder), a scratch home for the host's user, and the pixels of
// the X screens the host draws on.
#pragma once

#include "host_process.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace hosts {

using namespace std::chrono_literals;

inline constexpr char kInstalledHack[] = "/usr/libexec/xscreensaver/sparkdrift";
inline constexpr char kInstalledXmlFolder[] = "/usr/share/xscreensaver/config";
inline constexpr char kInstalledDesktopFolder[] = "/usr/share/applications/screensavers";

struct ScreenArea {
    int x = 0;
    int y = 0;
    int width = 0; // 0: the whole screen
    int height = 0;
};

// Mount namespaces and the dummy X server need root; the cases that use them are skipped without.
bool RunsAsRoot();

class HostTest : public testing::Test {
protected:
    HostTest();

    // The staged copy of a path the install rules put under /usr.
    std::string Staged(const std::string& installedPath) const { return m_stage.Path() + installedPath; }
    std::string Hack() const { return Staged(kInstalledHack); }
    const std::string& Home() const { return m_home.Path(); }
    std::string LogPath(const std::string& name) const { return m_home.File(name + ".log"); }
    // HOME and DISPLAY for a host on `display` (":N" or ":N.S").
    Environment HostEnvironment(const std::string& display) const;

    // Waits until the area of the screen shows particles: mostly black, with glowing spots.
    bool WaitForParticles(const std::string& display, ScreenArea area = {});
    // How many windows the processes `pids` have made on the display (-1 when it cannot be asked).
    int WindowsOf(const std::string& display, const std::vector<int>& pids);
    // Waits until no copy of the staged program runs.
    bool WaitUntilNoHackRuns(std::chrono::milliseconds timeout = 10s);

    // `arguments` with the staged folders bind-mounted over the system's, in a mount namespace of
    // their own (for hosts that look only in fixed folders). Needs root.
    std::vector<std::string> WithStagedFolders(const std::vector<std::string>& installedFolders,
                                               const std::vector<std::string>& arguments);

private:
    CTempFolder m_stage{"sparkdrift-stage"};
    CTempFolder m_home{"sparkdrift-home"};
};

} // namespace hosts
