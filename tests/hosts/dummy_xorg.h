// A private X server with two monitors side by side: Xorg with its dummy video driver (Xvfb has a
// single output and no way to split it into monitors). Needs root.
#pragma once

#include "temp_folder.h"

#include <string>

namespace hosts {

class DummyXorg {
public:
    static constexpr int kMonitorWidth = 640;
    static constexpr int kMonitorHeight = 480;

    DummyXorg(); // throws std::runtime_error when the server does not come up
    ~DummyXorg();
    DummyXorg(const DummyXorg&) = delete;
    DummyXorg& operator=(const DummyXorg&) = delete;

    const std::string& Display() const { return m_display; }

private:
    void TurnOnSecondMonitor();

    CTempFolder m_folder{"sparkdrift-xorg"};
    int m_pid = -1;
    std::string m_display;
};

} // namespace hosts
