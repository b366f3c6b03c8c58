#include "framework_device.h"

#include "app/status_exception.h"

#include <DXUT.h>

namespace {

// The saver the next device reset binds to, and the one bound: it receives the loss notifications.
CParticleSaver* g_nextSaver = nullptr;
CParticleSaver* g_boundSaver = nullptr;

HRESULT OnDeviceReset(IDirect3DDevice9* device, const D3DSURFACE_DESC*, void*)
{
    g_boundSaver = g_nextSaver;
    return g_boundSaver ? g_boundSaver->OnResetDevice(device) : S_OK;
}

void OnDeviceLostOrDestroyed(void*)
{
    if (g_boundSaver)
        g_boundSaver->OnLostDevice();
}

// The tests read the back buffer, which Direct3D 9 allows only when it is made lockable. Presents go
// as fast as the blit and the swap allow, so that frames are timed by the work alone.
bool ChooseTestDeviceSettings(DXUTDeviceSettings* settings, const D3DCAPS9*, void*)
{
    settings->pp.Flags |= D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    settings->pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    return true;
}

bool StartFramework()
{
    static const bool started = [] {
        if (FAILED(DXUTInit(false, false, false, false)) ||
            FAILED(DXUTCreateWindow("Sparkdrift test device", nullptr, nullptr, nullptr, 0, 0)))
            return false;
        DXUTSetCallbackDeviceReset(OnDeviceReset, nullptr);
        DXUTSetCallbackDeviceLost(OnDeviceLostOrDestroyed, nullptr);
        DXUTSetCallbackDeviceDestroyed(OnDeviceLostOrDestroyed, nullptr);
        return true;
    }();
    return started;
}

} // namespace

HRESULT CreateFrameworkDevice(CParticleSaver* saver, UINT width, UINT height, IDirect3DDevice9** device)
{
    *device = nullptr;
    if (!StartFramework())
        return E_FAIL;
    g_nextSaver = saver;
    const HRESULT created = DXUTCreateDevice(0, true, static_cast<int>(width), static_cast<int>(height),
                                             nullptr, ChooseTestDeviceSettings, nullptr);
    if (FAILED(created))
        return created;
    *device = DXUTGetD3DDevice();
    return S_OK;
}

void DetachFrameworkDevice()
{
    g_nextSaver = nullptr;
    g_boundSaver = nullptr;
}

HRESULT RenderFrame(IDirect3DDevice9* device, CParticleSaver& saver)
{
    HRESULT hr = device->Clear(0, nullptr, saver.GetClearFlags(), saver.GetClearColor(), 1.0f, 0);
    if (FAILED(hr))
        return hr;
    hr = device->BeginScene();
    if (FAILED(hr))
        return hr;
    try {
        saver.FrameRender(device, 0.0, 0.0f);
    } catch (const StatusException& failure) {
        hr = failure.status;
    }
    const HRESULT ended = device->EndScene();
    return FAILED(hr) ? hr : ended;
}
