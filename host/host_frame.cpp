// The frame: the application's frame move with the pacing wait, then the scene with its two hooks.
#include "host/saver_host.h"

#include "app/status_exception.h"

#include <dxerr9.h>

namespace {

// QS_KEY, QS_MOUSEMOVE, QS_MOUSEBUTTON, QS_POSTMESSAGE, QS_TIMER, QS_PAINT, QS_SENDMESSAGE, QS_HOTKEY.
constexpr DWORD kPacingWakeMask = 0xFF;
constexpr DWORD kAfterFrameMoveWaitMs = 10;
constexpr DWORD kAfterFrameRenderWaitMs = 1;
// A frame that took this long already stalled: it gets no extra wait.
constexpr float kStalledFrameSeconds = 10.0f;

// Yields the thread for up to `milliseconds`; any input or message for the thread ends it early.
void PaceWait(DWORD milliseconds)
{
    MsgWaitForMultipleObjectsEx(0, nullptr, milliseconds, kPacingWakeMask, MWMO_ALERTABLE);
}

} // namespace

HRESULT CSaverHost::PreRender(IDirect3DDevice9*, double, float)
{
    return S_OK;
}

HRESULT CSaverHost::PostRender(IDirect3DDevice9*, double, float)
{
    return S_OK;
}

void CSaverHost::HandleFrameMove(IDirect3DDevice9* device, double time, float elapsedTime)
{
    m_pApp->FrameMove(device, time, elapsedTime);
    if (elapsedTime < kStalledFrameSeconds)
        PaceWait(kAfterFrameMoveWaitMs);
}

// A failing step skips the rest of the frame and leaves one line on the debugger output; the loop
// goes on and the next frame starts afresh.
void CSaverHost::HandleFrameRender(IDirect3DDevice9* device, double time, float elapsedTime)
{
    try {
        RenderScene(device, time, elapsedTime);
    } catch (const StatusException& failure) {
        OutputDebugStringA("ERROR:");
        OutputDebugStringA(DXGetErrorDescription9(failure.status));
        OutputDebugStringA("\r\n");
    }
    PaceWait(kAfterFrameRenderWaitMs);
}

void CSaverHost::RenderScene(IDirect3DDevice9* device, double time, float elapsedTime)
{
    const DWORD clearFlags = m_pApp->GetClearFlags();
    const D3DCOLOR clearColor = m_pApp->GetClearColor();
    if (clearFlags != 0)
        ThrowIfFailed(device->Clear(0, nullptr, clearFlags, clearColor, 1.0f, 0));
    ThrowIfFailed(device->BeginScene());
    // Once begun, the scene is ended even when a step inside it fails: a scene left open would make
    // the BeginScene of every later frame fail as well.
    try {
        ThrowIfFailed(PreRender(device, time, elapsedTime));
        m_pApp->FrameRender(device, time, elapsedTime);
        ThrowIfFailed(PostRender(device, time, elapsedTime));
    } catch (const StatusException&) {
        device->EndScene();
        throw;
    }
    ThrowIfFailed(device->EndScene());
}
