// Device selection and the device notifications: the application's device resources follow the device.
#include "host/saver_host.h"

#include "app/status_exception.h"

// Every device the framework offers is taken: its own preferences alone choose.
bool CSaverHost::IsDeviceAcceptable(D3DCAPS9*, D3DFORMAT, D3DFORMAT, bool)
{
    return true;
}

bool CSaverHost::ModifyDeviceSettings(DXUTDeviceSettings* deviceSettings, const D3DCAPS9*)
{
    deviceSettings->pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    return true;
}

HRESULT CSaverHost::HandleDeviceCreated(IDirect3DDevice9*, const D3DSURFACE_DESC*)
{
    return S_OK;
}

// A failure is not handed back to the framework: thrown, it leaves the framework operation that caused
// the reset and ends the run through Run's error path.
HRESULT CSaverHost::HandleDeviceReset(IDirect3DDevice9* device, const D3DSURFACE_DESC*)
{
    return ThrowIfFailed(m_pApp->OnResetDevice(device));
}

// Loss and destruction both drop the application's device resources; the second call of a pair is a
// no-op for the application.
void CSaverHost::HandleDeviceLost()
{
    m_pApp->OnLostDevice();
}

void CSaverHost::HandleDeviceDestroyed()
{
    m_pApp->OnLostDevice();
}
