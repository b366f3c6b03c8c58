// A private X server for one test process: Xvfb on a display number it picks itself.
#pragma once

#include <string>

namespace testsupport {

class XvfbServer {
public:
    // Starts Xvfb with one screen of the given size and depth 24; throws std::runtime_error on failure.
    explicit XvfbServer(int width = 1024, int height = 768);
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    const std::string& Display() const { return m_display; } // ":N"

private:
    int m_pid = -1;
    std::string m_display;
};

// The server of the running test program (started by the xvfb main before the first test).
XvfbServer& ProcessXServer();

} // namespace testsupport
