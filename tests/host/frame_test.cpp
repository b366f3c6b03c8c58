// The frame on the real framework and device under Xvfb: every frame starts from opaque black, a
// failing step costs one line on the debugger output and the rest of that frame only, and a resized
// window gets a device of its new size.
#include "bgra_pixels.h"
#include "faulty_direct3d.h"
#include "host_scenario.h"

#include "app/status_exception.h"

#include <gtest/gtest.h>

#include <DXUTtesting.h>
#include <dxerr9.h>

namespace {

// Pixels of the back buffer that are not opaque black (B, G, R, A = 0, 0, 0, 255); -1 when it cannot
// be read.
int CountNotOpaqueBlack(IDirect3DDevice9* device)
{
    const testsupport::BgraPixels pixels = testsupport::ReadBackBuffer(device);
    // A failed read gives -1, not 0, so it can pass neither as black in BackBufferIsOpaqueBlack
    // nor as drawn pixels in the "greater than 0" check further down.
    if (pixels.bytes.empty())
        return -1;
    int count = 0;
    for (size_t i = 0; i + 3 < pixels.bytes.size(); i += 4) {
        const uint8_t* pixel = &pixels.bytes[i];
        // Alpha counts as well: a pixel of 0, 0, 0, 0 is black to the eye but not opaque, so it
        // adds one.
        count += !(pixel[0] == 0 && pixel[1] == 0 && pixel[2] == 0 && pixel[3] == 255);
    }
    return count;
}

bool BackBufferIsOpaqueBlack(IDirect3DDevice9* device)
{
    return CountNotOpaqueBlack(device) == 0;
}

TEST(Frame, EveryFrameStartsFromOpaqueBlack)
{
    ChildProcess child([] {
        RecordingApp::Script script;
        // The quit message is only posted here, in FrameMove; frame 6 is still expected to render,
        // since the loop at the end looks for "black 6".
        script.frameMove = [](IDirect3DDevice9*, int frame) { QuitAtFrame(frame, 6); };
        // Each frame checks what the host cleared to, then paints the whole target red.
        script.frameRender = [](IDirect3DDevice9* device, int frame) {
            Record((BackBufferIsOpaqueBlack(device) ? "black " : "not black ") + std::to_string(frame));
            // Without the red, a back buffer left black by an earlier frame would look the same as
            // a freshly cleared one, and a missing clear would go unnoticed.
            device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(255, 0, 0), 1.0f, 0);
        };
        return RunTestMode(script);
    });
    const ChildResult result = child.Finish(60s);
    ASSERT_TRUE(result.exited) << result.err;
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const std::vector<std::string> log = result.OutLines();
    for (int frame = 1; frame <= 6; ++frame)
        EXPECT_TRUE(Contains(log, "black " + std::to_string(frame))) << "frame " << frame << "\n" << result.out;
}

// The real application (CreateSaverApp, settings from the test program's own file, which is absent):
// each frame's scene begins on opaque black, and the particles drawn on it show.
TEST(Frame, TheRealApplicationDrawsItsParticlesOnOpaqueBlack)
{
    ChildProcess child([] {
        TestMode host;
        // TestMode runs this hook before the host's own PreRender, so it sees the target before
        // anything of the scene is drawn. The post hook runs after the application's FrameRender,
        // so the pixels it counts are what the application drew.
        host.m_onPreRender = [](IDirect3DDevice9* device, int frame) {
            Record("pre " + std::to_string(frame) + (BackBufferIsOpaqueBlack(device) ? " black" : " not black"));
        };
        host.m_onPostRender = [](IDirect3DDevice9* device, int frame) {
            Record("post " + std::to_string(frame) + " " + std::to_string(CountNotOpaqueBlack(device)));
            // Quitting from the last hook of frame 5 means both lines of that frame are already
            // recorded.
            QuitAtFrame(frame, 5);
        };
        const int code = host.Run();
        Record("Run " + std::to_string(code));
        return code;
    });
    int boxes = 0;
    // An error box would hold up the child until the timeout. Here it is closed and counted, so
    // the test fails on the count instead.
    const ChildResult result = FinishClosingMessageBoxes(child, &boxes);
    ASSERT_TRUE(result.exited) << result.err;
    EXPECT_EQ(boxes, 0) << result.err;
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const std::vector<std::string> log = result.OutLines();
    for (int frame = 1; frame <= 5; ++frame) {
        const std::string n = std::to_string(frame);
        EXPECT_TRUE(Contains(log, "pre " + n + " black")) << result.out;
        // The pixel count is not known in advance, so the line is found by its start. The space
        // after the number keeps "post 1 " from matching a line such as "post 10 7".
        const auto post = std::find_if(log.begin(), log.end(),
                                       [&](const std::string& l) { return l.rfind("post " + n + " ", 0) == 0; });
        ASSERT_NE(post, log.end()) << result.out;
        // "post " and the space after the number make 6 characters: for "post 3 1200" the
        // substring starts at 7 and gives 1200.
        EXPECT_GT(std::stoi(post->substr(6 + n.size())), 0) << "nothing drawn in frame " << n;
    }
}

