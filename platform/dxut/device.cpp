// The device: created for a request, reset when the window's size changes or the device was lost,
// released at the end. Each change runs the program's device callbacks in the framework's order.
#include "device_settings.h"
#include "framework_state.h"

#include <utility>

namespace dxut {

namespace {

// Gives 0 by 0 when the call fails or the window is minimized, since the rectangle starts zeroed;
// the size check and ResetParameters both ignore such a size.
SIZE ClientSize(HWND window)
{
    RECT rect{};
    GetClientRect(window, &rect);
    return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

void ResizeClientArea(HWND window, UINT width, UINT height)
{
    RECT frame{0, 0, static_cast<LONG>(width), static_cast<LONG>(height)};
    // Grows the client rectangle outward to the window's outer edges, so left and top can turn
    // negative. With 8-pixel side borders a 640-wide client spans -8 to 648, and right minus left
    // gives the outer width of 656.
    AdjustWindowRect(&frame, static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE)), FALSE);
    SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Asks the device for the real back buffer and falls back on the presentation parameters when
// either call fails, so the callbacks get a filled-in description in both cases.
D3DSURFACE_DESC BackBufferDesc(IDirect3DDevice9* device, const D3DPRESENT_PARAMETERS& pp)
{
    D3DSURFACE_DESC desc{};
    IDirect3DSurface9* surface = nullptr;
    if (SUCCEEDED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface)) && surface) {
        const HRESULT described = surface->GetDesc(&desc);
        // Released at once because Reset fails while a reference to a back buffer is still held.
        surface->Release();
        if (SUCCEEDED(described))
            return desc;
    }
    desc.Format = pp.BackBufferFormat;
    desc.Type = D3DRTYPE_SURFACE;
    desc.Usage = D3DUSAGE_RENDERTARGET;
    desc.Pool = D3DPOOL_DEFAULT;
    desc.MultiSampleType = pp.MultiSampleType;
    desc.MultiSampleQuality = pp.MultiSampleQuality;
    desc.Width = pp.BackBufferWidth;
    desc.Height = pp.BackBufferHeight;
    return desc;
}

void ShowDeviceWindow(HWND window)
{
    if (!IsWindowVisible(window))
        ShowWindow(window, SW_SHOW);
}

// Lost callback (when the device's objects were reset), Reset with pp, reset callback.
HRESULT ResetDevice(D3DPRESENT_PARAMETERS pp)
{
    Device& current = TheState().device;
    // The flag is cleared before the callback runs, so a reset that has to be repeated after
    // D3DERR_DEVICELOST does not report the same objects lost twice.
    if (std::exchange(current.objectsReset, false))
        CallDeviceLost();
    const HRESULT reset = current.device->Reset(&pp);
    if (reset == D3DERR_DEVICELOST) {
        current.lost = true; // tried again when the device can be reset
        return S_OK;
    }
    if (FAILED(reset))
        return DXUTERR_RESETTINGDEVICE;
    current.lost = false;
    // Stored only after success: Reset may write into its copy of the parameters, and a failed
    // attempt leaves the previous settings in place.
    current.settings.pp = pp;
    current.backBufferDesc = BackBufferDesc(current.device.Get(), pp);
    StartPresentPacing();
    ApplyCursorSettings();
    if (FAILED(CallDeviceReset(current.device.Get(), &current.backBufferDesc)))
        return DXUTERR_RESETTINGDEVICEOBJECTS;
    // Stays false when the reset callback fails, so a later ReleaseDevice skips the lost callback
    // and runs only the destroyed one.
    current.objectsReset = true;
    return S_OK;
}

// Parameters for a reset: the current ones, at the window's client size when windowed.
D3DPRESENT_PARAMETERS ResetParameters()
{
    D3DPRESENT_PARAMETERS pp = TheState().device.settings.pp;
    if (pp.Windowed) {
        const SIZE client = ClientSize(pp.hDeviceWindow);
        // An empty client area, as of a minimized window, keeps the back buffer size of the last
        // successful creation or reset.
        if (client.cx > 0 && client.cy > 0) {
            pp.BackBufferWidth = static_cast<UINT>(client.cx);
            pp.BackBufferHeight = static_cast<UINT>(client.cy);
        }
    }
    return pp;
}

// Creates the device with the settings and runs the created and reset callbacks. A failing or
// throwing callback leaves no device behind.
HRESULT CreateDeviceWithSettings(const DXUTDeviceSettings& settings)
{
    State& state = TheState();
    // CreateDevice may fill in presentation parameters, so it works on a copy, and that copy
    // becomes the current settings.
    DXUTDeviceSettings used = settings;
    IDirect3DDevice9* created = nullptr;
    const HRESULT hr = state.direct3D->CreateDevice(used.AdapterOrdinal, used.DeviceType, state.window.focus,
                                                    used.BehaviorFlags, &used.pp, &created);
    if (FAILED(hr)) {
        if (created)
            created->Release();
        return hr;
    }
    Device& current = state.device;
    current.device.Attach(created);
    current.settings = used;
    current.lost = false;
    current.backBufferDesc = BackBufferDesc(created, used.pp);
    StartPresentPacing();
    ShowDeviceWindow(used.pp.hDeviceWindow);
    ApplyCursorSettings();
    // Each flag is set only after its callback succeeds, and ReleaseDevice undoes just what is
    // flagged: a failed created callback leads to no further callbacks, a failed reset callback to
    // the destroyed one alone.
    try {
        if (FAILED(CallDeviceCreated(created, &current.backBufferDesc))) {
            ReleaseDevice();
            return DXUTERR_CREATINGDEVICEOBJECTS;
        }
        current.objectsCreated = true;
        if (FAILED(CallDeviceReset(created, &current.backBufferDesc))) {
            ReleaseDevice();
            return DXUTERR_RESETTINGDEVICEOBJECTS;
        }
        current.objectsReset = true;
    } catch (...) {
        ReleaseDevice();
        throw;
    }
    MarkFrameTime();
    return S_OK;
}

} // namespace

