/*
 * Runs the framework for one test and records what its callbacks report. SetUp() routes Direct3D
 * through the fault decorator, registers the static callbacks with the fixture as context and
 * makes the window; TearDown() undoes this in an order that lets the last callbacks still reach
 * the fixture. Each callback turns its context back into the fixture, writes to the log or lists
 * and then runs the test's hook, if one is set. PumpUntil() and RunLoopUntil() drive messages, the
 * first with a loop of its own, the second through DXUTMainLoop.
 */
#include "framework_fixture.h"

#include <DXUTtesting.h>

#include <algorithm>

namespace {

// The context was made from a FrameworkTest pointer in RegisterCallbacks() or
// CreateWindowedDevice(), so the cast back must name that same type, even when the test is of a
// derived class.
FrameworkTest* Self(void* context) { return static_cast<FrameworkTest*>(context); }

// Empties the thread's message queue, which the tests in this process share. WM_QUIT is dropped,
// or a quit left by one test would end the next test's loop at once.
void DrainMessages()
{
    MSG message{};
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message != WM_QUIT) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
}

} // namespace

std::string SizeEntry(const char* what, UINT width, UINT height)
{
    return std::string(what) + " " + std::to_string(width) + "x" + std::to_string(height);
}

void FrameworkTest::SetUp()
{
    // The fault plan is shared by all tests, so it is emptied before the framework makes its first
    // Direct3D call.
    testsupport::D3DFaults().Clear();
    // Set before DXUTInit() so that the framework gets its Direct3D from the decorator from the
    // start.
    DXUTSetDirect3DFactory(testsupport::FaultyDirect3DCreate9);
    RegisterCallbacks(this);
    ASSERT_EQ(S_OK, DXUTInit(false, true, false, false));
    DXUTSetCursorSettings(true, false);
    if (!m_makeWindow)
        return;
    ASSERT_EQ(S_OK, DXUTCreateWindow("Framework test", nullptr, nullptr, nullptr, CW_USEDEFAULT, CW_USEDEFAULT));
    ASSERT_NE(nullptr, DXUTGetHWND());
}

void FrameworkTest::TearDown()
{
    // Comes first, while the callbacks are still registered, so that the lost and destroyed calls
    // of the shutdown reach the log. Messages are drained after unregistering, so late ones no
    // longer reach the test's hooks.
    DXUTShutdown(0);
    RegisterCallbacks(nullptr);
    DrainMessages();
    DXUTSetDirect3DFactory(nullptr);
    testsupport::D3DFaults().Clear();
}

// With a null context this removes the callbacks again; the framework outlives the fixture and
// must not keep a pointer to it.
void FrameworkTest::RegisterCallbacks(FrameworkTest* context)
{
    DXUTSetCallbackDeviceCreated(context ? OnCreated : nullptr, context);
    DXUTSetCallbackDeviceReset(context ? OnReset : nullptr, context);
    DXUTSetCallbackDeviceLost(context ? OnLost : nullptr, context);
    DXUTSetCallbackDeviceDestroyed(context ? OnDestroyed : nullptr, context);
    DXUTSetCallbackMsgProc(context ? OnMessage : nullptr, context);
    DXUTSetCallbackKeyboard(context ? OnKeyboard : nullptr, context);
    DXUTSetCallbackFrameMove(context ? OnFrameMove : nullptr, context);
    DXUTSetCallbackFrameRender(context ? OnFrameRender : nullptr, context);
}

HRESULT FrameworkTest::CreateWindowedDevice(int width, int height)
{
    return DXUTCreateDevice(0, true, width, height, IsDeviceAcceptable, ModifyDeviceSettings, this);
}

