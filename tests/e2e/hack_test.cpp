// The program as a screen-saver host's hack: it draws into the window the host hands over (given
// on the command line or in $XSCREENSAVER_WINDOW), opens none of its own, follows that window and
// dies at once on the signals hosts send.
#include "e2e_fixture.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <optional>

namespace e2e {
namespace {

std::string Hex(XWindow window)
{
    char text[32];
    std::snprintf(text, sizeof text, "0x%lx", window);
    return text;
}

int Lines(const std::string& text)
{
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

class HackTest : public SaverTest {
protected:
    // A host's window: white until something draws into it.
    XWindow HostWindow(int x = 40, int y = 30, int width = 320, int height = 240)
    {
        return m_x.CreatePlainWindow(x, y, width, height, "Host window");
    }
    static int Area(const WindowBox& box) { return box.width * box.height; }
    int Lit(const WindowBox& box) { return m_x.Capture(box).CountLit(0, 0, box.width, box.height); }
    // Mostly black with glowing particles on it (the host's white background is gone).
    bool WaitForParticles(const WindowBox& box)
    {
        return m_x.WaitUntil(
            [&] {
                const int lit = Lit(box);
                return lit >= 20 && lit < Area(box) / 2;
            },
            15s);
    }
    bool WaitForParticles(XWindow window) { return WaitForParticles(m_x.Box(window)); }
};

class HackWindowTest : public HackTest, public testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(HackWindowTest, DrawsIntoTheHostWindowWithNoWindowOfItsOwnAndEndsWhenItGoes)
{
    const XWindow host = HostWindow();
    const size_t windowsBefore = m_x.AllWindows().size();
    std::vector<std::string> arguments = GetParam();
    arguments.back() = arguments.back() == "hex" ? Hex(host) : std::to_string(host);
    auto saver = Start(arguments);
    ASSERT_TRUE(WaitForParticles(host)) << saver->Errors();
    EXPECT_EQ(m_x.AllWindows().size(), windowsBefore);

    const WindowBox box = m_x.Box(host);
    m_x.Click(1, box.x + 10, box.y + 10);
    m_x.PressKey(XK_Escape); // neither input nor the framework's hot keys end a hack
    EXPECT_FALSE(saver->WaitForExit(500ms).has_value());

    m_x.DestroyPlainWindow(host);
    EXPECT_EQ(ExitCodeWithin(*saver), 0);
}

INSTANTIATE_TEST_SUITE_P(WindowIds, HackWindowTest,
                         testing::Values(std::vector<std::string>{"--window-id", "hex"},
                                         std::vector<std::string>{"-window-id", "decimal"},
                                         std::vector<std::string>{"--count", "50", "-window-id", "hex"}),
                         [](const testing::TestParamInfo<std::vector<std::string>>& info) {
                             const std::vector<std::string>& words = info.param;
                             return std::string(words.size() > 2 ? "AfterASetting" : words[0][1] == '-' ? "TwoDashes" : "OneDash") +
                                    (words.back() == "hex" ? "Hex" : "Decimal");
                         });

TEST_F(HackTest, FollowsTheHostWindowsSize)
{
    const XWindow host = HostWindow(40, 30, 200, 150);
    auto saver = Start({"--window-id", Hex(host)});
    ASSERT_TRUE(WaitForParticles(host)) << saver->Errors();
    m_x.ResizePlainWindow(host, 400, 300);
    const WindowBox grown = m_x.Box(host);
    // The part the window gained, white from the host's background until the hack draws there.
    EXPECT_TRUE(WaitForParticles(WindowBox{grown.x + 200, grown.y + 150, 200, 150})) << saver->Errors();
    EXPECT_TRUE(saver->Running());
}

TEST_F(HackTest, RootDrawsIntoTheWindowNamedByXScreensaverWindow)
{
    const XWindow host = HostWindow();
    setenv("XSCREENSAVER_WINDOW", Hex(host).c_str(), 1);
    auto saver = Start({"--root"});
    unsetenv("XSCREENSAVER_WINDOW");
    ASSERT_TRUE(WaitForParticles(host)) << saver->Errors();
    m_x.DestroyPlainWindow(host);
    EXPECT_EQ(ExitCodeWithin(*saver), 0);
}

TEST_F(HackTest, RootWithoutAHostWindowDrawsOnTheRootWindow)
{
    const size_t windowsBefore = m_x.AllWindows().size();
    auto saver = Start({"-root"});
    EXPECT_TRUE(WaitForParticles(WindowBox{0, 0, m_x.ScreenWidth(), m_x.ScreenHeight()})) << saver->Errors();
    EXPECT_EQ(m_x.AllWindows().size(), windowsBefore);
}

// Hosts run one copy per monitor, and the old and the new copy overlap when they cycle.
TEST_F(HackTest, CopiesRunSideBySide)
{
    const XWindow left = HostWindow(0, 0, 240, 180);
    const XWindow right = HostWindow(300, 0, 240, 180);
    auto first = Start({"--window-id", Hex(left)});
    auto second = Start({"--window-id", Hex(right)});
    auto third = Start({"--window-id", Hex(right)});
    EXPECT_TRUE(WaitForParticles(left)) << first->Errors();
    EXPECT_TRUE(WaitForParticles(right)) << second->Errors();
    EXPECT_TRUE(first->Running() && second->Running() && third->Running());
}

// The host's settings app leaves out options that equal their defaults: what the settings file says
// must not stand in for them.
TEST_F(HackTest, TheCommandLineAloneSetsCountAndSpace)
{
    m_install.WriteSettings("[Particle]\nCount=6\n[Space]\nSize=3000\n");
    const XWindow defaults = HostWindow(0, 0, 320, 240);
    const XWindow sparse = HostWindow(340, 0, 320, 240);
    auto withDefaults = Start({"--root", "--window-id", Hex(defaults)});
    auto withSparse = Start({"--root", "--count", "6", "--space", "3000", "--window-id", Hex(sparse)});
    ASSERT_TRUE(WaitForParticles(defaults)) << withDefaults->Errors();
    ASSERT_TRUE(WaitForParticles(sparse)) << withSparse->Errors();
    std::this_thread::sleep_for(1s); // the populations are complete by now
    EXPECT_GT(Lit(m_x.Box(defaults)), 4 * Lit(m_x.Box(sparse)));
}

struct SignalCase {
    const char* name;
    int signal;
    bool ignoredByTheParent;
};

class HackSignalTest : public HackTest, public testing::WithParamInterface<SignalCase> {};

TEST_P(HackSignalTest, EndsTheProcessAtOnce)
{
    const XWindow host = HostWindow();
    const SignalCase& c = GetParam();
    struct sigaction previous {};
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    if (c.ignoredByTheParent)
        sigaction(c.signal, &ignore, &previous); // inherited across exec
    auto saver = Start({"--window-id", Hex(host)});
    if (c.ignoredByTheParent)
        sigaction(c.signal, &previous, nullptr);
    ASSERT_TRUE(WaitForParticles(host)) << saver->Errors();
    saver->Signal(c.signal);
    EXPECT_EQ(ExitCodeWithin(*saver, 2s), 128 + c.signal);
}

INSTANTIATE_TEST_SUITE_P(Signals, HackSignalTest,
                         testing::Values(SignalCase{"Term", SIGTERM, false}, SignalCase{"Usr1", SIGUSR1, false},
                                         SignalCase{"TermIgnoredByTheParent", SIGTERM, true}),
                         [](const testing::TestParamInfo<SignalCase>& info) { return std::string(info.param.name); });

struct FailureCase {
    const char* name;
    std::vector<std::string> options; // after --window-id and the host window
};

class HackFailureTest : public HackTest, public testing::WithParamInterface<FailureCase> {};

// Waiting would not mend a command line: it ends at once, with one line, even while its window is
// there (only a failure after a good start waits for the window).
TEST_P(HackFailureTest, EndsAtOnceWithOneLineAnd64)
{
    const XWindow host = HostWindow();
    std::vector<std::string> arguments{"--root", "--window-id", Hex(host)};
    arguments.insert(arguments.end(), GetParam().options.begin(), GetParam().options.end());
    auto saver = Start(arguments);
    EXPECT_EQ(ExitCodeWithin(*saver, 3s), 64);
    EXPECT_EQ(Lines(saver->Errors()), 1) << saver->Errors();
    EXPECT_TRUE(m_x.IsShown(host));
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, HackFailureTest,
    testing::Values(FailureCase{"UnknownOption", {"--speed", "3"}}, FailureCase{"CountNotANumber", {"--count", "abc"}},
                    FailureCase{"CountZero", {"--count", "0"}}, FailureCase{"CountTooMany", {"--count", "100001"}},
                    FailureCase{"MaxFpsZero", {"--max-fps", "0"}}, FailureCase{"MissingValue", {"--space"}}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// A failure after a good start (here: no OpenGL 3.3, as on a machine whose driver is too old) is told,
// and then the copy waits, idle, while its window exists: exiting would make the host restart it at
// once, in a loop.
TEST_F(HackTest, AFailureAfterAGoodStartIsToldAndWaitsIdleWhileTheWindowExists)
{
    const XWindow host = HostWindow();
    auto saver = Start({"--window-id", Hex(host)}, {{"MESA_GL_VERSION_OVERRIDE", "3.0"}});
    ASSERT_TRUE(m_x.WaitUntil([&] { return Lines(saver->Errors()) >= 2; }, 10s)) << saver->Errors();
    const double cpuBefore = saver->CpuSeconds();
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(saver->Running());
    EXPECT_LT(saver->CpuSeconds() - cpuBefore, 0.1);
    const std::string said = saver->Errors();
    EXPECT_LT(said.find("OpenGL 3.3 could not be started"), said.find("Direct3D could not be started")) << said;
    m_x.DestroyPlainWindow(host);
    const int exitCode = ExitCodeWithin(*saver);
    EXPECT_NE(exitCode, 0);
    EXPECT_NE(exitCode, -1) << "it waits although its window is gone";
}

// xsecurelock starts one copy per monitor at the same moment: each window shows an animation of its
// own, not the same particles twice.
TEST_F(HackTest, CopiesStartedTogetherOnTwoWindowsShowDifferentParticles)
{
    const XWindow left = HostWindow(0, 0, 320, 240);
    const XWindow right = HostWindow(340, 0, 320, 240);
    auto first = Start({"--count", "30", "--window-id", Hex(left)});
    auto second = Start({"--count", "30", "--window-id", Hex(right)});
    ASSERT_TRUE(WaitForParticles(left)) << first->Errors();
    ASSERT_TRUE(WaitForParticles(right)) << second->Errors();
    const WindowBox a = m_x.Box(left);
    const WindowBox b = m_x.Box(right);
    const auto leftImage = m_x.Capture(a);
    const auto rightImage = m_x.Capture(b);
    int litInBoth = 0;
    int litInLeft = 0;
    for (int y = 0; y < a.height; y += 2) {
        for (int x = 0; x < a.width; x += 2) {
            const bool leftLit = leftImage.CountLit(x, y, x + 1, y + 1) > 0;
            litInLeft += leftLit;
            litInBoth += leftLit && rightImage.CountLit(x, y, x + 1, y + 1) > 0;
        }
    }
    ASSERT_GT(litInLeft, 0);
    EXPECT_LT(litInBoth, litInLeft / 2) << "the two windows show the same particles";
}

// What a window id can name besides a window that can be drawn into, made on the test's display.
enum class Unusable { NoSuchWindow, InputOnlyWindow, Pixmap };

struct UnusableWindowCase {
    const char* name;
    std::vector<std::string> arguments; // "$ID" stands for the id of what `made` makes
    std::optional<Unusable> made;
    const char* xscreensaverWindow = nullptr; // $XSCREENSAVER_WINDOW, when set
    const char* named = "window";             // a word the line names
};

class HackUnusableWindowTest : public HackTest, public testing::WithParamInterface<UnusableWindowCase> {
protected:
    ~HackUnusableWindowTest() override
    {
        if (m_inputOnly)
            XDestroyWindow(m_x.Connection(), m_inputOnly);
        if (m_pixmap)
            XFreePixmap(m_x.Connection(), m_pixmap);
        m_x.Sync();
    }
    std::string Make(Unusable what)
    {
        Display* display = m_x.Connection();
        switch (what) {
        case Unusable::NoSuchWindow:
            return "0x7ffffff";
        case Unusable::InputOnlyWindow: {
            XSetWindowAttributes attributes{};
            m_inputOnly = XCreateWindow(display, m_x.Root(), 40, 30, 320, 240, 0, 0, InputOnly, CopyFromParent, 0,
                                        &attributes);
            XMapWindow(display, m_inputOnly);
            m_x.Sync();
            return Hex(m_inputOnly);
        }
        case Unusable::Pixmap:
            m_pixmap = XCreatePixmap(display, m_x.Root(), 320, 240, DefaultDepth(display, DefaultScreen(display)));
            m_x.Sync();
            return Hex(m_pixmap);
        }
        return {};
    }

    XWindow m_inputOnly = 0;
    Pixmap m_pixmap = 0;
};

// With no window to draw into there is nothing to wait on either: one line and 64 at once.
TEST_P(HackUnusableWindowTest, EndsAtOnceWithSixtyFourAndOneLineSayingWhy)
{
    const UnusableWindowCase& c = GetParam();
    const std::string id = c.made ? Make(*c.made) : "";
    std::vector<std::string> arguments = c.arguments;
    std::replace(arguments.begin(), arguments.end(), std::string("$ID"), id);
    std::map<std::string, std::string> environment;
    if (c.xscreensaverWindow)
        environment["XSCREENSAVER_WINDOW"] = std::string(c.xscreensaverWindow) == "$ID" ? id : c.xscreensaverWindow;
    auto saver = Start(arguments, environment);
    EXPECT_EQ(ExitCodeWithin(*saver, 5s), 64) << "idled or failed otherwise: " << saver->Errors();
    const std::string said = saver->Errors();
    EXPECT_EQ(Lines(said), 1) << said;
    EXPECT_NE(said.find(c.named), std::string::npos) << said;
}

INSTANTIATE_TEST_SUITE_P(
    Ids, HackUnusableWindowTest,
    testing::Values(UnusableWindowCase{"Zero", {"--window-id", "0"}, std::nullopt},
                    UnusableWindowCase{"HexZero", {"-window-id", "0x0"}, std::nullopt},
                    UnusableWindowCase{"Empty", {"--window-id", ""}, std::nullopt},
                    UnusableWindowCase{"Missing", {"--count", "50", "--window-id"}, std::nullopt},
                    UnusableWindowCase{"TrailingText", {"--window-id", "12abc"}, std::nullopt},
                    UnusableWindowCase{"Negative", {"--window-id", "-5"}, std::nullopt},
                    UnusableWindowCase{"NoSuchWindow", {"--window-id", "$ID"}, Unusable::NoSuchWindow},
                    UnusableWindowCase{"InputOnlyWindow", {"--window-id", "$ID"}, Unusable::InputOnlyWindow},
                    UnusableWindowCase{"Pixmap", {"--window-id", "$ID"}, Unusable::Pixmap},
                    UnusableWindowCase{"BadWindowWithABadOption", {"--window-id", "$ID", "--speed", "3"},
                                       Unusable::NoSuchWindow, nullptr, "--speed"},
                    UnusableWindowCase{"XScreensaverWindowZero", {"--root"}, std::nullopt, "0"},
                    UnusableWindowCase{"XScreensaverWindowInputOnly", {"--root"}, Unusable::InputOnlyWindow, "$ID"}),
    [](const testing::TestParamInfo<UnusableWindowCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace e2e
