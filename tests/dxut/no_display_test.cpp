// The framework where no X server can be reached: the window cannot be made, and it says so.
#include <DXUT.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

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
    const pid_t child = fork();
    ASSERT_NE(-1, child);
    if (child == 0)
        _exit(RunWithoutDisplay());
    int status = 0;
    pid_t ended = 0;
    for (int waited = 0; waited < 200 && ended == 0; ++waited) {
        ended = waitpid(child, &status, WNOHANG);
        if (ended == 0)
            usleep(100 * 1000);
    }
    if (ended == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        FAIL() << "the framework hung without a display";
    }
    ASSERT_TRUE(WIFEXITED(status)) << "child ended by signal " << WTERMSIG(status);
    EXPECT_EQ(0, WEXITSTATUS(status)) << "failed check number";
}

TEST(NoDisplay, RefusesOptionsItDoesNotSupport)
{
    EXPECT_EQ(E_NOTIMPL, DXUTInit(true, true, false, false)) << "command-line parsing";
    EXPECT_EQ(E_NOTIMPL, DXUTInit(false, true, false, true)) << "Alt+Enter";
}
