// OK in the settings window saving the real settings file: two copies at once on two displays, and a
// save that cannot be made.
#include "e2e_fixture.h"
#include "xvfb_server.h"

#include <X11/keysym.h>

#include <algorithm>
#include <filesystem>
#include <thread>
#include <vector>

namespace e2e {
namespace {

// OK's centre in the settings window's client area (the dialog sits at (20, 20)).
constexpr int kOkX = 100, kOkY = 220;

constexpr char kStored[] = "; my settings\n[Other]\nkept=yes\n";

// What a save of the built-in settings on a screen of this size makes of kStored.
std::string SavedOnScreen(int width, int height)
{
    return std::string(kStored) + "[Screen]\nWidth=" + std::to_string(width) + "\nHeight=" + std::to_string(height) +
           "\n[Particle]\nCount=100\n[Space]\nSize=1000\n";
}

// The settings window on the display `x` drives, once it shows the animation. The waits are long:
// several copies start at once, in the sanitizer build too.
std::optional<WindowBox> OpenSettingsWindow(XDriver& x)
{
    const std::optional<XWindow> window = x.WaitForWindow(kMainTitle, 60s);
    if (!window)
        return std::nullopt;
    const WindowBox box = x.Box(*window);
    if (!x.WaitUntil([&] { return x.Capture(box).CountLit(0, 0, box.width, box.height) >= 20; }, 30s))
        return std::nullopt;
    return box;
}

class SavingTest : public SaverTest {};

struct SaveCounts {
    int first = 0;
    int second = 0;
    int neither = 0;
    std::string example; // one result that was neither version
};

// Rounds of two copies of one install, on two displays of their own; the second display has another
// screen size, so each copy saves a version of its own (the built-in settings take the primary
// screen's size). Both OK clicks go out back to back.
SaveCounts SaveAtOnce(const SaverInstall& install, int rounds)
{
    testsupport::XvfbServer firstServer(1024, 768), secondServer(1280, 1024);
    XDriver first(firstServer.Display()), second(secondServer.Display());
    const std::string firstVersion = SavedOnScreen(1024, 768), secondVersion = SavedOnScreen(1280, 1024);
    SaveCounts counts;
    for (int round = 0; round < rounds; ++round) {
        install.WriteSettings(kStored);
        SaverProcess a(install, {"/c"}, {{"DISPLAY", firstServer.Display()}});
        SaverProcess b(install, {"/c"}, {{"DISPLAY", secondServer.Display()}});
        const std::optional<WindowBox> boxA = OpenSettingsWindow(first), boxB = OpenSettingsWindow(second);
        if (!boxA || !boxB) {
            ADD_FAILURE() << "round " << round << ": no settings window on the " << (boxA ? "second" : "first")
                          << " display; exit codes " << a.WaitForExit(0ms).value_or(-1) << " and "
                          << b.WaitForExit(0ms).value_or(-1) << " (-1: running): " << a.Errors()
                          << b.Errors();
            return counts;
        }
        first.MovePointer(boxA->x + kOkX, boxA->y + kOkY);
        second.MovePointer(boxB->x + kOkX, boxB->y + kOkY);
        first.Click(1, boxA->x + kOkX, boxA->y + kOkY);
        second.Click(1, boxB->x + kOkX, boxB->y + kOkY);
        EXPECT_EQ(a.WaitForExit(10s), 0) << a.Errors();
        EXPECT_EQ(b.WaitForExit(10s), 0) << b.Errors();
        const std::string saved = install.ReadSettings().value_or("");
        if (saved == firstVersion) {
            ++counts.first;
        } else if (saved == secondVersion) {
            ++counts.second;
        } else {
            ++counts.neither;
            counts.example = saved;
        }
    }
    return counts;
}

// 200 rounds, in a few lanes side by side to keep the time down (one lane per four processors, as
// each runs two copies and two X servers).
TEST_F(SavingTest, TwoCopiesOnTwoDisplaysClickingOkAtOnceLeaveOneWholeVersion)
{
    constexpr int kRounds = 200;
    const int laneCount = std::clamp(static_cast<int>(std::thread::hardware_concurrency()) / 4, 1, 4);
    std::vector<SaveCounts> lanes(static_cast<size_t>(laneCount));
    // Every copy of the program is made before any lane starts a process: a child started while
    // another thread writes an executable would hold it open for writing, and its start would fail.
    std::vector<SaverInstall> installs(static_cast<size_t>(laneCount));
    std::vector<std::thread> threads;
    for (size_t lane = 0; lane < lanes.size(); ++lane) {
        const int rounds = kRounds / laneCount + (static_cast<int>(lane) < kRounds % laneCount ? 1 : 0);
        threads.emplace_back([&counts = lanes[lane], &install = installs[lane], rounds] {
            counts = SaveAtOnce(install, rounds);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    SaveCounts total;
    for (const SaveCounts& lane : lanes) {
        total.first += lane.first;
        total.second += lane.second;
        total.neither += lane.neither;
        if (!lane.example.empty())
            total.example = lane.example;
    }
    EXPECT_EQ(total.neither, 0) << "for example:\n" << total.example;
    EXPECT_EQ(total.first + total.second + total.neither, kRounds);
    std::printf("[ OK at once on two displays: %d times the first copy's version, %d the second's, %d neither ]\n",
                total.first, total.second, total.neither);
}

// A folder where the settings file should be: no one (root included) can write the file. OK tells
// the user in a message box, then ends the settings window as always.
TEST_F(SavingTest, AnOkThatCannotSaveSaysInAMessageBoxWhereAndWhy)
{
    std::filesystem::create_directory(m_install.SettingsPath());
    std::unique_ptr<SaverProcess> saver = Start({"/c"});
    const std::optional<WindowBox> box = OpenSettingsWindow(m_x);
    ASSERT_TRUE(box) << saver->Errors();
    m_x.Click(1, box->x + kOkX, box->y + kOkY);
    ASSERT_TRUE(m_x.WaitUntil([&] { return m_x.ViewableWindowsNamed(kMainTitle).size() == 2; }, 10s))
        << "no message box: " << saver->Errors();
    EXPECT_TRUE(saver->Running()) << "ended before the message box was closed";
    const std::string said = saver->Errors();
    EXPECT_NE(said.find("The settings could not be saved to " + m_install.SettingsPath() +
                        ": it is not a settings file of this program (it cannot be opened: Access is denied.)"),
              std::string::npos)
        << said;
    m_x.PressKey(XK_Return);
    EXPECT_EQ(ExitCodeWithin(*saver), 0) << saver->Errors();
    EXPECT_TRUE(std::filesystem::is_directory(m_install.SettingsPath()));
    EXPECT_TRUE(NoWindowLeft());
}

// The same in full-screen mode, where the box must show over the saver's window: OK in the overlay
// (F1) tells the failure, and once the box is closed the saver runs on as after any OK.
TEST_F(SavingTest, AnOkInTheFullScreenOverlayThatCannotSaveShowsItsBoxOnTop)
{
    std::filesystem::create_directory(m_install.SettingsPath());
    std::unique_ptr<SaverProcess> saver = Start({"/s"});
    const XWindow window = WaitForSaverWindow();
    ASSERT_TRUE(WaitForLitPixels(m_x.Box(window)));
    m_x.PressKey(XK_F1);
    const WindowBox buttons{60, 210, 260, 20};
    ASSERT_TRUE(m_x.WaitUntil([&] { return m_x.Capture(buttons).CountLit(0, 0, 260, 20, 20) > 1500; }, 5s));
    m_x.Click(1, kOkX, kOkY);
    std::vector<XWindow> windows;
    ASSERT_TRUE(m_x.WaitUntil([&] { return (windows = m_x.ViewableWindowsNamed(kMainTitle)).size() == 2; }, 10s))
        << "no message box: " << saver->Errors();
    const XWindow box = windows[0] == window ? windows[1] : windows[0];
    const WindowBox boxArea = m_x.Box(box);
    // The box's white face is on the screen, not hidden under the saver's black.
    EXPECT_TRUE(m_x.WaitUntil(
        [&] { return m_x.Capture(boxArea).CountLit(0, 0, boxArea.width, boxArea.height, 150) > boxArea.width * boxArea.height / 2; },
        5s));
    EXPECT_NE(saver->Errors().find("The settings could not be saved to " + m_install.SettingsPath()),
              std::string::npos)
        << saver->Errors();
    m_x.PressKey(XK_Return);
    EXPECT_TRUE(m_x.WaitUntil([&] { return m_x.ViewableWindowsNamed(kMainTitle).size() == 1; }, 5s));
    EXPECT_FALSE(saver->WaitForExit(1500ms).has_value()) << "the saver ended with the box";
    m_x.PressKey(XK_a);
    EXPECT_EQ(ExitCodeWithin(*saver, 5s), 0);
}

} // namespace
} // namespace e2e
