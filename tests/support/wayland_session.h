// A headless sway for a test (a WaylandCompositorSession, wayland_compositor_session.h): outputs of
// a known size, a pointer and a keyboard, and what a user does on it (keys, pointer, screenshots)
// through the real Wayland tools (wtype, swaymsg, grim).
//
//     testsupport::WaylandSession session;          // sway, two 1024 x 768 outputs side by side
//     auto saver = session.Start({program, "/s"});  // a client of the session
//     session.PressKey("a");
//     ScreenImage first = session.Screenshot(session.Outputs()[0].name);
#pragma once

#include "screen_image.h"
#include "wayland_compositor_session.h"
#include "wayland_json.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

struct WaylandOutput {
    std::string name;
    int x = 0, y = 0, width = 0, height = 0; // in the layout, logical pixels
};

class WaylandSession : public WaylandCompositorSession {
public:
    static constexpr int kOutputWidth = 1024;
    static constexpr int kOutputHeight = 768;

    // Starts sway with `outputs` outputs side by side, left to right, a pointer and a keyboard; returns
    // once all are there. Throws std::runtime_error (with sway's log) when it does not come up.
    explicit WaylandSession(int outputs = 2);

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

private:
    void WriteConfiguration(int outputs) const;
    bool AnswersOnItsSocket();
    void WaitForOutputs(size_t count, std::chrono::milliseconds timeout) const;
    void AddInputDevices();

    std::unique_ptr<ChildProcess> m_inputDevices;
};

} // namespace testsupport
