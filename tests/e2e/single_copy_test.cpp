// One copy at a time, whatever the modes.
#include "e2e_fixture.h"

#include <csignal>

namespace e2e {
namespace {

// The parameter is the second copy's whole command line; the Modes list below runs the test for
// /s, /c, no argument at all, and /p with window 1.
class SingleCopyTest : public SaverTest, public testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(SingleCopyTest, ASecondCopyExitsWithOneAndShowsNothing)
{
    // The first copy's window must be up before the second starts. Started together, either could
    // win, and exit code 1 might come from the wrong process.
    auto first = Start({"/s"});
    WaitForSaverWindow();
    auto second = Start(GetParam());
    EXPECT_EQ(ExitCodeWithin(*second), 1);
    // Counted after the second copy has ended: exactly one window means that it left none and that
    // the first still shows its own.
    EXPECT_EQ(m_x.ViewableWindowsNamed(kMainTitle).size(), 1u);
    EXPECT_NE(second->Errors().find("another copy of the program already runs on this display"),
              std::string::npos)
        << second->Errors();
    // The refused start must not have disturbed the first copy: it still reacts to a key and ends
    // with 0.
    m_x.PressKey(XK_a);
    EXPECT_EQ(ExitCodeWithin(*first), 0);

    auto third = Start({"/s"}); // runs normally once the first has ended
    WaitForSaverWindow();
    m_x.PressKey(XK_a);
    EXPECT_EQ(ExitCodeWithin(*third), 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, SingleCopyTest,
                         testing::Values(std::vector<std::string>{"/s"}, std::vector<std::string>{"/c"},
                                         std::vector<std::string>{}, std::vector<std::string>{"/p", "1"}),
                         [](const testing::TestParamInfo<std::vector<std::string>>& info) {
                             // A test name cannot hold the slash of "/s", so the name is built
                             // from the arguments by a helper.
                             return testsupport::CaseName(info.param);
                         });

// XDG_RUNTIME_DIR pointing nowhere: the lock goes to the temp folder and still keeps one copy.
TEST_F(SaverTest, WithoutItsLockFolderASecondCopyStillExitsWithOne)
{
    // Both copies get the same two folders, so they look for the lock in the same place. TMPDIR is
    // the test's own folder, which keeps the lock away from other programs' temporary files.
    const std::map<std::string, std::string> nowhere{{"XDG_RUNTIME_DIR", m_install.Folder() + "/missing"},
                                                     {"TMPDIR", m_install.Folder()}};
    auto first = Start({"/s"}, nowhere);
    WaitForSaverWindow();
    auto second = Start({"/s"}, nowhere);
    EXPECT_EQ(ExitCodeWithin(*second), 1);
    EXPECT_EQ(m_x.ViewableWindowsNamed(kMainTitle).size(), 1u);
    m_x.PressKey(XK_a);
    EXPECT_EQ(ExitCodeWithin(*first), 0);
}

// The same X server named another way is the same desktop: still one copy.
TEST_F(SaverTest, ASecondCopyOnTheSameDisplayNamedAnotherWayExitsWithOne)
{
    const std::string display = getenv("DISPLAY");
    // The text after the last colon: ":99" gives "99", from which the loop below makes "unix:99",
    // ":99.0" and "unix/:99.0".
    const std::string number = display.substr(display.rfind(':') + 1);
    auto first = Start({"/s"});
    WaitForSaverWindow();
    for (const std::string& other : {"unix:" + number, ":" + number + ".0", "unix/:" + number + ".0"}) {
        // The first copy runs through the whole loop, so each spelling is tried against the same
        // running saver.
        auto second = Start({"/c"}, {{"DISPLAY", other}});
        EXPECT_EQ(ExitCodeWithin(*second), 1) << other;
    }
    m_x.PressKey(XK_a);
    EXPECT_EQ(ExitCodeWithin(*first), 0);
}

class StartTest : public SaverTest {};

TEST_F(StartTest, AKilledCopyDoesNotBlockTheNextStart)
{
    auto first = Start({"/s"});
    WaitForSaverWindow();
    // SIGKILL cannot be caught, so the first copy gets no chance to clean up after itself.
    first->Signal(SIGKILL);
    // Without this wait the next start could meet a copy that is still on its way out.
    first->WaitForExit(10s);
    auto next = Start({"/s"});
    WaitForSaverWindow();
    m_x.PressKey(XK_a);
    EXPECT_EQ(ExitCodeWithin(*next), 0);
}

struct NoDisplayCase {
    const char* name;
    const char* display; // null: DISPLAY not set
    std::vector<std::string> arguments;
    const char* said;    // what standard error must say
    int exitCode;        // the framework's "failed" for the Windows modes, 64 for the host options
};

class NoDisplayTest : public SaverTest, public testing::WithParamInterface<NoDisplayCase> {};

// No X server where DISPLAY points (or no DISPLAY): every mode says which display it could not open.
TEST_P(NoDisplayTest, SaysWhichDisplayCouldNotBeOpenedAndEndsWithANonzeroCode)
{
    const NoDisplayCase& c = GetParam();
    // Copied into a string because the pointer from getenv may not survive the unsetenv and setenv
    // below.
    const std::string display = getenv("DISPLAY");
    if (!c.display)
        unsetenv("DISPLAY");
    auto saver = c.display ? Start(c.arguments, {{"DISPLAY", c.display}}) : Start(c.arguments);
    // Put back right after the start and before the checks, so the later tests in this process
    // find their display again.
    setenv("DISPLAY", display.c_str(), 1);
    EXPECT_EQ(ExitCodeWithin(*saver, 20s), c.exitCode);
    const std::string said = saver->Errors();
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
    // The message has to be about the display itself, not about a later step that failed for want
    // of a window.
    EXPECT_EQ(said.find("Invalid window handle"), std::string::npos) << said;
}

INSTANTIATE_TEST_SUITE_P(
    Modes, NoDisplayTest,
    testing::Values(
        NoDisplayCase{"NotSet", nullptr, {"/s"}, "no X display: DISPLAY is not set; start it from a desktop session or set DISPLAY", 10},
        NoDisplayCase{"NoServerFullScreen", ":987", {"/s"}, "the X display \":987\" could not be opened; check that", 10},
        NoDisplayCase{"NoServerSettings", ":987", {"/c"}, "the X display \":987\" could not be opened", 10},
        NoDisplayCase{"NoServerPreview", ":987", {"/p", "4321"}, "the X display \":987\" could not be opened", 10},
        NoDisplayCase{"NotSetRoot", nullptr, {"--root"}, "no X display: DISPLAY is not set; start it", 64},
        NoDisplayCase{"NotSetWindowId", nullptr, {"--window-id", "0x1234"}, "no X display: DISPLAY is not set", 64},
        NoDisplayCase{"NoServerWindowId", ":987", {"--window-id", "0x1234"}, "the X display \":987\" could not be opened", 64}),
    [](const testing::TestParamInfo<NoDisplayCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace e2e
