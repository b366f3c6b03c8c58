// The program under the limits a user or a host may set (ulimit, here prlimit from util-linux): every
// mode runs within an address space of 400000 KiB, and limits too small for the GL driver end the
// run with a message and an exit code, never a signal.
#include "e2e_fixture.h"
#include "sanitizer_build.h"

#include <algorithm>
#include <cstdio>

namespace e2e {
namespace {

const std::vector<std::string> kAddressSpace400000{"prlimit", "--as=409600000", "--"};

// AddressSanitizer reserves terabytes of address space for its shadow memory, and the sanitizers'
// runtime needs file descriptors of its own: no program of that build runs under these limits.

class ProcessLimitsTest : public SaverTest {
protected:
    void SetUp() override
    {
        if (kAddressSanitizer)
            GTEST_SKIP() << "not applicable under the sanitizers";
        if (std::getenv("LP_NUM_THREADS"))
            GTEST_SKIP() << "LP_NUM_THREADS is set for the whole test run: the program leaves it alone";
    }
    static std::string Hex(XWindow window)
    {
        char text[32];
        std::snprintf(text, sizeof text, "0x%lx", window);
        return text;
    }
};

struct LimitedModeCase {
    const char* name;
    std::vector<std::string> arguments; // "$HOST": a host window of the test's
    bool endsByKey;                     // else it ends when the host window goes
    const char* settings = "";          // the settings file
};

class RunsWithinTheLimitTest : public ProcessLimitsTest, public testing::WithParamInterface<LimitedModeCase> {};

TEST_P(RunsWithinTheLimitTest, DrawsAndEndsNormally)
{
    const LimitedModeCase& c = GetParam();
    const XWindow host = m_x.CreatePlainWindow(40, 30, 320, 240, "Host window");
    std::vector<std::string> arguments = c.arguments;
    std::replace(arguments.begin(), arguments.end(), std::string("$HOST"), Hex(host));
    m_install.WriteSettings(c.settings);
    auto saver = Start(arguments, {}, kAddressSpace400000);
    const WindowBox box = c.endsByKey ? m_x.Box(WaitForSaverWindow()) : m_x.Box(host);
    // Before the thread count followed the limit, the driver crashed here (SIGSEGV).
    EXPECT_TRUE(m_x.WaitUntil([&] { return m_x.Capture(box).CountLit(0, 0, box.width, box.height) >= 20 || !saver->Running(); },
                              15s));
    ASSERT_TRUE(saver->Running()) << "ended with " << ExitCodeWithin(*saver) << ": " << saver->Errors();
    std::this_thread::sleep_for(1s); // frames go on
    ASSERT_TRUE(saver->Running()) << "ended with " << ExitCodeWithin(*saver) << ": " << saver->Errors();
    if (c.endsByKey)
        m_x.PressKey(c.arguments[0] == "/s" ? XK_a : XK_Escape);
    else
        m_x.DestroyPlainWindow(host);
    EXPECT_EQ(ExitCodeWithin(*saver), 0) << saver->Errors();
}

INSTANTIATE_TEST_SUITE_P(
    Modes, RunsWithinTheLimitTest,
    testing::Values(LimitedModeCase{"FullScreen", {"/s"}, true}, LimitedModeCase{"Settings", {"/c"}, true},
                    // Enough particles for the simulation's worker threads, which need room as well.
                    LimitedModeCase{"FullScreenCrowded", {"/s"}, true, "[Particle]\nCount=20000\n[Space]\nSize=3000\n"},
                    LimitedModeCase{"Preview", {"/p", "$HOST"}, false},
                    LimitedModeCase{"Hack", {"--window-id", "$HOST"}, false}),
    [](const testing::TestParamInfo<LimitedModeCase>& info) { return std::string(info.param.name); });

struct TooSmallCase {
    const char* name;
    std::vector<std::string> launcher;
    std::vector<std::string> arguments;
    const char* said; // the limit the message names
};

class TooSmallLimitTest : public ProcessLimitsTest, public testing::WithParamInterface<TooSmallCase> {};

// The reason on standard error, then the framework's message box; closing it ends the program.
TEST_P(TooSmallLimitTest, SaysWhichLimitAndEndsWithAnExitCode)
{
    const TooSmallCase& c = GetParam();
    auto saver = Start(c.arguments, {}, c.launcher);
    EXPECT_TRUE(m_x.WaitUntil([&] { return !saver->Errors().empty() || !saver->Running(); }, 15s));
    const std::optional<int> exitCode = CloseMessageBoxUntilExit(*saver);
    ASSERT_TRUE(exitCode.has_value()) << saver->Errors();
    EXPECT_GE(*exitCode, 2) << saver->Errors();
    EXPECT_LE(*exitCode, 10) << "a signal, not an exit code: " << saver->Errors();
    EXPECT_NE(saver->Errors().find(c.said), std::string::npos) << saver->Errors();
}

INSTANTIATE_TEST_SUITE_P(
    Limits, TooSmallLimitTest,
    testing::Values(TooSmallCase{"AddressSpaceFullScreen", {"prlimit", "--as=256000000", "--"}, {"/s"}, "ulimit -v"},
                    TooSmallCase{"AddressSpaceSettings", {"prlimit", "--as=256000000", "--"}, {"/c"}, "ulimit -v"},
                    TooSmallCase{"FileDescriptorsFullScreen", {"prlimit", "--nofile=5", "--"}, {"/s"}, "ulimit -n"},
                    TooSmallCase{"FileDescriptorsSettings", {"prlimit", "--nofile=5", "--"}, {"/c"}, "ulimit -n"}),
    [](const testing::TestParamInfo<TooSmallCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace e2e
