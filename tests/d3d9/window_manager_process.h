// A real EWMH window manager (openbox) on the test server, for as long as the object lives.
#pragma once

namespace d3d9test {

class WindowManagerProcess {
public:
    // Starts openbox on $DISPLAY and waits until it announces itself (_NET_SUPPORTING_WM_CHECK).
    WindowManagerProcess();
    ~WindowManagerProcess();
    WindowManagerProcess(const WindowManagerProcess&) = delete;
    WindowManagerProcess& operator=(const WindowManagerProcess&) = delete;

    bool IsRunning() const { return m_running; }

private:
    int m_pid = -1;
    bool m_running = false;
};

} // namespace d3d9test