bool FrameworkTest::PumpUntil(const std::function<bool()>& done, DWORD timeoutMs)
{
    const DWORD start = GetTickCount();
    for (;;) {
        MSG message{};
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                m_quitSeen = true;
                continue;
            }
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        // Checked after the queue is empty and before the time-out, so a condition met by the last
        // messages still counts as success.
        if (done())
            return true;
        if (GetTickCount() - start > timeoutMs)
            return false;
        // Sleeps until a message arrives, but 10 ms at most, so that a condition which changes
        // without any message is noticed too.
        MsgWaitForMultipleObjectsEx(0, nullptr, 10, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
}

// done() and the time-out are looked at only when a frame moves. A loop that draws no frames, for
// want of a device or while rendering is paused, has to be ended in another way, such as a posted
// WM_CLOSE.
HRESULT FrameworkTest::RunLoopUntil(const std::function<bool()>& done, DWORD timeoutMs)
{
    const DWORD start = GetTickCount();
    std::function<void()> previous = m_onFrameMove;
    bool posted = false;
    // previous is captured by value and called first, so the test's own hook keeps working under
    // the new one. posted keeps the quit message to a single one even if more frames follow.
    m_onFrameMove = [&, previous] {
        if (previous)
            previous();
        if (!posted && (done() || GetTickCount() - start > timeoutMs)) {
            posted = true;
            PostQuitMessage(0);
        }
    };
    // Puts the hook back on return and also when an exception leaves the loop; the replacement
    // refers to locals of this call and must not survive it.
    struct Restore {
        std::function<void()>& hook;
        std::function<void()> previous;
        ~Restore() { hook = previous; }
    } restore{m_onFrameMove, previous};
    return DXUTMainLoop(nullptr);
}

int FrameworkTest::Count(const std::string& entry) const
{
    return static_cast<int>(std::count(m_log.begin(), m_log.end(), entry));
}

bool FrameworkTest::IsDeviceAcceptable(D3DCAPS9*, D3DFORMAT, D3DFORMAT, bool, void* context)
{
    // Without a hook each device is acceptable; ModifyDeviceSettings() likewise agrees to the
    // settings unchanged.
    return !Self(context)->m_onIsAcceptable || Self(context)->m_onIsAcceptable();
}

bool FrameworkTest::ModifyDeviceSettings(DXUTDeviceSettings* settings, const D3DCAPS9*, void* context)
{
    return !Self(context)->m_onModifySettings || Self(context)->m_onModifySettings(settings);
}

HRESULT FrameworkTest::OnCreated(IDirect3DDevice9*, const D3DSURFACE_DESC* desc, void* context)
{
    // Logged before the hook runs, so the entry is there even if the hook fails or throws.
    Self(context)->m_log.push_back(SizeEntry("created", desc->Width, desc->Height));
    return Self(context)->m_onCreated ? Self(context)->m_onCreated() : S_OK;
}

HRESULT FrameworkTest::OnReset(IDirect3DDevice9*, const D3DSURFACE_DESC* desc, void* context)
{
    Self(context)->m_log.push_back(SizeEntry("reset", desc->Width, desc->Height));
    return Self(context)->m_onReset ? Self(context)->m_onReset() : S_OK;
}

void FrameworkTest::OnLost(void* context) { Self(context)->m_log.push_back("lost"); }

void FrameworkTest::OnDestroyed(void* context) { Self(context)->m_log.push_back("destroyed"); }

LRESULT FrameworkTest::OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool* noFurtherProcessing,
                                 void* context)
{
    FrameworkTest* self = Self(context);
    return self->m_onMessage ? self->m_onMessage(window, message, wParam, lParam, noFurtherProcessing) : 0;
}

void FrameworkTest::OnKeyboard(UINT virtualKey, bool down, bool alt, void* context)
{
    Self(context)->m_keys.push_back(Key{virtualKey, down, alt});
}

void FrameworkTest::OnFrameMove(IDirect3DDevice9*, double time, float elapsed, void* context)
{
    FrameworkTest* self = Self(context);
    // The lists are filled before the hook runs, so inside the hook their size already includes
    // the current frame: 3 during the third.
    self->m_log.push_back("move");
    self->m_frameTimes.push_back(time);
    self->m_frameElapsed.push_back(elapsed);
    if (self->m_onFrameMove)
        self->m_onFrameMove();
}

void FrameworkTest::OnFrameRender(IDirect3DDevice9*, double, float, void* context)
{
    Self(context)->m_log.push_back("render");
    if (Self(context)->m_onFrameRender)
        Self(context)->m_onFrameRender();
}
