// Start and end of the framework: Direct3D, the options, and the teardown of window and device.
#include "framework_state.h"

HRESULT DXUTInit(bool parseCommandLine, bool handleDefaultHotkeys, bool showMsgBoxOnError, bool handleAltEnter)
{
    if (parseCommandLine || handleAltEnter)
        return E_NOTIMPL;
    dxut::State& state = dxut::TheState();
    state.handleDefaultHotkeys = handleDefaultHotkeys;
    state.showMsgBoxOnError = showMsgBoxOnError;
    if (!state.direct3D) {
        IDirect3D9* direct3D = dxut::CreateDirect3D();
        if (!direct3D)
            return DXUTERR_NODIRECT3D;
        state.direct3D.Attach(direct3D);
    }
    state.renderingPauseCount = 0;
    state.exitCode = 0;
    dxut::StartTimer();
    return S_OK;
}

void DXUTShutdown(int exitCode)
{
    dxut::State& state = dxut::TheState();
    state.shuttingDown = true; // the window's destruction now posts no quit message
    dxut::ScopeExit finish([&] {
        state.shuttingDown = false;
        // A normal end (0) does not hide a failure that was reported and shown during the run.
        if (exitCode != 0 || state.exitCode == 0)
            state.exitCode = exitCode;
    });
    dxut::ReleaseDevice();
    dxut::ReleaseCursor();
    HWND window = state.window.focus;
    if (window && IsWindow(window))
        DestroyWindow(window);
    state.window = dxut::Window{};
    state.direct3D.Reset();
    state.enumeration = CD3DEnumeration{};
    state.enumerated = false;
    state.pendingException = nullptr;
}
