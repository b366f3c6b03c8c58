// The miniature inside a foreign X window, as the display settings would show it.
#include "e2e_fixture.h"

#include <X11/Xlib.h>

#include <filesystem>
#include <thread>

namespace e2e {
namespace {

class PreviewTest : public SaverTest {};

TEST_F(PreviewTest, CoversItsParentAndEndsWhenTheParentGoes)
{
    m_install.WriteSettings("[Particle]\nCount=900\n[Space]\nSize=2500\n");
    const XWindow parent = m_x.CreatePlainWindow(100, 80, 152, 112, "Display settings");
    auto saver = Start({"/p", std::to_string(parent)});
    const XWindow child = WaitForSaverWindow(kPreviewTitle);
    ASSERT_NE(child, 0u) << saver->Errors();
    const WindowBox parentBox = m_x.Box(parent);
    const WindowBox childBox = m_x.Box(child);
    EXPECT_EQ(childBox.x, parentBox.x);
    EXPECT_EQ(childBox.y, parentBox.y);
    EXPECT_EQ(childBox.width, parentBox.width);
    EXPECT_EQ(childBox.height, parentBox.height);
    EXPECT_TRUE(WaitForLitPixels(childBox, 10));

    m_x.PressKey(XK_a); // keys do not end the preview
    EXPECT_FALSE(saver->WaitForExit(500ms).has_value());

    m_x.DestroyPlainWindow(parent);
    EXPECT_EQ(ExitCodeWithin(*saver), 0);
    EXPECT_EQ(m_install.ReadSettings(), "[Particle]\nCount=900\n[Space]\nSize=2500\n");
}

// A parent that the display settings close while the preview starts, before the preview's own window
// exists: the preview ends with 0 and says nothing (there is no one to tell). When that is depends on
// the machine, so a first run measures how long after connecting to the X server the program puts its
// window into the parent, and the next runs close the parent half-way through that time.
class PreviewOfAClosingParentTest : public PreviewTest {
protected:
    // Whether the program has its X connection (a socket among its open files).
    static bool Connected(int pid)
    {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
            const auto target = std::filesystem::read_symlink(entry.path(), error);
            if (!error && target.string().rfind("socket:", 0) == 0)
                return true;
        }
        return false;
    }
    bool HasChild(XWindow parent)
    {
        ::Window root = 0, up = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(m_x.Connection(), parent, &root, &up, &children, &count))
            return false;
        if (children)
            XFree(children);
        return count > 0;
    }
    static std::chrono::steady_clock::time_point Now() { return std::chrono::steady_clock::now(); }
};

TEST_F(PreviewOfAClosingParentTest, EndsWithZeroAndSaysNothing)
{
    XWindow parent = m_x.CreatePlainWindow(100, 80, 152, 112, "Display settings");
    auto calibration = Start({"/p", std::to_string(parent)});
    ASSERT_TRUE(m_x.WaitUntil([&] { return Connected(calibration->Pid()); }, 20s));
    const auto connected = Now();
    ASSERT_TRUE(m_x.WaitUntil([&] { return HasChild(parent); }, 20s));
    const auto untilWindow = Now() - connected;
    m_x.DestroyPlainWindow(parent);
    ASSERT_EQ(ExitCodeWithin(*calibration), 0) << calibration->Errors();

    int closedBeforeTheWindow = 0;
    for (int run = 0; run < 3; ++run) {
        parent = m_x.CreatePlainWindow(100, 80, 152, 112, "Display settings");
        auto saver = Start({"/p", std::to_string(parent)});
        ASSERT_TRUE(m_x.WaitUntil([&] { return Connected(saver->Pid()); }, 20s));
        std::this_thread::sleep_for(untilWindow / 2);
        closedBeforeTheWindow += HasChild(parent) ? 0 : 1;
        m_x.DestroyPlainWindow(parent);
        EXPECT_EQ(ExitCodeWithin(*saver), 0) << "a message box no one sees keeps it running";
        EXPECT_EQ(saver->Errors(), "");
        EXPECT_TRUE(m_x.ViewableWindowsNamed(kMainTitle).empty());
    }
    EXPECT_GT(closedBeforeTheWindow, 0) << "every parent closed only after the preview's window was made";
}

class PreviewWithoutWindowTest : public SaverTest, public testing::WithParamInterface<std::vector<std::string>> {};

// The failure is reported in a message box (and on standard error); closing it ends the program.
TEST_P(PreviewWithoutWindowTest, ReportsAnErrorAndFails)
{
    auto saver = Start(GetParam());
    EXPECT_TRUE(m_x.WaitUntil([&] { return !saver->Errors().empty(); }, 15s));
    const std::optional<int> exitCode = CloseMessageBoxUntilExit(*saver);
    ASSERT_TRUE(exitCode.has_value());
    EXPECT_NE(*exitCode, 0);
    EXPECT_NE(*exitCode, 1);
    // In words first, then the framework's report with its code.
    const std::string said = saver->Errors();
    const size_t words = said.find("does not exist; /p needs the id of the window");
    EXPECT_NE(words, std::string::npos) << said;
    EXPECT_LT(words, said.find("Invalid window handle")) << said;
}

INSTANTIATE_TEST_SUITE_P(Handles, PreviewWithoutWindowTest,
                         testing::Values(std::vector<std::string>{"/p"}, std::vector<std::string>{"/p:4321"},
                                         std::vector<std::string>{"/p", "999999"}),
                         [](const testing::TestParamInfo<std::vector<std::string>>& info) {
                             return testsupport::CaseName(info.param);
                         });

} // namespace
} // namespace e2e
