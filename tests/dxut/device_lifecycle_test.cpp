// The device's life cycle: creation with its callbacks, resets when the window's size changes,
// replacement, failures of each step, and shutdown.
#include "framework_fixture.h"
#include "x_test_input.h"

#include <dxerr9.h>

using testsupport::D3DCall;
using testsupport::D3DFaults;
using Log = std::vector<std::string>;

namespace {

// Creates, resizes, replaces and shuts down devices through the DXUT functions and checks the
// results, the framework's state and the order of the callbacks. The fixture's callbacks append
// entries such as "reset 640x480" to m_log, and the m_on... hooks let a test decide what a
// callback returns. D3DFaults counts the Direct3D calls and can make one fail. A healthy device
// goes through created and reset, then lost and reset for each change of size, and finally lost
// and destroyed.
SIZE ClientSizeOf(HWND window)
{
    RECT rect{};
    GetClientRect(window, &rect);
    return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

} // namespace

TEST_F(FrameworkTest, RunsTheCreatedThenTheResetCallbackInsideCreateDevice)
{
    ASSERT_EQ(S_OK, CreateWindowedDevice(640, 480));
    EXPECT_EQ((Log{"created 640x480", "reset 640x480"}), m_log);
    ASSERT_NE(nullptr, DXUTGetD3DDevice());
    EXPECT_TRUE(DXUTIsWindowed());
    const DXUTDeviceSettings settings = DXUTGetDeviceSettings();
    EXPECT_EQ(640u, settings.pp.BackBufferWidth);
    EXPECT_EQ(480u, settings.pp.BackBufferHeight);
    EXPECT_EQ(DXUTGetHWND(), settings.pp.hDeviceWindow);
    EXPECT_EQ(640u, DXUTGetBackBufferSurfaceDesc()->Width);
    EXPECT_EQ(480u, DXUTGetBackBufferSurfaceDesc()->Height);
    EXPECT_TRUE(IsWindowVisible(DXUTGetHWND()));
    EXPECT_EQ(1, D3DFaults().Calls(D3DCall::CreateDevice));
}

TEST_F(FrameworkTest, GivesTheWindowTheRequestedClientSizeOrUsesItsOwn)
{
    ASSERT_EQ(S_OK, CreateWindowedDevice(800, 600));
    // The window's new size is waited for while messages are pumped, not read straight after the
    // call.
    ASSERT_TRUE(PumpUntil([] { return ClientSizeOf(DXUTGetHWND()).cx == 800; }));
    EXPECT_EQ(600, ClientSizeOf(DXUTGetHWND()).cy);

    // A size of 0x0 leaves the window as it is, and the back buffer follows its client area.
    ASSERT_EQ(S_OK, CreateWindowedDevice(0, 0));
    const SIZE client = ClientSizeOf(DXUTGetHWND());
    EXPECT_EQ(static_cast<UINT>(client.cx), DXUTGetDeviceSettings().pp.BackBufferWidth);
    EXPECT_EQ(static_cast<UINT>(client.cy), DXUTGetDeviceSettings().pp.BackBufferHeight);
}

TEST_F(FrameworkTest, OffersTheSettingsToTheCallbacksAndUsesTheirChange)
{
    bool offeredWindowedX8R8G8B8 = false;
    // Runs before the device is created, so the changed interval goes into the creation and is
    // found in the current settings afterwards. Returning true accepts the settings.
    m_onModifySettings = [&](DXUTDeviceSettings* settings) {
        offeredWindowedX8R8G8B8 = settings->pp.Windowed && settings->pp.BackBufferFormat == D3DFMT_X8R8G8B8 &&
                                  settings->pp.BackBufferWidth == 640;
        settings->pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        return true;
    };
    ASSERT_EQ(S_OK, CreateWindowedDevice(640, 480));
    EXPECT_TRUE(offeredWindowedX8R8G8B8);
    EXPECT_EQ(D3DPRESENT_INTERVAL_IMMEDIATE, DXUTGetDeviceSettings().pp.PresentationInterval);
}

TEST_F(FrameworkTest, EnumeratesTheAdaptersModes)
{
    ASSERT_EQ(S_OK, CreateWindowedDevice());
    ASSERT_NE(nullptr, DXUTGetEnumeration());
    CD3DEnumAdapterInfo* adapter = DXUTGetEnumeration()->GetAdapterInfo(0);
    ASSERT_NE(nullptr, adapter);
    ASSERT_FALSE(adapter->displayModeList.empty());
    bool listsTheScreen = false;
    for (const D3DDISPLAYMODE& mode : adapter->displayModeList) {
        EXPECT_GE(mode.Width, 640u);
        EXPECT_GE(mode.Height, 480u);
        // 1024x768 is the desktop size of the test screen, the same one the full-screen test gets
        // for a 0x0 request.
        listsTheScreen = listsTheScreen || (mode.Width == 1024 && mode.Height == 768);
    }
    EXPECT_TRUE(listsTheScreen);
}

TEST_F(FrameworkTest, ResetsTheDeviceToTheNewClientSizeWhenTheWindowIsResized)
{
    struct Way {
        const char* name;
        std::function<void(HWND, int, int)> resize;
    };
    // Declared before the table because the second entry's lambda holds a reference to it.
    XTestInput x;
    const Way ways[] = {
        {"SetWindowPos",
         [](HWND window, int width, int height) {
             // SetWindowPos takes the outer size, so the wanted client area is first grown by the
             // borders and title bar.
             RECT frame{0, 0, width, height};
             AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
             SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                          SWP_NOMOVE | SWP_NOZORDER);
         }},
        {"XResizeWindow", [&](HWND window, int width, int height) { x.Resize(window, width, height); }},
    };
    ASSERT_EQ(S_OK, CreateWindowedDevice(640, 480));
    int width = 700;
    for (const Way& way : ways) {
        m_log.clear();
        way.resize(DXUTGetHWND(), width, 500);
        // The width differs on each round, 700 and then 750, so the condition cannot already be
        // true from the round before.
        ASSERT_TRUE(PumpUntil([&] { return DXUTGetDeviceSettings().pp.BackBufferWidth == static_cast<UINT>(width); }))
            << way.name;
        // One lost and one reset entry mean that a resize led to a single reset, and the absence
        // of destroyed and created shows that the device was kept.
        EXPECT_EQ((Log{"lost", SizeEntry("reset", width, 500)}), m_log) << way.name;
        EXPECT_EQ(500u, DXUTGetDeviceSettings().pp.BackBufferHeight) << way.name;
        EXPECT_EQ(static_cast<UINT>(width), DXUTGetBackBufferSurfaceDesc()->Width) << way.name;
        width += 50;
    }
    EXPECT_EQ(2, D3DFaults().Calls(D3DCall::Reset));
}

