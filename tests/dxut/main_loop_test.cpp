// The message and frame loop: frames while idle, the quit message, time and pause, lost devices,
// failures inside the loop and exceptions out of it.
#include "framework_fixture.h"

#include <dxerr9.h>

#include <algorithm>
#include <utility>

using testsupport::D3DCall;
using testsupport::D3DFaults;
using Log = std::vector<std::string>;

TEST_F(FrameworkTest, RunsFrameMoveFrameRenderAndPresentPerIdleFrameUntilTheQuitMessage)
{
    ASSERT_EQ(S_OK, CreateWindowedDevice());
    // Creating the device has logged entries of its own; the checks below count frames alone.
    m_log.clear();
    int frames = 0;
    m_onFrameRender = [&] {
        // Posted while frame 5 renders, so that frame is still presented before the loop sees the
        // message: five move and render pairs, ten entries, five Present calls.
        if (++frames == 5)
            PostQuitMessage(0);
    };
    ASSERT_EQ(S_OK, DXUTMainLoop(nullptr));
    ASSERT_EQ(10u, m_log.size());
    for (size_t i = 0; i < m_log.size(); i += 2)
        EXPECT_EQ((Log{"move", "render"}), Log(m_log.begin() + i, m_log.begin() + i + 2)) << "frame " << i / 2;
    EXPECT_EQ(5, D3DFaults().Calls(D3DCall::Present));
}

TEST_F(FrameworkTest, FailsToRunWithoutAWindow)
{
    // Takes away the window that SetUp() made. TearDown() shuts down once more, which has to be
    // harmless.
    DXUTShutdown(0);
    EXPECT_TRUE(FAILED(DXUTMainLoop(nullptr)));
}

TEST_F(FrameworkTest, WaitsWithoutFramesWhileThereIsNoDevice)
{
    // Posted, not sent, so it waits in the queue until the loop runs. Without a device no frame
    // moves, and RunLoopUntil() could never end the loop.
    PostMessageA(DXUTGetHWND(), WM_CLOSE, 0, 0);
    EXPECT_EQ(S_OK, DXUTMainLoop(nullptr));
    EXPECT_TRUE(m_log.empty());
    EXPECT_EQ(nullptr, DXUTGetHWND()) << "closed window forgotten";
}

TEST_F(FrameworkTest, AdvancesTimeEachFrameAndStopsItWhilePaused)
{
    ASSERT_EQ(S_OK, CreateWindowedDevice());
    // Frames 0-2 run, frame 2 pauses, frames 3-5 are paused, frame 5 resumes, frames 6-7 run.
    m_onFrameMove = [&] {
        // The hook sees the current frame already recorded: a size of 3 means frame 2, which keeps
        // its time, and the pause shows from frame 3. In the same way resuming at size 6, in frame
        // 5, shows from frame 6.
        if (m_frameTimes.size() == 3)
            DXUTPause(true, false);
        if (m_frameTimes.size() == 6)
            DXUTPause(false, false);
    };
    ASSERT_EQ(S_OK, RunLoopUntil([&] { return m_frameTimes.size() >= 8; }));
    ASSERT_GE(m_frameTimes.size(), 8u);
    EXPECT_FALSE(DXUTIsTimePaused());
    for (size_t i = 1; i < m_frameTimes.size(); ++i) {
        const bool paused = i >= 3 && i <= 5;
        EXPECT_EQ(paused, m_frameElapsed[i] == 0.0f) << "frame " << i;
        EXPECT_EQ(paused, m_frameTimes[i] == m_frameTimes[i - 1]) << "frame " << i;
        // Time is a double and elapsed a float, so the difference is narrowed and compared with a
        // small tolerance.
        EXPECT_FLOAT_EQ(static_cast<float>(m_frameTimes[i] - m_frameTimes[i - 1]), m_frameElapsed[i]) << "frame " << i;
    }
}

TEST_F(FrameworkTest, PausedRenderingDrawsNoFrames)
{
    ASSERT_EQ(S_OK, CreateWindowedDevice());
    // The second argument pauses rendering and the first, time. With no frames to run a hook, the
    // posted WM_CLOSE below ends the loop.
    DXUTPause(false, true);
    EXPECT_TRUE(DXUTIsRenderingPaused());
    m_log.clear();
    PostMessageA(DXUTGetHWND(), WM_CLOSE, 0, 0);
    ASSERT_EQ(S_OK, DXUTMainLoop(nullptr));
    EXPECT_TRUE(m_log.empty());
    DXUTPause(false, false);
}

TEST_F(FrameworkTest, ResetsADeviceThatPresentReportsLost)
{
    ASSERT_EQ(S_OK, CreateWindowedDevice());
    D3DFaults().Fail(D3DCall::Present, D3DERR_DEVICELOST);
    m_log.clear();
    // Waiting for a second move shows that frames go on and that the loop didn't merely end after
    // the reset.
    ASSERT_EQ(S_OK, RunLoopUntil([&] { return Count("reset 640x480") == 1 && Count("move") >= 2; }));
    const auto lost = std::find(m_log.begin(), m_log.end(), "lost");
    ASSERT_NE(m_log.end(), lost);
    // Makes sure an entry follows "lost" before it is read.
    ASSERT_NE(m_log.end(), lost + 1);
    EXPECT_EQ("reset 640x480", *(lost + 1));
    EXPECT_EQ(1, D3DFaults().Calls(D3DCall::Reset));
    // A lost device that could be reset is not a failure, so no exit code may be set.
    EXPECT_EQ(0, DXUTGetExitCode());
}

