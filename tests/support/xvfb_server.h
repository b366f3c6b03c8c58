// A private X server for one test process: Xvfb on a display number it picks itself.
#pragma once

#include "x_server_process.h"

#include <string>

namespace testsupport {

class XvfbServer {
public:
    // Starts Xvfb with `screens` X screens of the given size and depth 24; throws std::runtime_error
    // on failure.
    explicit XvfbServer(int width = 1024, int height = 768, int screens = 1);

    const std::string& Display() const { return m_process.Display(); } // ":N"

private:
    XServerProcess m_process;
};

// The server of the running test program (started by the xvfb main before the first test).
XvfbServer& ProcessXServer();

} // namespace testsupport
