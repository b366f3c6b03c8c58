// The application interface that the host drives, in fixed slot order.
#pragma once

#include "app/saver_mode.h"
#include "settings/saver_settings.h"

#include <d3d9.h>

class ISaverApp {
public:
    virtual ~ISaverApp() = default;
    virtual void SetMode(SaverMode mode) = 0;
    virtual HRESULT OnStart() = 0;
    virtual void OnStop() = 0;
    virtual HRESULT OnResetDevice(IDirect3DDevice9* device) = 0;
    virtual void OnLostDevice() = 0;
    virtual DWORD GetClearFlags() { return D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER; }
    virtual D3DCOLOR GetClearColor() { return 0xff000000u; }
    virtual void FrameMove(IDirect3DDevice9* device, double time, float elapsedTime) = 0;
    virtual void FrameRender(IDirect3DDevice9* device, double time, float elapsedTime) = 0;
    virtual CSaverSettings* GetSettings() = 0;
    virtual const char* GetName() = 0;
};

// The one implementation, a CParticleSaver; the caller owns it.
ISaverApp* CreateSaverApp();