TEST_F(FrameworkTest, ReportsAFailingResetInTheLoopAndClosesTheWindow)
{
    struct Case {
        const char* name;
        bool deviceResetFails;
        HRESULT reported;
    };
    const Case cases[] = {
        {"Reset fails", true, DXUTERR_RESETTINGDEVICE},
        {"reset callback fails", false, DXUTERR_RESETTINGDEVICEOBJECTS},
    };
    for (const Case& c : cases) {
        // Each case starts a run of its own, since the failure closes the window. DXUTInit() also
        // puts the exit code back to 0, so the first case can't satisfy the checks of the second.
        ASSERT_EQ(S_OK, DXUTInit(false, true, false, false)) << c.name;
        ASSERT_EQ(S_OK, DXUTCreateWindow("Framework test", nullptr, nullptr, nullptr, 0, 0)) << c.name;
        ASSERT_EQ(S_OK, CreateWindowedDevice()) << c.name;
        // Set after the device exists, so that its creation succeeds and the reset caused by the
        // resize is what fails.
        if (c.deviceResetFails)
            D3DFaults().Fail(D3DCall::Reset, D3DERR_INVALIDCALL);
        else
            m_onReset = [] { return E_FAIL; };
        bool resized = false;
        // Resizes once, from inside the loop: 500x400 no longer matches the 640x480 back buffer,
        // which calls for a reset.
        m_onFrameMove = [&] {
            if (!std::exchange(resized, true))
                SetWindowPos(DXUTGetHWND(), nullptr, 0, 0, 500, 400, SWP_NOMOVE | SWP_NOZORDER);
        };
        // The failure has to end the loop. If the time-out did, the window would still exist and
        // the next check would fail.
        ASSERT_EQ(S_OK, RunLoopUntil([] { return false; })) << c.name;
        m_onFrameMove = nullptr;
        EXPECT_EQ(nullptr, DXUTGetHWND()) << c.name;
        EXPECT_GE(DXUTGetExitCode(), 2) << c.name;
        const int code = DXUTGetExitCode();
        DXUTShutdown(0);
        EXPECT_EQ(code, DXUTGetExitCode()) << c.name << ": the normal shutdown after the loop keeps the failure";
        // Reporting the expected failure sets its exit code. Since each failure has a distinct
        // code, an unchanged value means that the loop reported this same one.
        DXUTDisplayErrorMessage(c.reported);
        EXPECT_EQ(code, DXUTGetExitCode()) << c.name << ": reported as " << DXGetErrorDescription9(c.reported);
        m_onReset = nullptr;
        // Removes any fault left over, so that the second case meets only its failing callback.
        D3DFaults().Clear();
    }
}

TEST_F(FrameworkTest, LetsAnExceptionOfAFrameCallbackLeaveTheLoop)
{
    ASSERT_EQ(S_OK, CreateWindowedDevice());
    m_onFrameMove = [] { throw CallbackFailure{E_OUTOFMEMORY}; };
    EXPECT_THROW(DXUTMainLoop(nullptr), CallbackFailure);
    // RunLoopUntil() calls the hook already set before its own, so a throwing one left here would
    // end the second loop too.
    m_onFrameMove = nullptr;
    // The framework goes on as before.
    EXPECT_EQ(S_OK, RunLoopUntil([&] { return Count("render") >= 2; }));
}

TEST_F(FrameworkTest, LetsAnExceptionOfTheResetCallbackLeaveTheLoopAfterAResize)
{
    ASSERT_EQ(S_OK, CreateWindowedDevice());
    m_onReset = []() -> HRESULT { throw CallbackFailure{E_OUTOFMEMORY}; };
    // Stands outside the try block: the exception is expected to come out of the loop, not out of
    // the resize.
    SetWindowPos(DXUTGetHWND(), nullptr, 0, 0, 500, 400, SWP_NOMOVE | SWP_NOZORDER);
    try {
        RunLoopUntil([] { return false; }, 3000);
        // Reached when the loop returns normally after its 3 seconds.
        ADD_FAILURE() << "no exception";
    } catch (const CallbackFailure& failure) {
        EXPECT_EQ(E_OUTOFMEMORY, failure.status);
    }
    // The exception goes to the caller as it is and is not also reported as a framework failure.
    EXPECT_EQ(0, DXUTGetExitCode());
    m_onReset = nullptr;
    // Leaves just the entries of the shutdown. The device was created, but its reset callback
    // threw, so "destroyed" must come without a "lost" before it.
    m_log.clear();
    DXUTShutdown(0);
    EXPECT_EQ((Log{"destroyed"}), m_log) << "no lost callback for objects that were never reset";
}
