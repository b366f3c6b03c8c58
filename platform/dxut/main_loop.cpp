// The message and frame loop.
#include "framework_state.h"

namespace dxut {

namespace {

// Upper bound of one wait for messages while no frame is due; the wait ends early at any input.
constexpr DWORD kIdleWaitMilliseconds = 100;

bool CanRender()
{
    const State& state = TheState();
    return state.device.device && DXUTGetHWND() && !DXUTIsRenderingPaused() && !state.window.minimized;
}

void RenderFrame()
{
    UpdateFrameTime();
    const double time = DXUTGetTime();
    const float elapsed = DXUTGetElapsedTime();
    CallFrameMove(DXUTGetD3DDevice(), time, elapsed);
    if (!DXUTGetD3DDevice())
        return;
    CallFrameRender(DXUTGetD3DDevice(), time, elapsed);
    IDirect3DDevice9* device = DXUTGetD3DDevice();
    if (!device)
        return;
    const HRESULT presented = device->Present(nullptr, nullptr, nullptr, nullptr);
    WaitForPresentPeriodEnd();
    if (presented == D3DERR_DEVICELOST || presented == D3DERR_DEVICENOTRESET)
        TheState().device.lost = true;
}

// One idle turn: a frame when one can be drawn, otherwise a wait for the next message.
void RunIdle()
{
    const Device& current = TheState().device;
    if (!CanRender())
        WaitForMessages();
    else if (current.lost)
        RecoverLostDevice();
    else if (!current.objectsReset)
        WaitForMessages(); // a failed reset left nothing to draw with
    else
        RenderFrame();
}

void Dispatch(MSG& message, HACCEL accelerators)
{
    if (accelerators && TranslateAcceleratorA(DXUTGetHWND(), accelerators, &message))
        return;
    TranslateMessage(&message);
    DispatchMessageA(&message);
}

} // namespace

void WaitForMessages()
{
    MsgWaitForMultipleObjectsEx(0, nullptr, kIdleWaitMilliseconds, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

} // namespace dxut

HRESULT DXUTMainLoop(HACCEL accelerators)
{
    if (!DXUTGetHWND())
        return HRESULT_FROM_WIN32(ERROR_INVALID_WINDOW_HANDLE);
    dxut::RethrowPendingException();
    dxut::MarkFrameTime();
    for (;;) {
        MSG message{};
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            dxut::RethrowPendingException();
            if (message.message == WM_QUIT)
                return S_OK;
            dxut::Dispatch(message, accelerators);
            dxut::RethrowPendingException();
        }
        dxut::RethrowPendingException();
        dxut::RunIdle();
    }
}
