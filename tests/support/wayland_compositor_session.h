// A Wayland compositor started for a test, in folders of its own: its runtime folder, home and
// configuration. Compositors refuse to run as root (sway does), so when the test runs as root the
// compositor and everything started in the session run as the user "nobody", who owns the folders.
// The compositors themselves: WaylandSession (sway, wayland_session.h), WestonSession (weston,
// wayland_weston_session.h).
#pragma once

#include "child_process.h"
#include "temp_folder.h"
#include "wait_until.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <sys/types.h>

namespace testsupport {

class WaylandCompositorSession {
public:
    virtual ~WaylandCompositorSession(); // ends the compositor
    WaylandCompositorSession(const WaylandCompositorSession&) = delete;
    WaylandCompositorSession& operator=(const WaylandCompositorSession&) = delete;

    // The session's user (nobody when this process is root) and folders that user owns.
    uid_t Uid() const { return m_uid; }
    const std::string& Home() const { return m_home; }
    const std::string& RuntimeFolder() const { return m_runtime; }
    const std::string& WaylandDisplay() const { return m_waylandDisplay; }
    // Makes `path` the session user's (a folder made by the test for a client).
    void GiveToUser(const std::string& path) const;

    // The environment of a client of the session: its runtime folder, WAYLAND_DISPLAY, HOME and
    // XDG_CONFIG_HOME, and what the compositor adds (sway: SWAYSOCK); `extra` adds to it or
    // replaces some.
    Environment ClientEnvironment(const Environment& extra = {}) const;
    // The words that run a command as a client of the session (before the command's own): as the
    // session's user, with DISPLAY and the other X variables taken away.
    std::vector<std::string> Launcher() const;
    // Starts `command` in the session, in a process group of its own; `environment` adds to
    // ClientEnvironment() or replaces it.
    std::unique_ptr<ChildProcess> Start(const std::vector<std::string>& command,
                                        const Environment& environment = {}) const;
    // Runs `command` in the session to its end (killed after `timeout`).
    ChildResult Run(const std::vector<std::string>& command,
                    std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

    // Kills the compositor at once (SIGKILL), as a crash would; its clients lose their connection.
    void KillCompositor();
    std::string CompositorLog() const;

protected:
    explicit WaylandCompositorSession(const std::string& folderPrefix);
    const std::string& ConfigFolder() const { return m_config; }
    // Starts the compositor, `command` run as the session's user with `environment` added, and
    // returns once its Wayland socket is in the runtime folder and `ready` holds. Throws
    // std::runtime_error (with the compositor's log) when it does not come up within `timeout`.
    void StartCompositor(const std::vector<std::string>& command, const Environment& environment,
                         const std::function<bool()>& ready, std::chrono::milliseconds timeout);
    void AddClientEnvironment(const std::string& name, const std::string& value) { m_clientExtras[name] = value; }

private:
    // LeakSanitizer's suppressions file, named in LSAN_OPTIONS, may lie where the session's user
    // cannot read it (a build tree under root's home): a copy in the session's home is named instead.
    void ShareLeakSuppressions();

    uid_t m_uid = 0;
    gid_t m_gid = 0;
    CTempFolder m_folder;
    std::string m_home, m_config, m_runtime, m_log;
    std::string m_waylandDisplay;
    Environment m_clientExtras;
    std::unique_ptr<ChildProcess> m_compositor;
};


} // namespace testsupport
