// A real EWMH window manager (openbox) on the display in $DISPLAY, for as long as the object lives,
// for behaviours that depend on one. It dies with the test program, however that ends.
#pragma once

#include "child_process.h"

namespace testsupport {

class WindowManager {
public:
    // Starts openbox and waits until it manages new windows; throws std::runtime_error when it does
    // not within ten seconds.
    WindowManager();
    ~WindowManager(); // SIGTERM, then SIGKILL
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

private:
    ChildProcess m_openbox;
};

} // namespace testsupport
