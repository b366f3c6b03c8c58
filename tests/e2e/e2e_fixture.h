// What every end-to-end case needs: a private copy of the program and a driver for the test's display.
#pragma once

#include "case_name.h"
#include "saver_process.h"
#include "x_driver.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

using namespace std::chrono_literals;

inline constexpr char kPreviewTitle[] = "QluxPreviewWindow";

class SaverTest : public testing::Test {
protected:
    std::unique_ptr<SaverProcess> Start(const std::vector<std::string>& arguments,
                                        const std::map<std::string, std::string>& environment = {},
                                        const std::vector<std::string>& launcher = {})
    {
        return std::make_unique<SaverProcess>(m_install, arguments, environment, launcher);
    }
    // Waits for the main window and for the animation to have drawn something in it.
    XWindow WaitForSaverWindow(const char* title = kMainTitle)
    {
        const std::optional<XWindow> window = m_x.WaitForWindow(title, 20s);
        if (!window)
            ADD_FAILURE() << "no window titled " << title;
        return window.value_or(0);
    }
    bool WaitForLitPixels(const WindowBox& box, int atLeast = 20)
    {
        return m_x.WaitUntil([&] { return m_x.Capture(box).CountLit(0, 0, box.width, box.height) >= atLeast; },
                             15s);
    }
    // Presses Return, which closes the program's message box, until the program has ended; its exit
    // code, or nullopt when it still runs after `timeout`.
    std::optional<int> CloseMessageBoxUntilExit(SaverProcess& process, std::chrono::milliseconds timeout = 15s)
    {
        std::optional<int> exitCode;
        m_x.WaitUntil(
            [&] {
                m_x.PressKey(XK_Return);
                return (exitCode = process.WaitForExit(200ms)).has_value();
            },
            timeout);
        return exitCode;
    }
    bool NoWindowLeft()
    {
        return m_x.WaitUntil(
            [&] { return m_x.ViewableWindowsNamed(kMainTitle).empty() && m_x.ViewableWindowsNamed(kPreviewTitle).empty(); },
            5s);
    }

    SaverInstall m_install;
    XDriver m_x;
};

} // namespace e2e