TEST_F(FrameworkTest, ShutdownRunsLostThenDestroyedAndSetsTheExitCode)
{
    ASSERT_EQ(S_OK, CreateWindowedDevice());
    // Saved beforehand, because DXUTGetHWND returns null after the shutdown and the old handle is
    // needed to see that the window is gone.
    HWND window = DXUTGetHWND();
    m_log.clear();
    DXUTShutdown(7);
    EXPECT_EQ((Log{"lost", "destroyed"}), m_log);
    EXPECT_EQ(7, DXUTGetExitCode());
    EXPECT_EQ(nullptr, DXUTGetD3DDevice());
    EXPECT_EQ(nullptr, DXUTGetHWND());
    EXPECT_FALSE(IsWindow(window));
    // The framework's own teardown posts no quit message for a later loop to trip over.
    EXPECT_TRUE(PumpUntil([] { return true; }));
    EXPECT_FALSE(m_quitSeen);
    // Shuts down once more when the device and window are already gone.
    DXUTShutdown(0);
}

TEST_F(FrameworkTest, ReplacesAnExistingDevice)
{
    ASSERT_EQ(S_OK, CreateWindowedDevice(640, 480));
    ASSERT_EQ(S_OK, CreateWindowedDevice(800, 600));
    // The old device is taken down completely, lost and then destroyed, before the new one reports
    // created.
    EXPECT_EQ((Log{"created 640x480", "reset 640x480", "lost", "destroyed", "created 800x600", "reset 800x600"}),
              m_log);
    EXPECT_EQ(800u, DXUTGetDeviceSettings().pp.BackBufferWidth);
}

