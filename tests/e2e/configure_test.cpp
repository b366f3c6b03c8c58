// The settings window under a real X server, driven with real X input.
#include "e2e_fixture.h"

#include <csignal>
#include <thread>

namespace e2e {
namespace {

// Control centres in the window's client area (the dialog sits at (20, 20)).
constexpr int kCountSliderX = 150, kCountSliderY = 120;
// Both buttons share one row, so a single y serves OK and Cancel. Like the other positions these
// are offsets from the window's corner, which ClickInWindow turns into screen positions.
constexpr int kOkX = 100, kCancelX = 200, kButtonY = 220;
constexpr int kResolutionListX = 200, kResolutionListY = 60;

// Opens the settings window and sends input to it for the fixtures below; the X connection and the
// installation come from SaverTest.
class ConfigureTest : public SaverTest {
protected:
    // Hands the process back through `saver`, so that it belongs to the test and outlives this
    // call. Waiting for lit pixels as well as for the window keeps input from being sent before
    // anything is drawn. The check is an EXPECT because gtest's ASSERT macros cannot be used in a
    // function that returns a value.
    XWindow OpenSettingsWindow(std::unique_ptr<SaverProcess>& saver, const std::vector<std::string>& arguments)
    {
        saver = Start(arguments);
        const XWindow window = WaitForSaverWindow();
        EXPECT_TRUE(WaitForLitPixels(m_x.Box(window)));
        return window;
    }
    // Looks the window's place up at each click, so the test need not know where it was put: with
    // the window at (100, 50), OK at (100, 220) is clicked at (200, 270) on the screen.
    void ClickInWindow(XWindow window, int x, int y)
    {
        const WindowBox box = m_x.Box(window);
        m_x.Click(1, box.x + x, box.y + y);
    }
    void CloseWithCloseBox(XWindow window) { m_x.SendDeleteWindow(window); }
};

class ConfigureSwitchTest : public ConfigureTest, public testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(ConfigureSwitchTest, OpensTheSettingsWindowAndOkWritesTheFourKeys)
{
    std::unique_ptr<SaverProcess> saver;
    const XWindow window = OpenSettingsWindow(saver, GetParam());
    const WindowBox box = m_x.Box(window);
    EXPECT_EQ(box.width, 800);
    EXPECT_EQ(box.height, 600);
    ClickInWindow(window, kOkX, kButtonY);
    EXPECT_EQ(ExitCodeWithin(*saver), 0);
    const std::string written = m_install.ReadSettings().value_or("");
    const std::vector<std::string> lines = {"[Screen]", "Width=1024", "Height=768", "[Particle]",
                                            "Count=100",  "[Space]",    "Size=1000"};
    // Each search starts where the last line was found, so the lines must appear in this order.
    // The added newline ends the value: "Count=100" does not match a stored "Count=1000".
    size_t at = 0;
    for (const std::string& line : lines) {
        at = written.find(line + "\n", at);
        ASSERT_NE(at, std::string::npos) << line << " missing or out of order in\n" << written;
    }
    EXPECT_TRUE(NoWindowLeft());
}

INSTANTIATE_TEST_SUITE_P(Switches, ConfigureSwitchTest,
                         testing::Values(std::vector<std::string>{}, std::vector<std::string>{"/a"},
                                         std::vector<std::string>{"-s"}, std::vector<std::string>{"/c"},
                                         std::vector<std::string>{"/c:4321"}),
                         [](const testing::TestParamInfo<std::vector<std::string>>& info) {
                             return testsupport::CaseName(info.param);
                         });

// Keys go to the window with the focus, not to the one under the pointer.
TEST_F(ConfigureTest, WithoutAWindowManagerTheWindowTakesTheKeyboardWhenShown)
{
    // The last pixel of the screen, as coordinates count from 0.
    m_x.MovePointer(m_x.ScreenWidth() - 1, m_x.ScreenHeight() - 1);
    std::unique_ptr<SaverProcess> saver;
    const XWindow window = OpenSettingsWindow(saver, {});
    const WindowBox box = m_x.Box(window);
    // Being to the right of the window is enough, whatever the pointer's height: the sum is the
    // first column past the window's right edge.
    ASSERT_LT(box.x + box.width, m_x.ScreenWidth() - 1) << "the pointer must be off the window";
    // No click comes before this key, since a click could itself give the window the focus.
    m_x.PressKey(XK_Escape);
    EXPECT_EQ(ExitCodeWithin(*saver, 3s), 0);
}

TEST_F(ConfigureTest, EscapeClosesAnOpenListFirst)
{
    std::unique_ptr<SaverProcess> saver;
    const XWindow window = OpenSettingsWindow(saver, {});
    ClickInWindow(window, kResolutionListX, kResolutionListY);
    m_x.PressKey(XK_Escape);
    // An empty result means the process was still running after the whole 700 ms; a passing test
    // spends all of that time here.
    EXPECT_FALSE(saver->WaitForExit(700ms).has_value()) << "Escape ended the settings window with the list open";
    m_x.PressKey(XK_Escape);
    EXPECT_EQ(ExitCodeWithin(*saver, 3s), 0);
}

TEST_F(ConfigureTest, OkStoresTheChangedCount)
{
    std::unique_ptr<SaverProcess> saver;
    const XWindow window = OpenSettingsWindow(saver, {});
    // The click is there to give the slider the keyboard; End then moves it to its upper end, so
    // the value under the click does not matter.
    ClickInWindow(window, kCountSliderX, kCountSliderY);
    m_x.PressKey(XK_End);
    ClickInWindow(window, kOkX, kButtonY);
    EXPECT_EQ(ExitCodeWithin(*saver), 0);
    // Stops the test if there is no file, because the next line dereferences the optional.
    ASSERT_TRUE(m_install.ReadSettings().has_value());
    EXPECT_NE(m_install.ReadSettings()->find("Count=1000\n"), std::string::npos);
}

enum class Ending { Cancel, CloseBox, Escape };

std::string EndingName(Ending ending)
{
    // Indexed by the enumerator's value, so the names must stay in the order of Ending.
    constexpr const char* kNames[] = {"Cancel", "CloseBox", "Escape"};
    return kNames[static_cast<int>(ending)];
}

// Runs one test for each way of leaving the window without OK.
class ConfigureEndingTest : public ConfigureTest, public testing::WithParamInterface<Ending> {
protected:
    void End(XWindow window)
    {
        switch (GetParam()) {
        case Ending::Cancel:
            ClickInWindow(window, kCancelX, kButtonY);
            break;
        case Ending::CloseBox:
            CloseWithCloseBox(window);
            break;
        case Ending::Escape:
            m_x.PressKey(XK_Escape);
            break;
        }
    }
};

TEST_P(ConfigureEndingTest, LeavesTheFileUnchanged)
{
    // The comment, the lower-case key and the spaces around the sign differ from what OK writes,
    // so even a rewrite that kept the value 42 would show.
    const std::string stored = "; mine\n[Particle]\ncount = 42\n";
    m_install.WriteSettings(stored);
    std::unique_ptr<SaverProcess> saver;
    const XWindow window = OpenSettingsWindow(saver, {});
    // Changes the count first, so that there is something an unwanted save would store.
    ClickInWindow(window, kCountSliderX, kCountSliderY);
    m_x.PressKey(XK_End);
    End(window);
    EXPECT_EQ(ExitCodeWithin(*saver), 0);
    // An optional without a value is unequal to any string, so a deleted file fails here too.
    EXPECT_EQ(m_install.ReadSettings(), stored);
    EXPECT_TRUE(NoWindowLeft());
}

INSTANTIATE_TEST_SUITE_P(Endings, ConfigureEndingTest,
                         testing::Values(Ending::Cancel, Ending::CloseBox, Ending::Escape),
                         [](const testing::TestParamInfo<Ending>& info) { return EndingName(info.param); });

enum class ParentEnding { Ok, Cancel, CloseBox, Killed };

std::string EndingName(ParentEnding ending)
{
    // Must keep the order of ParentEnding, whose values index it.
    constexpr const char* kNames[] = {"Ok", "Cancel", "CloseBox", "Killed"};
    return kNames[static_cast<int>(ending)];
}

// With a window manager, the foreground window at start becomes the settings window's parent.
class ConfigureParentTest : public ConfigureTest {
protected:
    XWindow MakeForegroundParent()
    {
        // Larger than the 800 x 600 settings window, so that a part of it can stay uncovered for
        // ParentTakesClicks.
        const XWindow parent = m_x.CreatePlainWindow(0, 0, 1000, 740, "Display settings");
        m_x.Activate(parent);
        // Activation is a request that the window manager carries out in its own time; it has to
        // be done before the program starts and looks for the foreground window.
        std::this_thread::sleep_for(300ms);
        return parent;
    }
    // A click near the parent's bottom edge, away from the settings window.
    bool ParentTakesClicks(XWindow parent)
    {
        // Discards presses from earlier clicks, so that only the one below can count.
        m_x.TakeButtonPresses(parent);
        const WindowBox box = m_x.Box(parent);
        m_x.Click(1, box.x + box.width - 20, box.y + box.height - 10);
        // Returns as soon as the press arrives; false takes the full second, which is the expected
        // answer while the parent is disabled.
        return m_x.WaitUntil([&] { return m_x.TakeButtonPresses(parent) > 0; }, 1s);
    }

