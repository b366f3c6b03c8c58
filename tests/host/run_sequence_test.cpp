// The run sequence on the real framework under Xvfb: the order in which the application is driven,
// the exit codes, the error path and the callbacks' lifetime.
#include "host_scenario.h"
#include "faulty_direct3d.h"
#include "x_input.h"

#include <gtest/gtest.h>

#include <DXUTtesting.h>
#include <dxerr9.h>

#include <X11/keysym.h>

#include <cstdlib>
#include <functional>
#include <new>

namespace {

// The scenario posts its quit in the fifth FrameMove, so frames 1 to 4 are complete and can be
// compared line by line. What the host does with frame 5 is left unchecked.
TEST(RunSequence, NormalEndDrivesTheApplicationInOrderAndReturnsZero)
{
    ChildProcess child([] {
        RecordingApp::Script script;
        script.frameMove = [](IDirect3DDevice9*, int frame) { QuitAtFrame(frame, 5); };
        return RunTestMode(script);
    });
    const ChildResult result = child.Finish(60s);
    ASSERT_TRUE(result.exited) << result.err;
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const std::vector<std::string> log = result.OutLines();

    const int firstReset = IndexOf(log, "OnResetDevice");
    const int start = IndexOf(log, "OnStart");
    // IndexOf gives -1 for a missing line, which would pass any "less than" check on its left
    // side. With firstReset known to be 0 or more, a missing OnStart or FrameMove 1 fails the
    // comparisons below.
    ASSERT_GE(firstReset, 0);
    EXPECT_LT(firstReset, start) << "the device is reset before the application starts";
    EXPECT_LT(start, IndexOf(log, "FrameMove 1"));
    for (int frame = 1; frame <= 4; ++frame) {
        const std::string n = std::to_string(frame);
        const int move = IndexOf(log, "FrameMove " + n);
        ASSERT_GE(move, 0) << "frame " << n;
        const std::vector<std::string> expected{"FrameMove " + n, "PreRender", "FrameRender " + n, "PostRender"};
        // Comparing four neighbouring lines also catches an extra event between them. The std::min
        // keeps the range inside the log: if it ends two lines after `move`, the shorter vector
        // simply differs from the expected one.
        EXPECT_EQ(std::vector<std::string>(log.begin() + move, log.begin() + std::min<size_t>(move + 4, log.size())),
                  expected);
    }
    // Stop comes before the shutdown's loss and destruction; the application is deleted last.
    const int stop = IndexOf(log, "OnStop");
    ASSERT_GE(stop, 0);
    // The comparison runs to the end of the log, so nothing may follow "~App". RunTestMode records
    // "Run 0" while the host still exists, which is why the deletion of the application comes
    // after it.
    EXPECT_EQ(std::vector<std::string>(log.begin() + stop, log.end()),
              (std::vector<std::string>{"OnStop", "OnLostDevice", "OnLostDevice", "Run 0", "~App"}));
}

TEST(RunSequence, KeyMessagesAndKeyEventsReachTheHostsHandlers)
{
    ChildProcess child([] {
        RecordingApp::Script script;
        script.frameMove = [](IDirect3DDevice9*, int frame) {
            if (frame == 3) {
                RECT window{};
                GetWindowRect(DXUTGetHWND(), &window);
                // The pointer has to be over the window for it to get the keyboard, so the key is
                // pressed at the centre of the window's rectangle. This runs inside a frame
                // because only then does the window surely exist.
                xinput::PressKeyAt((window.left + window.right) / 2, (window.top + window.bottom) / 2, XK_a);
            }
            // The key travels through the X server and comes back as messages some frames later.
            // Quitting at frame 60 leaves the loop 57 frames after the press to receive them.
            QuitAtFrame(frame, 60);
        };
        return RunTestMode(script);
    });
    const ChildResult result = child.Finish(60s);
    ASSERT_TRUE(result.exited) << result.err;
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const std::vector<std::string> log = result.OutLines();
    // The keysym is the lower-case a, but the virtual key code of a letter is its capital's: 65.
    // The press is therefore logged as "Message 256 65" and then "Key 65 1 0", the last two
    // numbers being keyDown and altDown.
    const std::string a = std::to_string('A');
    const int down = IndexOf(log, "Message " + std::to_string(WM_KEYDOWN) + " " + a);
    const int up = IndexOf(log, "Message " + std::to_string(WM_KEYUP) + " " + a);
    ASSERT_GE(down, 0) << result.out;
    ASSERT_GT(up, down) << result.out;
    // A missing key event gives -1, which is not greater than `down`, so this checks both presence
    // and order.
    EXPECT_GT(IndexOf(log, "Key " + a + " 1 0"), down) << "the message comes before the key event";
    EXPECT_GT(IndexOf(log, "Key " + a + " 0 0"), up);
}

// A stale registration would call into the destroyed host when the framework runs again.
TEST(RunSequence, AfterTheHostIsDestroyedTheFrameworkCallsNothingOfIt)
{
    ChildProcess child([] {
        RecordingApp::Script script;
        script.frameMove = [](IDirect3DDevice9*, int frame) { QuitAtFrame(frame, 2); };
        // Each stage of the child has its own exit code: 2 for the first run, 3 for setting the
        // framework up again, 4 for its second loop. The number in a failed assertion tells which
        // stage broke.
        if (RunTestMode(script) != 0)
            return 2;
        Record("framework again");
        // No callbacks are passed this time, so a call into the host could only come from a
        // registration left by the first run. Creating the device is part of the check: a leftover
        // reset callback would log "Reset 320x240".
        if (FAILED(DXUTInit(false, true, false, false)) ||
            FAILED(DXUTCreateWindow("again", nullptr, nullptr, nullptr, CW_USEDEFAULT, CW_USEDEFAULT)) ||
            FAILED(DXUTCreateDevice(0, true, 320, 240, nullptr, nullptr, nullptr)))
            return 3;
        // Queued ahead of the quit, so that the second loop has an ordinary message to dispatch as
        // well.
        PostMessageA(DXUTGetHWND(), WM_USER, 0, 0);
        PostQuitMessage(0);
        if (FAILED(DXUTMainLoop(nullptr)))
            return 4;
        DXUTShutdown(0);
        Record("framework done");
        return 0;
    });
    const ChildResult result = child.Finish(60s);
    ASSERT_TRUE(result.exited) << result.err;
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const std::vector<std::string> log = result.OutLines();
    const int again = IndexOf(log, "framework again");
    ASSERT_GE(again, 0);
    EXPECT_EQ(std::vector<std::string>(log.begin() + again, log.end()),
              (std::vector<std::string>{"framework again", "framework done"}));
}

// One failure of the run: reported once (one message box, closed here with a real Return; its text on
// standard error), no Stop, a nonzero exit code that is not 1.
struct RunFailure {
    // Also becomes the last part of the test's name, where googletest accepts only letters, digits
    // and underscores.
    const char* name;
    // Called in the child, just before the run, to build the script there.
    std::function<RecordingApp::Script()> script;
    HRESULT reported; // its text appears once on standard error

