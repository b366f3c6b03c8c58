// The framework's state record and the read-only operations on it.
#include "framework_state.h"

#include "DXUTtesting.h"

namespace dxut {

namespace {
// Null selects the system's Direct3DCreate9.
IDirect3D9* (*g_direct3DFactory)(UINT) = nullptr;
}

// The record is built on the first call, so it doesn't depend on the order in which static objects
// are initialised.
State& TheState()
{
    static State state;
    return state;
}

IDirect3D9* CreateDirect3D()
{
    return g_direct3DFactory ? g_direct3DFactory(D3D_SDK_VERSION) : Direct3DCreate9(D3D_SDK_VERSION);
}

void RethrowPendingException()
{
    std::exception_ptr pending = TheState().pendingException;
    // Cleared before the throw, so one exception is delivered once and a later call finds nothing
    // pending.
    TheState().pendingException = nullptr;
    if (pending)
        std::rethrow_exception(pending);
}

} // namespace dxut

using dxut::TheState;

void DXUTSetDirect3DFactory(IDirect3D9* (*factory)(UINT sdkVersion)) { dxut::g_direct3DFactory = factory; }

HWND DXUTGetHWND()
{
    const dxut::Window& window = TheState().window;
    // The focus window stands in when the slot for the current mode is empty; with no window at
    // all the result is null.
    HWND deviceWindow = dxut::IsFullScreenDevice() ? window.fullScreen : window.windowed;
    return deviceWindow ? deviceWindow : window.focus;
}

IDirect3DDevice9* DXUTGetD3DDevice() { return TheState().device.device.Get(); }

DXUTDeviceSettings DXUTGetDeviceSettings() { return TheState().device.settings; }

// Points into the shared record, so its contents change with the device.
const D3DSURFACE_DESC* DXUTGetBackBufferSurfaceDesc() { return &TheState().device.backBufferDesc; }

bool DXUTIsWindowed() { return !dxut::IsFullScreenDevice(); }

bool DXUTIsRenderingPaused() { return TheState().renderingPauseCount > 0; }

CD3DEnumeration* DXUTGetEnumeration() { return TheState().enumerated ? &TheState().enumeration : nullptr; }