    // As a member it is running before the test body starts and outlives the body's local saver
    // process.
    WindowManager m_windowManager;
};

class ConfigureWithParentTest : public ConfigureParentTest, public testing::WithParamInterface<ParentEnding> {};

// Activated by the window manager (as a click on its task bar entry does), the disabled parent still
// never keeps the keyboard: the settings window takes it back.
TEST_F(ConfigureParentTest, TheDisabledParentCannotTakeTheKeyboard)
{
    const XWindow parent = MakeForegroundParent();
    std::unique_ptr<SaverProcess> saver;
    OpenSettingsWindow(saver, {"/c"});
    m_x.Activate(parent);
    std::this_thread::sleep_for(300ms);
    // Sent without a click, so the focus alone decides which window gets it.
    m_x.PressKey(XK_Escape);
    EXPECT_EQ(ExitCodeWithin(*saver, 3s), 0) << "the key went to the disabled parent";
}

TEST_P(ConfigureWithParentTest, DisablesTheParentWhileItRunsAndStaysAboveIt)
{
    const XWindow parent = MakeForegroundParent();
    // Shows that clicks do reach the parent beforehand; otherwise the EXPECT_FALSE below could
    // pass for the wrong reason.
    ASSERT_TRUE(ParentTakesClicks(parent));
    std::unique_ptr<SaverProcess> saver;
    const XWindow window = OpenSettingsWindow(saver, {"/c"});
    EXPECT_FALSE(ParentTakesClicks(parent));
    // The state may be set some time after the window is first drawn, hence the polling.
    EXPECT_TRUE(m_x.WaitUntil([&] { return m_x.HasNetWmState(window, "_NET_WM_STATE_ABOVE"); }, 3s));
    switch (GetParam()) {
    case ParentEnding::Ok:
        ClickInWindow(window, kOkX, kButtonY);
        EXPECT_EQ(ExitCodeWithin(*saver), 0);
        break;
    case ParentEnding::Cancel:
        ClickInWindow(window, kCancelX, kButtonY);
        EXPECT_EQ(ExitCodeWithin(*saver), 0);
        break;
    case ParentEnding::CloseBox:
        CloseWithCloseBox(window);
        EXPECT_EQ(ExitCodeWithin(*saver), 0);
        break;
    case ParentEnding::Killed: // a run that never reaches its own end
        // SIGKILL cannot be caught, so no clean-up code of the program runs, yet the parent must
        // take clicks again afterwards.
        saver->Signal(SIGKILL);
        // Waits for the process to be gone before the parent is tried; a killed run has no exit
        // code of its own to check.
        saver->WaitForExit(10s);
        break;
    }
    EXPECT_TRUE(ParentTakesClicks(parent));
}

INSTANTIATE_TEST_SUITE_P(Endings, ConfigureWithParentTest,
                         testing::Values(ParentEnding::Ok, ParentEnding::Cancel, ParentEnding::CloseBox,
                                         ParentEnding::Killed),
                         [](const testing::TestParamInfo<ParentEnding>& info) { return EndingName(info.param); });

// The window manager may still name the first run's window as active when the server hands its id to
// the second run's window.
TEST_F(ConfigureTest, ASecondRunUnderAWindowManagerTakesClicks)
{
    // One window manager serves both runs, so what it remembers of the first is still there in the
    // second.
    WindowManager windowManager;
    for (int run = 0; run < 2; ++run) {
        std::unique_ptr<SaverProcess> saver;
        const XWindow window = OpenSettingsWindow(saver, {"/c"});
        ClickInWindow(window, kOkX, kButtonY);
        ASSERT_EQ(ExitCodeWithin(*saver, 5s), 0) << "run " << run;
        // The first window must be gone before the next round, or the search for a new window
        // could find the old one.
        ASSERT_TRUE(NoWindowLeft());
    }
}

class ConfigureWithoutParentTest : public ConfigureTest,
                                   public testing::WithParamInterface<std::vector<std::string>> {};

// Also /c with nothing in the foreground: the window manager's own focus window is no parent.
TEST_P(ConfigureWithoutParentTest, TheWindowIsNotTopmost)
{
    WindowManager windowManager;
    std::unique_ptr<SaverProcess> saver;
    const XWindow window = OpenSettingsWindow(saver, GetParam());
    // A missing state cannot be waited for, so this leaves time for an unwanted one to appear
    // before the check.
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(m_x.HasNetWmState(window, "_NET_WM_STATE_ABOVE"));
    ClickInWindow(window, kCancelX, kButtonY);
    EXPECT_EQ(ExitCodeWithin(*saver), 0);
}

INSTANTIATE_TEST_SUITE_P(Switches, ConfigureWithoutParentTest,
                         testing::Values(std::vector<std::string>{}, std::vector<std::string>{"/c"}),
                         [](const testing::TestParamInfo<std::vector<std::string>>& info) {
                             // gtest allows no slash in a case name, so "/c" is named by its
                             // letter, and the empty argument list needs a name of its own.
                             return info.param.empty() ? std::string("NoSwitch") : std::string("C");
                         });

} // namespace
} // namespace e2e