    // Whether OnResetDevice is called at all; a call that fails counts too, since it is recorded
    // before it returns.
    bool reset;
    // Whether the run gets as far as OnStart, and with it to the first FrameMove.
    bool started;
    bool injectCreateDeviceFault = false;
};

// googletest finds this by argument-dependent lookup and prints the name instead of the bytes of
// the struct.
void PrintTo(const RunFailure& failure, std::ostream* out) { *out << failure.name; }

class RunFailureTest : public testing::TestWithParam<RunFailure> {};

TEST_P(RunFailureTest, IsReportedOnceAndEndsWithTheFrameworksExitCode)
{
    const RunFailure& failure = GetParam();
    ChildProcess child([&] {
        if (failure.injectCreateDeviceFault) {
            // Both the fault and the factory must be in place before RunTestMode, because the
            // device is created during the run's initialisation.
            testsupport::D3DFaults().Fail(testsupport::D3DCall::CreateDevice, E_OUTOFMEMORY, 1000);
            DXUTSetDirect3DFactory(testsupport::FaultyDirect3DCreate9);
        }
        return RunTestMode(failure.script());
    });
    int boxes = 0;
    // The box waits for an answer, so the parent has to press Return while the child is still
    // running; a plain Finish would only wait for its timeout.
    const ChildResult result = FinishClosingMessageBoxes(child, &boxes);
    ASSERT_TRUE(result.exited) << result.err;
    EXPECT_EQ(boxes, 1) << result.err;
    EXPECT_NE(result.exitCode, 0);
    EXPECT_NE(result.exitCode, 1);
    EXPECT_EQ(CountOf(result.err, DXGetErrorDescription9(failure.reported)), 1) << result.err;
    const std::vector<std::string> log = result.OutLines();
    EXPECT_EQ(Contains(log, "OnResetDevice"), failure.reset);
    EXPECT_EQ(Contains(log, "OnStart"), failure.started);
    EXPECT_EQ(Contains(log, "FrameMove 1"), failure.started) << "the loop runs only after a start";
    EXPECT_FALSE(Contains(log, "OnStop")) << "Stop is skipped on the error path";
    // Guards the index below, which would wrap around on a log of fewer than two lines.
    ASSERT_GE(log.size(), 2u);
    // The line before the last is the code that Run returned, and it must match the exit code of
    // the process. The last line is left for the "~App" of the host's destruction.
    EXPECT_EQ(log[log.size() - 2], "Run " + std::to_string(result.exitCode));
}

// Nothing in an empty script ends the loop, so it suits only a run that fails before its first
// frame.
RecordingApp::Script NoScript()
{
    return {};
}

RecordingApp::Script FailingFirstReset()
{
    RecordingApp::Script script;
    // RecordingApp counts its resets from 1, so this is the one made while the device is being
    // created, before OnStart.
    script.failingReset = 1;
    script.resetFailure = D3DERR_OUTOFVIDEOMEMORY;
    return script;
}

// The window is resized at frame 3; the reset that follows fails.
RecordingApp::Script FailingResetInTheLoop()
{
    RecordingApp::Script script;
    // Reset 1 belongs to the creation of the device and succeeds; reset 2 is the one caused by the
    // change from 320 x 240 to 400 x 300.
    script.failingReset = 2;
    script.resetFailure = D3DERR_INVALIDCALL;
    script.frameMove = [](IDirect3DDevice9*, int frame) {
        if (frame == 3)
            SetWindowPos(DXUTGetHWND(), nullptr, 0, 0, 400, 300, SWP_NOMOVE | SWP_NOZORDER);
        // A fallback: if the resize led to no failure, the run would end normally with 0 and the
        // test would fail quickly instead of waiting for its timeout.
        QuitAtFrame(frame, 300);
    };
    return script;
}

// As the particle array does when a hand-edited count is far beyond memory.
RecordingApp::Script OutOfMemoryInFrameMove()
{
    RecordingApp::Script script;
    // There is no quit here: the exception itself has to end the run, and it is expected to be
    // reported as E_OUTOFMEMORY.
    script.frameMove = [](IDirect3DDevice9*, int frame) {
        if (frame == 3)
            throw std::bad_alloc();
    };
    return script;
}

// The values after each script are the reported error, `reset` and `started`.
// ResetFailsInsideInit, for example, has true and false: OnResetDevice is logged, OnStart is not.
INSTANTIATE_TEST_SUITE_P(
    Host, RunFailureTest,
    testing::Values(RunFailure{"DeviceCreationFailsInsideInit", NoScript, E_OUTOFMEMORY, false, false, true},
                    RunFailure{"ResetFailsInsideInit", FailingFirstReset, D3DERR_OUTOFVIDEOMEMORY, true, false},
                    RunFailure{"ResetFailsInTheLoop", FailingResetInTheLoop, D3DERR_INVALIDCALL, true, true},
                    RunFailure{"PopulationOutOfMemory", OutOfMemoryInFrameMove, E_OUTOFMEMORY, true, true}),
    [](const testing::TestParamInfo<RunFailure>& info) { return std::string(info.param.name); });

// The framework reports a failure of its own inside the loop (here: the device cannot be reset to the
// new window size) and closes its window. The loop ends as usual, Stop and the shutdown run, but the
// run failed: the exit code stays the framework's nonzero one, and the host reports nothing more.
TEST(RunSequence, AFrameworkFailureInsideTheLoopKeepsItsNonzeroExitCode)
{
    ChildProcess child([] {
        // The fault sits in the device's own Reset, not in the application's OnResetDevice as in
        // FailingResetInTheLoop. Creating the device still works, so the loop is reached.
        testsupport::D3DFaults().Fail(testsupport::D3DCall::Reset, D3DERR_INVALIDCALL, 1000);
        DXUTSetDirect3DFactory(testsupport::FaultyDirect3DCreate9);
        RecordingApp::Script script;
        script.frameMove = [](IDirect3DDevice9*, int frame) {
            if (frame == 3)
                SetWindowPos(DXUTGetHWND(), nullptr, 0, 0, 400, 300, SWP_NOMOVE | SWP_NOZORDER);
            QuitAtFrame(frame, 300);
        };
        return RunTestMode(script);
    });
    int boxes = 0;
    const ChildResult result = FinishClosingMessageBoxes(child, &boxes);
    ASSERT_TRUE(result.exited) << result.err;
    EXPECT_EQ(boxes, 1) << result.err;
    EXPECT_NE(result.exitCode, 0);
    EXPECT_NE(result.exitCode, 1);
    const std::vector<std::string> log = result.OutLines();
    // Frame 300 is the fallback quit; its absence shows that the failure ended the loop.
    EXPECT_FALSE(Contains(log, "FrameMove 300"));
    // Unlike the cases of RunFailureTest, this run leaves the loop the usual way, so OnStop must
    // be there.
    EXPECT_TRUE(Contains(log, "OnStop"));
    EXPECT_TRUE(Contains(log, "Run " + std::to_string(result.exitCode)));
}

TEST(RunSequence, WithoutAnXDisplayFailsWithAMessageAndANonzeroCode)
{
    ChildProcess child([] {
        // Done in the child, so the test process keeps its own DISPLAY for the other tests.
        unsetenv("DISPLAY");
        return RunTestMode({});
    });
    const ChildResult result = child.Finish(60s);
    // The empty script never quits, so a run that did not fail at once would last until the
    // timeout. Checking that first gives a clearer message than a failed `exited`.
    ASSERT_FALSE(result.timedOut) << "the run hung without a display";
    ASSERT_TRUE(result.exited) << result.err;
    EXPECT_NE(result.exitCode, 0);
    EXPECT_NE(result.exitCode, 1);
    EXPECT_FALSE(result.err.empty());
    EXPECT_FALSE(Contains(result.OutLines(), "OnStart"));
}

} // namespace