TEST_F(FrameworkTest, ReturnsAFailingCreateDeviceWithoutReportingIt)
{
    // The fault serves one call: the second request below succeeds without anything clearing it.
    D3DFaults().Fail(D3DCall::CreateDevice, E_OUTOFMEMORY);
    EXPECT_EQ(E_OUTOFMEMORY, CreateWindowedDevice());
    EXPECT_EQ(0, DXUTGetExitCode());
    EXPECT_EQ(nullptr, DXUTGetD3DDevice());
    EXPECT_TRUE(m_log.empty());
    // The next request succeeds: nothing of the failed one is left behind.
    EXPECT_EQ(S_OK, CreateWindowedDevice());
}

TEST_F(FrameworkTest, FailsWhenTheProgramRefusesTheDevice)
{
    struct Case {
        const char* name;
        bool acceptable;
        bool modified;
        HRESULT expected;
    };
    // Each case lets one of the two callbacks refuse while the other agrees, so the result shows
    // which refusal was met. Both are asked before Direct3D is, hence the count of zero
    // CreateDevice calls after the loop.
    const Case cases[] = {
        {"not acceptable", false, true, DXUTERR_NOCOMPATIBLEDEVICES},
        {"settings refused", true, false, E_ABORT},
    };
    for (const Case& c : cases) {
        m_onIsAcceptable = [&] { return c.acceptable; };
        m_onModifySettings = [&](DXUTDeviceSettings*) { return c.modified; };
        EXPECT_EQ(c.expected, CreateWindowedDevice()) << c.name;
        EXPECT_EQ(nullptr, DXUTGetD3DDevice()) << c.name;
    }
    EXPECT_EQ(0, D3DFaults().Calls(D3DCall::CreateDevice));
    EXPECT_TRUE(m_log.empty());
}

TEST_F(FrameworkTest, ReleasesTheDeviceWhenItsCreatedOrResetCallbackFails)
{
    struct Case {
        const char* name;
        HRESULT created;
        HRESULT reset;
        HRESULT expected;
        Log log;
    };
    // The framework returns its own code for the failing stage, not the callback's. When created
    // fails, no destroyed callback follows; when reset fails, destroyed runs because created had
    // succeeded, but lost does not.
    const Case cases[] = {
        {"created fails", E_FAIL, S_OK, DXUTERR_CREATINGDEVICEOBJECTS, {"created 640x480"}},
        {"reset fails", S_OK, E_OUTOFMEMORY, DXUTERR_RESETTINGDEVICEOBJECTS,
         {"created 640x480", "reset 640x480", "destroyed"}},
    };
    for (const Case& c : cases) {
        // Each case compares the whole log, so entries from the previous one have to go.
        m_log.clear();
        m_onCreated = [&] { return c.created; };
        m_onReset = [&] { return c.reset; };
        EXPECT_EQ(c.expected, CreateWindowedDevice()) << c.name;
        EXPECT_EQ(nullptr, DXUTGetD3DDevice()) << c.name;
        EXPECT_EQ(c.log, m_log) << c.name;
        EXPECT_EQ(0, DXUTGetExitCode()) << c.name;
    }
}

