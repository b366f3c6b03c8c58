// Which display the program takes, what it refuses on Wayland, and its end when the compositor goes
// away.
#include "wayland_saver_fixture.h"

#include "case_name.h"
#include "sanitizer_build.h"

#include <filesystem>
#include <ostream>

namespace waylandtest {
namespace {

constexpr int kNoDisplayExitCode = 10;
constexpr int kDisplayLostExitCode = 11;
constexpr int kUnusableCommandLineExitCode = 64;

class WaylandDisplayTest : public WaylandSaverTest {
protected:
    // `saver` runs and shows its animation on the first output.
    bool RunsOnWayland(e2e::SaverProcess& saver) const { return ShowsParticlesOfEveryPrimary(saver, FirstOutput()); }
    static void ExpectOneLine(const std::string& said)
    {
        EXPECT_FALSE(said.empty());
        EXPECT_EQ(said.find('\n'), said.size() - 1) << "not one line: " << said;
    }
};

// Without DISPLAY the program finds the compositor through WAYLAND_DISPLAY, or else through the
// default socket, wayland-0 in XDG_RUNTIME_DIR, where most compositors listen (sway never does: a
// link to its socket stands for one); SPARKDRIFT_BACKEND=wayland wins over a DISPLAY.
struct WaylandChoice {
    const char* name;
    testsupport::Environment environment;
    std::vector<std::string> launcher; // words after the session's own (which unsets DISPLAY)
    bool defaultSocket = false;        // wayland-0 leads to the compositor
};

void PrintTo(const WaylandChoice& choice, std::ostream* out) { *out << choice.name; }

// A link named wayland-0 to the session's socket, for as long as this lives.
class DefaultSocketLink {
public:
    explicit DefaultSocketLink(const WaylandSession& session) : m_path(session.RuntimeFolder() + "/wayland-0")
    {
        std::filesystem::create_symlink(session.WaylandDisplay(), m_path);
    }
    ~DefaultSocketLink() { std::filesystem::remove(m_path); }
    DefaultSocketLink(const DefaultSocketLink&) = delete;
    DefaultSocketLink& operator=(const DefaultSocketLink&) = delete;

private:
    std::string m_path;
};

class WaylandChoiceTest : public WaylandDisplayTest, public testing::WithParamInterface<WaylandChoice> {};

TEST_P(WaylandChoiceTest, RunsOnTheCompositor)
{
    std::optional<DefaultSocketLink> link;
    if (GetParam().defaultSocket)
        link.emplace(Session());
    auto saver = Start({"/s"}, GetParam().environment, GetParam().launcher);
    ASSERT_TRUE(RunsOnWayland(*saver)) << saver->Errors();
    Session().PressKey("a");
    EXPECT_EQ(ExitCodeWithin(*saver), 0) << saver->Errors();
}

INSTANTIATE_TEST_SUITE_P(Ways, WaylandChoiceTest,
                         testing::Values(WaylandChoice{"WaylandDisplay", {}, {}},
                                         WaylandChoice{"DefaultSocket", {}, {"env", "-u", "WAYLAND_DISPLAY"}, true},
                                         WaylandChoice{"ChosenOverADisplay", {{"SPARKDRIFT_BACKEND", "wayland"}}, {"env", "DISPLAY=:97"}}),
                         [](const testing::TestParamInfo<WaylandChoice>& info) { return std::string(info.param.name); });

TEST_F(WaylandDisplayTest, X11ChosenWithoutAnXServerSaysDisplayIsNotSet)
{
    auto saver = Start({"/s"}, {{"SPARKDRIFT_BACKEND", "x11"}});
    EXPECT_EQ(ExitCodeWithin(*saver), kNoDisplayExitCode) << saver->Errors();
    EXPECT_NE(saver->Errors().find("DISPLAY is not set"), std::string::npos) << saver->Errors();
}

// DISPLAY set means X, even on a Wayland desktop: the X server named is the one tried.
TEST_F(WaylandDisplayTest, ADisplaySetMeansXEvenWithACompositor)
{
    auto saver = Start({"/s"}, {}, {"env", "DISPLAY=:97"});
    EXPECT_EQ(ExitCodeWithin(*saver), kNoDisplayExitCode) << saver->Errors();
    EXPECT_NE(saver->Errors().find("\":97\" could not be opened"), std::string::npos) << saver->Errors();
}

TEST_F(WaylandDisplayTest, WithNeitherDisplayItSaysWhatBothLackAndEndsWith10)
{
    auto saver = Start({"/s"}, {{"XDG_RUNTIME_DIR", m_install.Folder()}}, {"env", "-u", "WAYLAND_DISPLAY"});
    EXPECT_EQ(ExitCodeWithin(*saver), kNoDisplayExitCode) << saver->Errors();
    const std::string said = saver->Errors();
    EXPECT_NE(said.find("DISPLAY"), std::string::npos) << said;
    EXPECT_NE(said.find("WAYLAND_DISPLAY"), std::string::npos) << said;
}

// One copy per Wayland display, whatever the mode; a copy on another compositor (its socket named
// by path, the lock in the same runtime folder) is another desktop's and runs.
TEST_F(WaylandDisplayTest, OneCopyPerWaylandDisplay)
{
    auto first = Start({"/s"});
    ASSERT_TRUE(RunsOnWayland(*first)) << first->Errors();
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"/s"}, std::vector<std::string>{"/c"}}) {
        auto second = Start(arguments);
        EXPECT_EQ(ExitCodeWithin(*second), 1) << arguments[0] << ": " << second->Errors();
        EXPECT_NE(second->Errors().find("another copy of the program already runs"), std::string::npos)
            << second->Errors();
    }
    WaylandSession other(1);
    const std::string otherOutput = other.Outputs().at(0).name;
    auto third = Start({"/s"}, {{"WAYLAND_DISPLAY", other.RuntimeFolder() + "/" + other.WaylandDisplay()}});
    EXPECT_TRUE(
        WaitWhileRunning(*third, [&] { return CountDominated(other.Screenshot(otherOutput), 0) > 100; }, kStartTimeout));
    EXPECT_TRUE(third->Running()) << third->Errors();
    other.PressKey("a");
    EXPECT_EQ(ExitCodeWithin(*third), 0) << third->Errors();
    Session().PressKey("a");
    EXPECT_EQ(ExitCodeWithin(*first), 0) << first->Errors();
}

