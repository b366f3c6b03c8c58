// The settings window started as the display settings start it: over the foreground window, which it
// disables while it runs and enables again after, its OK writing the file beside the program.
#include "scr_process.h"
#include "screen_pixels.h"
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
constexpr RECT kButtonRow{60, 210, 320, 230};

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
    void StartSettingsWindow(const char* arguments = "/c")
    {
        ASSERT_EQ(GetForegroundWindow(), m_parent.Window());
        m_settings.emplace(m_install, arguments);
        ASSERT_TRUE(m_settings->Started());
        ASSERT_TRUE(PumpUntil([&] { return (m_window = FindVisibleWindow(kMainTitle)) != nullptr; }, kStartTimeout));
        // The dialog is built once the device exists: its button row shows, in the faces' blue. Lit
        // pixels alone are no sign: the white parent below shows there until the window is on screen,
        // and a click sent before then is lost (Wine drops it as the window under it changes).
        ASSERT_TRUE(PumpUntil([&] { return CScreenPixels::Capture(ButtonRowOnScreen()).CountTinted(2, 20) > 2500; },
                              kChangeTimeout));
    }
    RECT ButtonRowOnScreen() const
    {
        const POINT topLeft = ClientPointOnScreen(m_window, kButtonRow.left, kButtonRow.top);
        return RECT{topLeft.x, topLeft.y, topLeft.x + kButtonRow.right - kButtonRow.left,
                    topLeft.y + kButtonRow.bottom - kButtonRow.top};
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
    EXPECT_TRUE(PumpUntil([&] { return !IsWindowEnabled(m_parent.Window()); }, kChangeTimeout))
        << "the parent stays enabled";
    // Wine takes the window manager's word for the state, which may lag behind the request.
    EXPECT_TRUE(PumpUntil([&] { return (GetWindowLongA(m_window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; },
                          kChangeTimeout))
        << "the settings window is not topmost";
    RECT client{};
    GetClientRect(m_window, &client);
    EXPECT_EQ(client.right, 800);
    EXPECT_EQ(client.bottom, 600);
    Click(kOkButton);
    EXPECT_EQ(m_settings->WaitForExit(kEndTimeout), 0u);
    EXPECT_TRUE(PumpUntil([&] { return IsWindowEnabled(m_parent.Window()) != FALSE; }, kChangeTimeout));
    const auto settings = m_install.ReadSettings();
    ASSERT_TRUE(settings.has_value()) << "OK wrote no file beside the program";
    EXPECT_EQ(Lines(*settings), (std::vector<std::string>{"[Screen]", "Width=1024", "Height=768", "[Particle]",
                                                         "Count=100", "[Space]", "Size=1000"}));
}

TEST_F(ConfigureScrTest, CancelWritesNothingAndEnablesTheParent)
{
    StartSettingsWindow();
    Click(kCancelButton);
    EXPECT_EQ(m_settings->WaitForExit(kEndTimeout), 0u);
    EXPECT_TRUE(PumpUntil([&] { return IsWindowEnabled(m_parent.Window()) != FALSE; }, kChangeTimeout));
    EXPECT_FALSE(m_install.ReadSettings().has_value());
}

// Windows reads only its switches: the options the Linux build answers at a terminal are any other
// text here, which opens the settings window without a parent.
TEST_F(ConfigureScrTest, HelpOpensTheSettingsWindowWithoutParent)
{
    StartSettingsWindow("--help");
    RECT client{};
    GetClientRect(m_window, &client);
    EXPECT_EQ(client.right, 800);
    EXPECT_EQ(client.bottom, 600);
    EXPECT_TRUE(IsWindowEnabled(m_parent.Window())) << "the foreground window was taken for a parent";
    Click(kCancelButton);
    EXPECT_EQ(m_settings->WaitForExit(kEndTimeout), 0u);
    EXPECT_FALSE(m_install.ReadSettings().has_value());
}

// A visible top-level window of the given title other than `besides`.
HWND OtherVisibleWindow(const char* title, HWND besides)
{
    for (HWND window = FindWindowExA(nullptr, nullptr, nullptr, title); window;
         window = FindWindowExA(nullptr, window, nullptr, title))
        if (window != besides && IsWindowVisible(window))
            return window;
    return nullptr;
}

// The texts of a window's static controls, one after the other.
std::string StaticTexts(HWND window)
{
    std::string texts;
    for (HWND child = FindWindowExA(window, nullptr, "Static", nullptr); child;
         child = FindWindowExA(window, child, "Static", nullptr)) {
        char text[2048];
        GetWindowTextA(child, text, sizeof text);
        texts += text;
    }
    return texts;
}

// A folder where the settings file should be: OK cannot save, and says so in a message box with the
// file's path and the reason; closing the box ends the settings window as OK always does.
TEST_F(ConfigureScrTest, AnOkThatCannotSaveSaysInAMessageBoxWhereAndWhy)
{
    ASSERT_TRUE(CreateDirectoryA(m_install.SettingsPath().c_str(), nullptr));
    StartSettingsWindow();
    Click(kOkButton);
    HWND box = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (box = OtherVisibleWindow(kMainTitle, m_window)) != nullptr; }, kChangeTimeout))
        << "no message box";
    const std::string text = StaticTexts(box);
    const std::string fileName = "\\sparkdrift.ini: ";
    EXPECT_EQ(text.find("The settings could not be saved to "), 0u) << text;
    EXPECT_NE(text.find(fileName), std::string::npos) << text;
    EXPECT_FALSE(m_settings->WaitForExit(std::chrono::milliseconds(300)).has_value()) << "ended under the box";
    SetForegroundWindow(box);
    PressKey(VK_RETURN);
    EXPECT_EQ(m_settings->WaitForExit(kEndTimeout), 0u);
    EXPECT_EQ(GetFileAttributesA(m_install.SettingsPath().c_str()), FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace
} // namespace scrtest