// A step of frame 3 fails; the entries after "FrameMove 3" up to "FrameMove 4" are the frame's rest.
struct FrameFailure {
    const char* name;
    testsupport::D3DCall failingCall; // D3DCall::Count: the application's FrameRender throws instead
    std::vector<std::string> frameThree;
};

// GoogleTest finds this overload by the argument's type and uses it to print the parameter by name
// instead of as raw bytes.
void PrintTo(const FrameFailure& failure, std::ostream* out) { *out << failure.name; }

class FrameFailureTest : public testing::TestWithParam<FrameFailure> {};

TEST_P(FrameFailureTest, WritesOneLineAndSkipsTheRestOfThatFrameOnly)
{
    const FrameFailure& failure = GetParam();
    ChildProcess child([&] {
        RecordingApp::Script script;
        // Quitting in frame 5 leaves frame 4 whole, which the check of the following frame at the
        // end needs.
        script.frameMove = [](IDirect3DDevice9*, int frame) { QuitAtFrame(frame, 5); };
        if (failure.failingCall == testsupport::D3DCall::Count) {
            script.frameRender = [](IDirect3DDevice9*, int frame) {
                if (frame == 3)
                    throw StatusException{D3DERR_INVALIDCALL};
            };
        } else {
            // The host's own calls are the only ones of this kind: the third is frame 3's.
            testsupport::D3DFaults().Fail(failure.failingCall, D3DERR_INVALIDCALL, 1, 2);
            // The factory has to be in place before RunTestMode opens the device; otherwise the
            // device would not come from it and the armed failure would never be met.
            DXUTSetDirect3DFactory(testsupport::FaultyDirect3DCreate9);
        }
        return RunTestMode(script);
    });
    const ChildResult result = child.Finish(60s);
    ASSERT_TRUE(result.exited) << result.err;
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const std::string line = std::string("ERROR:") + DXGetErrorDescription9(D3DERR_INVALIDCALL) + "\r\n";
    // Two counts are needed: this one shows that the expected text was written once, the next that
    // no error line with a different text came with it.
    EXPECT_EQ(CountOf(result.err, line), 1) << result.err;
    EXPECT_EQ(CountOf(result.err, "ERROR:"), 1) << result.err;
    const std::vector<std::string> log = result.OutLines();
    const int three = IndexOf(log, "FrameMove 3");
    const int four = IndexOf(log, "FrameMove 4");
    // These asserts guard the iterator ranges below. A missing "FrameMove 4" gives -1, and begin()
    // + four would then lie before the start of the log.
    ASSERT_GE(three, 0);
    ASSERT_GT(four, three);
    EXPECT_EQ(std::vector<std::string>(log.begin() + three + 1, log.begin() + four), failure.frameThree);
    const std::vector<std::string> next{"FrameMove 4", "PreRender", "FrameRender 4", "PostRender"};
    // The end is clamped to the log's size, so a run that stops early gives a shorter list and a
    // failed comparison, not a read past the end.
    EXPECT_EQ(std::vector<std::string>(log.begin() + four, log.begin() + std::min<size_t>(four + 4, log.size())),
              next);
}