TEST_F(FrameworkTest, LetsAnExceptionOfTheResetCallbackLeaveCreateDevice)
{
    // The exception must reach the caller unchanged, yet the device is still cleaned up on the
    // way: destroyed is logged and no device remains.
    m_onReset = []() -> HRESULT { throw CallbackFailure{E_OUTOFMEMORY}; };
    try {
        CreateWindowedDevice();
        ADD_FAILURE() << "no exception";
    } catch (const CallbackFailure& failure) {
        EXPECT_EQ(E_OUTOFMEMORY, failure.status);
    }
    EXPECT_EQ((Log{"created 640x480", "reset 640x480", "destroyed"}), m_log);
    EXPECT_EQ(nullptr, DXUTGetD3DDevice());
    // Without the throwing hook the next creation succeeds, which shows that the exception left no
    // half-made state behind.
    m_onReset = nullptr;
    EXPECT_EQ(S_OK, CreateWindowedDevice());
}

TEST_F(FrameworkTest, OpensAFullScreenDeviceAtTheDesktopSize)
{
    // Called directly because the fixture's helper asks for windowed devices. A 0x0 request takes
    // the desktop's 1024x768.
    ASSERT_EQ(S_OK, DXUTCreateDevice(0, false, 0, 0, IsDeviceAcceptable, ModifyDeviceSettings, this));
    EXPECT_FALSE(DXUTIsWindowed());
    const DXUTDeviceSettings settings = DXUTGetDeviceSettings();
    EXPECT_EQ(FALSE, settings.pp.Windowed);
    EXPECT_EQ(1024u, settings.pp.BackBufferWidth);
    EXPECT_EQ(768u, settings.pp.BackBufferHeight);
    EXPECT_EQ((Log{"created 1024x768", "reset 1024x768"}), m_log);
}

TEST_F(FrameworkTest, RefusesAFullScreenSizeTheAdapterDoesNotList)
{
    // 1000x700 is refused outright and not replaced by the nearest listed mode.
    EXPECT_EQ(DXUTERR_NOCOMPATIBLEDEVICES,
              DXUTCreateDevice(0, false, 1000, 700, IsDeviceAcceptable, ModifyDeviceSettings, this));
    EXPECT_EQ(nullptr, DXUTGetD3DDevice());
    EXPECT_EQ(0, DXUTGetExitCode());
}

TEST_F(FrameworkTest, HidesAndClipsTheCursorOnlyInFullScreenAsAsked)
{
    // ShowCursor returns the display counter after its change: probe it without changing it.
    const auto cursorCounter = [] {
        // ShowCursor(TRUE) raises the counter by one and returns the new value, so subtracting one
        // gives the value before. The ShowCursor(FALSE) that follows puts it back.
        const int counter = ShowCursor(TRUE) - 1;
        ShowCursor(FALSE);
        return counter;
    };
    const int shown = cursorCounter();
    // Set before any device exists. The setting leaves the windowed device's cursor alone and
    // takes effect when the full-screen one replaces it.
    DXUTSetCursorSettings(false, true);
    ASSERT_EQ(S_OK, CreateWindowedDevice());
    EXPECT_EQ(shown, cursorCounter()) << "windowed: shown";
    ASSERT_EQ(S_OK, DXUTCreateDevice(0, false, 0, 0, IsDeviceAcceptable, ModifyDeviceSettings, this));
    EXPECT_EQ(shown - 1, cursorCounter()) << "full screen: hidden";
    // Changing the setting during full screen acts at once, without a new device. The counter
    // moves by exactly one each way, so hiding and showing stay balanced.
    DXUTSetCursorSettings(true, true);
    EXPECT_EQ(shown, cursorCounter()) << "full screen, show asked: shown at once";
    DXUTSetCursorSettings(false, true);
    EXPECT_EQ(shown - 1, cursorCounter());
    DXUTShutdown(0);
    EXPECT_EQ(shown, cursorCounter()) << "after shutdown: shown";
}
