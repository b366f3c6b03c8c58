// OK in the settings window saving the real settings file: two copies at once on two displays, and a
// save that cannot be made.
#include "e2e_fixture.h"
#include "xvfb_server.h"

#include <X11/keysym.h>

#include <filesystem>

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

class SavingTest : public SaverTest {
protected:
    // The settings window on the display `x` drives, once it shows the animation.
    std::optional<WindowBox> OpenSettingsWindow(XDriver& x)
    {
        const std::optional<XWindow> window = x.WaitForWindow(kMainTitle, 20s);
        if (!window)
            return std::nullopt;
        const WindowBox box = x.Box(*window);
        if (!x.WaitUntil([&] { return x.Capture(box).CountLit(0, 0, box.width, box.height) >= 20; }, 15s))
            return std::nullopt;
        return box;
    }
};

// The second display has another screen size, so each copy saves a version of its own (the built-in
// settings take the primary screen's size). Both OK clicks go out back to back.
TEST_F(SavingTest, TwoCopiesOnTwoDisplaysClickingOkAtOnceLeaveOneWholeVersion)
{
    constexpr int kRounds = 200;
    testsupport::XvfbServer secondServer(1280, 1024);
    XDriver second(secondServer.Display());
    const std::string first = SavedOnScreen(1024, 768), other = SavedOnScreen(1280, 1024);
    int firsts = 0, others = 0;
    for (int round = 0; round < kRounds; ++round) {
        m_install.WriteSettings(kStored);
        std::unique_ptr<SaverProcess> a = Start({"/c"});
        std::unique_ptr<SaverProcess> b = Start({"/c"}, {{"DISPLAY", secondServer.Display()}});
        const std::optional<WindowBox> boxA = OpenSettingsWindow(m_x), boxB = OpenSettingsWindow(second);
        ASSERT_TRUE(boxA && boxB) << a->StandardError() << b->StandardError();
        m_x.MovePointer(boxA->x + kOkX, boxA->y + kOkY);
        second.MovePointer(boxB->x + kOkX, boxB->y + kOkY);
        m_x.Click(1, boxA->x + kOkX, boxA->y + kOkY);
        second.Click(1, boxB->x + kOkX, boxB->y + kOkY);
        EXPECT_EQ(ExitCodeWithin(*a), 0) << a->StandardError();
        EXPECT_EQ(ExitCodeWithin(*b), 0) << b->StandardError();
        const std::string saved = m_install.ReadSettings().value_or("");
        ASSERT_TRUE(saved == first || saved == other) << "round " << round << ", neither version:\n" << saved;
        ++(saved == first ? firsts : others);
    }
    std::printf("[ OK at once on two displays: %d times the first copy's version, %d the second's ]\n", firsts,
                others);
}

// A folder where the settings file should be: no one (root included) can write the file. OK tells
// the user in a message box, then ends the settings window as always.
TEST_F(SavingTest, AnOkThatCannotSaveSaysInAMessageBoxWhereAndWhy)
{
    std::filesystem::create_directory(m_install.SettingsPath());
    std::unique_ptr<SaverProcess> saver = Start({"/c"});
    const std::optional<WindowBox> box = OpenSettingsWindow(m_x);
    ASSERT_TRUE(box) << saver->StandardError();
    m_x.Click(1, box->x + kOkX, box->y + kOkY);
    ASSERT_TRUE(m_x.WaitUntil([&] { return m_x.ViewableWindowsNamed(kMainTitle).size() == 2; }, 10s))
        << "no message box: " << saver->StandardError();
    EXPECT_TRUE(saver->Running()) << "ended before the message box was closed";
    const std::string said = saver->StandardError();
    EXPECT_NE(said.find("The settings could not be saved to " + m_install.SettingsPath() +
                        ": it is not a settings file of this program (it cannot be opened: Access is denied.)"),
              std::string::npos)
        << said;
    m_x.PressKey(XK_Return);
    EXPECT_EQ(ExitCodeWithin(*saver), 0) << saver->StandardError();
    EXPECT_TRUE(std::filesystem::is_directory(m_install.SettingsPath()));
    EXPECT_TRUE(NoWindowLeft());
}

} // namespace
} // namespace e2e
