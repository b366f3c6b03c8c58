// The framework's plain-function callbacks: each turns its context back into the host and calls one
// slot, passing its other arguments on unchanged.
#include "host/saver_host.h"

namespace {

// The cast checks nothing: the context has to be the host pointer handed over with the callback,
// and that host must still exist.
CSaverHost* HostOf(void* userContext) { return static_cast<CSaverHost*>(userContext); }

} // namespace

// Run calls this before Init, because the created and reset callbacks already fire while
// OpenDevice runs. The device-selection and dialog callbacks are not set here; the modes pass
// those along with their own requests.
void CSaverHost::RegisterCallbacks()
{
    DXUTSetCallbackDeviceCreated(DeviceCreatedCallback, this);
    DXUTSetCallbackDeviceReset(DeviceResetCallback, this);
    DXUTSetCallbackDeviceLost(DeviceLostCallback, this);
    DXUTSetCallbackDeviceDestroyed(DeviceDestroyedCallback, this);
    DXUTSetCallbackMsgProc(MsgProcCallback, this);
    DXUTSetCallbackKeyboard(KeyboardCallback, this);
    DXUTSetCallbackFrameRender(FrameRenderCallback, this);
    DXUTSetCallbackFrameMove(FrameMoveCallback, this);
}

// The destructor calls this before it deletes the application. The framework keeps raw host
// pointers, so a callback left registered could reach a host that is gone. A registration added to
// RegisterCallbacks needs its null counterpart here.
void CSaverHost::UnregisterCallbacks()
{
    DXUTSetCallbackDeviceCreated(nullptr, nullptr);
    DXUTSetCallbackDeviceReset(nullptr, nullptr);
    DXUTSetCallbackDeviceLost(nullptr, nullptr);
    DXUTSetCallbackDeviceDestroyed(nullptr, nullptr);
    DXUTSetCallbackMsgProc(nullptr, nullptr);
    DXUTSetCallbackKeyboard(nullptr, nullptr);
    DXUTSetCallbackFrameRender(nullptr, nullptr);
    DXUTSetCallbackFrameMove(nullptr, nullptr);
}

HRESULT CSaverHost::DeviceCreatedCallback(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBufferDesc,
                                          void* userContext)
{
    return HostOf(userContext)->HandleDeviceCreated(device, backBufferDesc);
}

HRESULT CSaverHost::DeviceResetCallback(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBufferDesc,
                                        void* userContext)
{
    // A StatusException from a failing reset is not caught here; it passes up through the
    // framework to RunToQuit, which turns it into the run's status.
    return HostOf(userContext)->HandleDeviceReset(device, backBufferDesc);
}

void CSaverHost::DeviceLostCallback(void* userContext)
{
    HostOf(userContext)->HandleDeviceLost();
}

void CSaverHost::DeviceDestroyedCallback(void* userContext)
{
    HostOf(userContext)->HandleDeviceDestroyed();
}

LRESULT CSaverHost::MsgProcCallback(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                    bool* noFurtherProcessing, void* userContext)
{
    // The framework goes on with the message unless the handler sets noFurtherProcessing, as
    // KeepUsedKeyFromFramework does for keys the dialog used.
    return HostOf(userContext)->HandleMessage(window, message, wParam, lParam, noFurtherProcessing);
}

void CSaverHost::KeyboardCallback(UINT virtualKey, bool keyDown, bool altDown, void* userContext)
{
    HostOf(userContext)->HandleKey(virtualKey, keyDown, altDown);
}

void CSaverHost::FrameRenderCallback(IDirect3DDevice9* device, double time, float elapsedTime, void* userContext)
{
    // Unlike a reset, a failing drawing step does not end the run: HandleFrameRender catches the
    // StatusException itself.
    HostOf(userContext)->HandleFrameRender(device, time, elapsedTime);
}

void CSaverHost::FrameMoveCallback(IDirect3DDevice9* device, double time, float elapsedTime, void* userContext)
{
    HostOf(userContext)->HandleFrameMove(device, time, elapsedTime);
}

bool CSaverHost::IsDeviceAcceptableCallback(D3DCAPS9* caps, D3DFORMAT adapterFormat, D3DFORMAT backBufferFormat,
                                            bool windowed, void* userContext)
{
    return HostOf(userContext)->IsDeviceAcceptable(caps, adapterFormat, backBufferFormat, windowed);
}

bool CSaverHost::ModifyDeviceSettingsCallback(DXUTDeviceSettings* deviceSettings, const D3DCAPS9* caps,
                                              void* userContext)
{
    // The handler edits the proposed settings in place, and returning true lets the framework
    // create the device with them.
    return HostOf(userContext)->ModifyDeviceSettings(deviceSettings, caps);
}

void CALLBACK CSaverHost::DialogEventCallback(UINT event, int controlId, CDXUTControl* control, void* userContext)
{
    // The context is the one given to the dialog's SetCallback, so the event reaches the override
    // of the mode that owns the dialog.
    HostOf(userContext)->HandleDialogEvent(event, controlId, control);
}