bool IsFullScreenDevice()
{
    const Device& current = TheState().device;
    return current.device && !current.settings.pp.Windowed;
}

// Does nothing without a device, so callers need not check first. Both flags are taken and cleared
// up front, which keeps a nested or repeated call from running the callbacks again.
void ReleaseDevice()
{
    Device& current = TheState().device;
    if (!current.device)
        return;
    const bool reset = std::exchange(current.objectsReset, false);
    const bool created = std::exchange(current.objectsCreated, false);
    // Set up before the callbacks so that the device outlives both of them and is still released
    // when one throws.
    ScopeExit release([&] {
        current.device.Reset();
        current.lost = false;
        ApplyCursorSettings();
    });
    if (reset)
        CallDeviceLost();
    if (created)
        CallDeviceDestroyed();
}

void CheckForWindowSizeChange()
{
    const Device& current = TheState().device;
    // A lost device is left to RecoverLostDevice, whose reset picks up the window's new size
    // through ResetParameters.
    if (!current.device || !current.settings.pp.Windowed || current.lost)
        return;
    const SIZE client = ClientSize(current.settings.pp.hDeviceWindow);
    if (client.cx <= 0 || client.cy <= 0)
        return;
    if (static_cast<UINT>(client.cx) == current.settings.pp.BackBufferWidth &&
        static_cast<UINT>(client.cy) == current.settings.pp.BackBufferHeight)
        return;
    ReportAndClose(ResetDevice(ResetParameters()));
}

// Needs an existing device, as the pointer is not checked. While Direct3D answers
// D3DERR_DEVICELOST a reset cannot succeed, so it returns without trying; any other answer leads
// to a reset.
void RecoverLostDevice()
{
    Device& current = TheState().device;
    if (current.device->TestCooperativeLevel() == D3DERR_DEVICELOST) {
        WaitForMessages();
        return;
    }
    ReportAndClose(ResetDevice(ResetParameters()));
}

} // namespace dxut

// Every check and both selection callbacks come before the old device is released, so a refusal up
// to that point leaves it running. A failure after that leaves no device.
HRESULT DXUTCreateDevice(UINT adapterOrdinal, bool windowed, int width, int height,
                         LPDXUTCALLBACKISDEVICEACCEPTABLE isDeviceAcceptable,
                         LPDXUTCALLBACKMODIFYDEVICESETTINGS modifyDeviceSettings, void* userContext)
{
    dxut::State& state = dxut::TheState();
    if (!state.direct3D)
        return DXUTERR_NODIRECT3D;
    // Checked while still signed: -1 cast to UINT would become 4294967295. Zero passes and asks
    // for a default size.
    if (width < 0 || height < 0)
        return E_INVALIDARG;
    const HWND deviceWindow = windowed ? state.window.windowed : state.window.fullScreen;
    if (!deviceWindow || !state.window.focus)
        return HRESULT_FROM_WIN32(ERROR_INVALID_WINDOW_HANDLE);

    HRESULT hr = state.enumeration.Enumerate(state.direct3D.Get());
    if (FAILED(hr))
        return hr;
    state.enumerated = true;
    const CD3DEnumAdapterInfo* adapter = state.enumeration.GetAdapterInfo(adapterOrdinal);
    if (!adapter)
        return DXUTERR_NOCOMPATIBLEDEVICES;

    dxut::DeviceRequest request;
    request.adapterOrdinal = adapterOrdinal;
    request.windowed = windowed;
    request.width = static_cast<UINT>(width);
    request.height = static_cast<UINT>(height);
    request.deviceWindow = deviceWindow;
    request.clientSize = dxut::ClientSize(deviceWindow);
    hr = state.direct3D->GetAdapterDisplayMode(adapterOrdinal, &request.desktopMode);
    if (FAILED(hr))
        return hr;
    DXUTDeviceSettings settings{};
    hr = dxut::BuildDeviceSettings(request, *adapter, &settings);
    if (FAILED(hr))
        return hr;

    D3DCAPS9 caps{};
    hr = state.direct3D->GetDeviceCaps(adapterOrdinal, settings.DeviceType, &caps);
    if (FAILED(hr))
        return hr;
    if (isDeviceAcceptable &&
        !isDeviceAcceptable(&caps, settings.AdapterFormat, settings.pp.BackBufferFormat, windowed, userContext))
        return DXUTERR_NOCOMPATIBLEDEVICES;
    if (modifyDeviceSettings && !modifyDeviceSettings(&settings, &caps, userContext))
        return E_ABORT;

    // Released before the window is resized, so that a size check during the resize finds no
    // device and does not reset the old one.
    dxut::ReleaseDevice();
    const D3DPRESENT_PARAMETERS& pp = settings.pp;
    // Compares the settings as the modify callback left them with the client size measured
    // earlier. A 640 x 480 client and a 1280 x 720 back buffer resize the window; equal sizes
    // leave it alone.
    if (pp.Windowed && (static_cast<LONG>(pp.BackBufferWidth) != request.clientSize.cx ||
                        static_cast<LONG>(pp.BackBufferHeight) != request.clientSize.cy)) {
        dxut::ResizeClientArea(pp.hDeviceWindow, pp.BackBufferWidth, pp.BackBufferHeight);
        dxut::RethrowPendingException();
    }
    hr = dxut::CreateDeviceWithSettings(settings);
    dxut::RethrowPendingException();
    return hr;
}