// No foreign windows to draw into on Wayland: the host options end at once, in one line.
class WaylandHostOptionTest : public WaylandDisplayTest, public testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(WaylandHostOptionTest, EndsWith64AndOneLine)
{
    auto saver = Start(GetParam());
    EXPECT_EQ(ExitCodeWithin(*saver, 5s), kUnusableCommandLineExitCode) << saver->Errors();
    ExpectOneLine(saver->Errors());
    EXPECT_EQ(saver->Output(), "");
}

INSTANTIATE_TEST_SUITE_P(Options, WaylandHostOptionTest,
                         testing::Values(std::vector<std::string>{"/p", "123"}, std::vector<std::string>{"/p", "0x7b"},
                                         std::vector<std::string>{"--root"},
                                         std::vector<std::string>{"--window-id", "123"}),
                         [](const testing::TestParamInfo<std::vector<std::string>>& info) {
                             return testsupport::CaseName(info.param);
                         });

// The compositor killed under the running saver: one line and the program's own code, at once.
TEST(WaylandCompositorLossTest, TheSaverEndsWithinASecondWithItsOwnCodeAndOneLine)
{
    WaylandSession session(1);
    e2e::SaverInstall install;
    auto saver = StartSaverIn(session, install, {"/s"});
    ASSERT_TRUE(WaitWhileRunning(
        *saver,
        [&] {
            const ScreenImage shot = session.Screenshot(session.Outputs().at(0).name);
            return CountDominated(shot, 0) > 100 && CountDominated(shot, 2) > 100;
        },
        kStartTimeout))
        << "no particles drawn: " << saver->Errors();
    ASSERT_TRUE(saver->Running()) << saver->Errors();
    session.KillCompositor();
    const auto killed = std::chrono::steady_clock::now();
    EXPECT_TRUE(testsupport::WaitUntil([&] { return !saver->Errors().empty(); }, 1s))
        << "said nothing a second after the compositor went";
    // The line is the program's last act; the sanitizer build's leak check at exit takes a while.
    const std::optional<int> exitCode = saver->WaitForExit(10s);
    ASSERT_TRUE(exitCode.has_value()) << "still running 10 s after the compositor went";
    if (!kAddressSanitizer) {
        EXPECT_LT(std::chrono::steady_clock::now() - killed, 2s);
    }
    EXPECT_EQ(*exitCode, kDisplayLostExitCode) << saver->Errors();
    const std::string said = saver->Errors();
    EXPECT_EQ(said.find('\n'), said.size() - 1) << "not one line: " << said;
}

} // namespace
} // namespace waylandtest
