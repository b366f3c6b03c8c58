// A headless sway for a test: its own runtime folder, home and configuration, outputs of a known
// size, and what a user does on it (keys, pointer, screenshots) through the real Wayland tools
// (wtype, swaymsg, grim). sway refuses to run as root, so when the test runs as root the compositor
// and everything started in the session run as the user "nobody", whose folders the session makes.
//
//     testsupport::WaylandSession session;          // sway, two 1024 x 768 outputs side by side
//     auto saver = session.Start({program, "/s"});  // a client of the session
//     session.PressKey("a");
//     ScreenImage first = session.Screenshot(session.Outputs()[0].name);
#pragma once

#include "child_process.h"
#include "screen_image.h"
#include "temp_folder.h"
#include "wayland_json.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <sys/types.h>

namespace testsupport {

struct WaylandOutput {
    std::string name;
    int x = 0, y = 0, width = 0, height = 0; // in the layout, logical pixels
};

class WaylandSession {
public:
    static constexpr int kOutputWidth = 1024;
    static constexpr int kOutputHeight = 768;

    // Starts sway with `outputs` outputs side by side, left to right, a pointer and a keyboard; returns
    // once all are there. Throws std::runtime_error (with sway's log) when it does not come up.
    explicit WaylandSession(int outputs = 2);
    ~WaylandSession(); // ends the compositor and what was started in the session
    WaylandSession(const WaylandSession&) = delete;
    WaylandSession& operator=(const WaylandSession&) = delete;

    // The session's user (nobody when this process is root) and folders that user owns.
    uid_t Uid() const { return m_uid; }
    const std::string& Home() const { return m_home; }
    const std::string& RuntimeFolder() const { return m_runtime; }
    const std::string& WaylandDisplay() const { return m_waylandDisplay; }
    // Makes `path` the session user's (a folder made by the test for a client).
    void GiveToUser(const std::string& path) const;

    // The environment of a client of the session: its runtime folder, WAYLAND_DISPLAY, SWAYSOCK,
    // HOME and XDG_CONFIG_HOME.
    Environment ClientEnvironment() const;
    // The words that run a command as a client of the session (before the command's own): as the
    // session's user, with DISPLAY and the other X variables taken away.
    std::vector<std::string> Launcher() const;
    // Starts `command` in the session; `environment` adds to ClientEnvironment() or replaces it.
    std::unique_ptr<ChildProcess> Start(const std::vector<std::string>& command,
                                        const Environment& environment = {}) const;
    // Runs `command` in the session to its end (killed after `timeout`).
    ChildResult Run(const std::vector<std::string>& command,
                    std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

    // swaymsg with `arguments`; throws when it fails.
    std::string Message(const std::vector<std::string>& arguments) const;
    std::vector<WaylandOutput> Outputs() const; // active outputs, left to right
    JsonValue Tree() const;                     // swaymsg -t get_tree
    // The pixels of one output as the compositor shows them (grim).
    ScreenImage Screenshot(const std::string& output) const;

    // Keys through the virtual keyboard (wtype): a named key (xkb's name: "a", "F1", "Return").
    void PressKey(const std::string& key) const;
    // The pointer, in layout coordinates (0 moves nothing on that axis: use 1 and more).
    void MovePointer(int x, int y) const;
    void Click(int x, int y) const; // left button, pressed and released at (x, y)

    bool CompositorRunning() const { return m_compositor->Running(); }
    // Kills the compositor at once (SIGKILL), as a crash would; its clients lose their connection.
    void KillCompositor();
    std::string CompositorLog() const;

private:
    void WriteConfiguration(int outputs) const;
    void WaitForSockets(std::chrono::milliseconds timeout);
    void WaitForOutputs(size_t count, std::chrono::milliseconds timeout) const;
    void AddInputDevices();

    uid_t m_uid = 0;
    gid_t m_gid = 0;
    CTempFolder m_folder{"sparkdrift-wayland"};
    std::string m_home, m_config, m_runtime, m_log;
    std::string m_waylandDisplay, m_swaySocket;
    std::unique_ptr<ChildProcess> m_compositor;
    std::unique_ptr<ChildProcess> m_inputDevices;
};

// Checks `condition` every 10 ms until it holds (true) or `timeout` has passed (false).
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout);

// Reads a PNG file (8-bit RGB or RGBA) as 0xRRGGBB pixels; an empty image when it cannot.
ScreenImage ReadPngImage(const std::string& path);

} // namespace testsupport