// Clear and BeginScene come before the scene's hooks, so their failure leaves nothing between the
// two FrameMove lines. The throw comes after PreRender and "FrameRender 3" are recorded, so only
// PostRender is missing. The names become part of the test names, so they must be unique and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Host, FrameFailureTest,
    testing::Values(FrameFailure{"Clear", testsupport::D3DCall::Clear, {}},
                    FrameFailure{"BeginScene", testsupport::D3DCall::BeginScene, {}},
                    FrameFailure{"ApplicationFrameRender", testsupport::D3DCall::Count,
                                 {"PreRender", "FrameRender 3"}}),
    [](const testing::TestParamInfo<FrameFailure>& info) { return std::string(info.param.name); });

TEST(Frame, NoClearWhenTheApplicationAsksForNoClearFlags)
{
    ChildProcess child([] {
        // No failure is armed here: the factory serves only to count the Clear calls.
        DXUTSetDirect3DFactory(testsupport::FaultyDirect3DCreate9);
        RecordingApp::Script script;
        script.clearFlags = 0;
        script.frameMove = [](IDirect3DDevice9*, int frame) { QuitAtFrame(frame, 4); };
        const int code = RunTestMode(script);
        // The counter lives in the child process, so its value has to reach the parent through the
        // log, and it is read after the run to cover every frame.
        Record("clears " + std::to_string(testsupport::D3DFaults().Calls(testsupport::D3DCall::Clear)));
        return code;
    });
    const ChildResult result = child.Finish(60s);
    ASSERT_TRUE(result.exited) << result.err;
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // This shows that frames were really rendered; a run that drew nothing would also report
    // "clears 0".
    EXPECT_TRUE(Contains(result.OutLines(), "FrameRender 4"));
    EXPECT_TRUE(Contains(result.OutLines(), "clears 0")) << result.out;
}

TEST(Frame, ResizingTheWindowResetsTheDeviceToTheNewSize)
{
    ChildProcess child([] {
        RecordingApp::Script script;
        script.frameMove = [](IDirect3DDevice9*, int frame) {
            if (frame == 3) {
                Record("resize");
                // The flags make the call ignore the position and the window before it, so the
                // zeros and the null have no effect. 400 x 300 is the size of the whole window;
                // the client area may be smaller, which is why the test measures it instead of
                // expecting 400x300.
                SetWindowPos(DXUTGetHWND(), nullptr, 0, 0, 400, 300, SWP_NOMOVE | SWP_NOZORDER);
            }
            // Waiting until frame 40 leaves the frames in between for the resize to arrive and the
            // device to be reset.
            if (frame == 40) {
                RECT client{};
                GetClientRect(DXUTGetHWND(), &client);
                Record("client " + std::to_string(client.right - client.left) + "x" +
                       std::to_string(client.bottom - client.top));
                PostQuitMessage(0);
            }
        };
        return RunTestMode(script);
    });
    const ChildResult result = child.Finish(60s);
    ASSERT_TRUE(result.exited) << result.err;
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const std::vector<std::string> log = result.OutLines();
    const int resize = IndexOf(log, "resize");
    ASSERT_GE(resize, 0);
    const auto client = std::find_if(log.begin(), log.end(), [](const std::string& l) { return l.rfind("client ", 0) == 0; });
    ASSERT_NE(client, log.end());
    const std::string size = client->substr(7);
    // 320x240 is the size TestMode::OpenDevice asks for, so a different size proves that the
    // window did change.
    EXPECT_NE(size, "320x240");
    // Both searches start at the "resize" line, so device events from the start of the run are not
    // mistaken for this reset.
    const int lost = IndexOf(log, "OnLostDevice", resize);
    const int reset = IndexOf(log, "Reset " + size, resize);
    ASSERT_GE(lost, 0) << result.out;
    ASSERT_GE(reset, 0) << result.out;
    EXPECT_LT(lost, reset);
    // TestMode records "Reset" before it calls the host's handler, so the application's own
    // notification must be the very next line. If there is none, at() throws and the test fails.
    EXPECT_EQ(log.at(reset + 1), "OnResetDevice");
}

} // namespace
