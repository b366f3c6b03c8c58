// The settings window started as the display settings start it: over the foreground window, which it
// disables while it runs and enables again after, its OK writing the file beside the program.
#include "scr_process.h"
#include "test_input.h"
#include "test_windows.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace scrtest {
namespace {

constexpr char kMainTitle[] = "Sparkdrift";
// The dialog's buttons in the settings window's client area (the dialog sits at (20, 20)).
constexpr POINT kOkButton{100, 220};
constexpr POINT kCancelButton{200, 220};

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

class ConfigureScrTest : public testing::Test {
protected:
    void StartSettingsWindow()
    {
        ASSERT_EQ(GetForegroundWindow(), m_parent.Window());
        m_settings.emplace(m_install, "/c");
        ASSERT_TRUE(m_settings->Started());
        ASSERT_TRUE(PumpUntil([&] { return (m_window = FindVisibleWindow(kMainTitle)) != nullptr; }, 20s));
        PumpFor(1s); // the dialog is built once the device exists
    }
    void Click(POINT client) { ClickAt(ClientPointOnScreen(m_window, client.x, client.y)); }

    CScrInstall m_install;
    CParentWindow m_parent{"Sparkdrift test display settings", RECT{10, 10, 60, 60}};
    std::optional<CScrProcess> m_settings;
    HWND m_window = nullptr;
};

TEST_F(ConfigureScrTest, ForegroundWindowIsDisabledUnderTheTopmostWindowAndOkSavesTheFourKeys)
{
    StartSettingsWindow();
    EXPECT_TRUE(PumpUntil([&] { return !IsWindowEnabled(m_parent.Window()); }, 5s)) << "the parent stays enabled";
    EXPECT_NE(GetWindowLongA(m_window, GWL_EXSTYLE) & WS_EX_TOPMOST, 0) << "the settings window is not topmost";
    RECT client{};
    GetClientRect(m_window, &client);
    EXPECT_EQ(client.right, 800);
    EXPECT_EQ(client.bottom, 600);
    Click(kOkButton);
    EXPECT_EQ(m_settings->WaitForExit(10s), 0u);
    EXPECT_TRUE(PumpUntil([&] { return IsWindowEnabled(m_parent.Window()) != FALSE; }, 5s));
    const auto settings = m_install.ReadSettings();
    ASSERT_TRUE(settings.has_value()) << "OK wrote no file beside the program";
    EXPECT_EQ(Lines(*settings), (std::vector<std::string>{"[Screen]", "Width=1024", "Height=768", "[Particle]",
                                                         "Count=100", "[Space]", "Size=1000"}));
}

TEST_F(ConfigureScrTest, CancelWritesNothingAndEnablesTheParent)
{
    StartSettingsWindow();
    Click(kCancelButton);
    EXPECT_EQ(m_settings->WaitForExit(10s), 0u);
    EXPECT_TRUE(PumpUntil([&] { return IsWindowEnabled(m_parent.Window()) != FALSE; }, 5s));
    EXPECT_FALSE(m_install.ReadSettings().has_value());
}

} // namespace
} // namespace scrtest
