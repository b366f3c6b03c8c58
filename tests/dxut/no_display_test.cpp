// The framework where no X server can be reached: the window cannot be made, and it says so.
#include "child_process.h"

#include <DXUT.h>

#include <gtest/gtest.h>

#include <chrono>

namespace {

// In a fresh child with no DISPLAY: 0 when the window fails cleanly, a numbered check otherwise.
int RunWithoutDisplay()
{
    unsetenv("DISPLAY");
    DXUTInit(false, true, false, false); // Direct3D may or may not start without X
    const HRESULT created = DXUTCreateWindow("Sparkdrift", nullptr, nullptr, nullptr, CW_USEDEFAULT, CW_USEDEFAULT);
    if (SUCCEEDED(created))
        return 1;
    if (DXUTGetHWND())
        return 2;
    if (SUCCEEDED(DXUTMainLoop(nullptr)))
        return 3;
    if (SUCCEEDED(DXUTCreateDevice(0, true, 0, 0, nullptr, nullptr, nullptr)))
        return 4;
    DXUTShutdown(0);
    return 0;
}

} // namespace

TEST(NoDisplay, CreateWindowFailsCleanlyWithoutHanging)
{
    testsupport::ChildProcess child(RunWithoutDisplay);
    const testsupport::ChildResult result = child.Finish(std::chrono::seconds(20));
    ASSERT_FALSE(result.timedOut) << "the framework hung without a display";
    ASSERT_TRUE(result.exited) << "child ended by a signal\n" << result.err;
    EXPECT_EQ(0, result.exitCode) << "failed check number\n" << result.err;
}

TEST(NoDisplay, RefusesOptionsItDoesNotSupport)
{
    EXPECT_EQ(E_NOTIMPL, DXUTInit(true, true, false, false)) << "command-line parsing";
    EXPECT_EQ(E_NOTIMPL, DXUTInit(false, true, false, true)) << "Alt+Enter";
}
