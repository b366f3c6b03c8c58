// End-to-end cases on a desktop as users have it, which Xvfb cannot give: an Xorg dummy server with a
// real list of modes and two outputs side by side (the primary 1920 x 1080, then 1024 x 768).
#pragma once

#include "dummy_x_server.h"
#include "e2e_fixture.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace e2e {

inline constexpr WindowBox kPrimaryOutput{0, 0, 1920, 1080};
inline constexpr WindowBox kSecondOutput{1920, 0, 1024, 768};

// Starts the server and points DISPLAY at it for the test (the driver and the program) and back after.
class DummyDesktop {
protected:
    explicit DummyDesktop(const std::vector<testsupport::OutputSize>& outputs = {
                              {kPrimaryOutput.width, kPrimaryOutput.height}, {kSecondOutput.width, kSecondOutput.height}})
        : m_server(outputs)
    {
        setenv("DISPLAY", m_server.Display().c_str(), 1);
    }
    ~DummyDesktop() { setenv("DISPLAY", m_previousDisplay.c_str(), 1); }

    std::string m_previousDisplay = getenv("DISPLAY") ? getenv("DISPLAY") : "";
    testsupport::DummyXServer m_server;
};

// DummyDesktop comes first, so the driver and the install see the dummy server.
class DesktopTest : protected DummyDesktop, public SaverTest {
protected:
    DesktopTest() = default;
    explicit DesktopTest(const std::vector<testsupport::OutputSize>& outputs) : DummyDesktop(outputs) {}

    // The screenshot goes beside the test program, for the documentation.
    static void SaveScreenshot(const ScreenImage& image, const std::string& name)
    {
        image.SavePng(std::string(E2E_SCREENSHOT_DIR) + "/" + name);
    }
};

} // namespace e2e
