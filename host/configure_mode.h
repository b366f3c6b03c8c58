// The settings window: an 800 x 600 window with the settings dialog over the animation, above its
// parent (if any), which it disables while it runs.
#pragma once

#include "host/saver_host.h"
#include "settings/settings_dialog.h"

#include <DXUTgui.h>

class CConfigureMode : public CSaverHost {
public:
    explicit CConfigureMode(HWND parent);
    ~CConfigureMode() override;

protected:
    HRESULT OpenWindow() override;
    HRESULT OpenDevice() override;
    HRESULT PostRender(IDirect3DDevice9* device, double time, float elapsedTime) override;
    HRESULT Start() override;
    void Stop() override;
    HRESULT HandleDeviceCreated(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBufferDesc) override;
    HRESULT HandleDeviceReset(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBufferDesc) override;
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                          bool* noFurtherProcessing) override;
    void HandleDialogEvent(UINT event, int controlId, CDXUTControl* control) override;
    void HandleDeviceLost() override;
    void HandleDeviceDestroyed() override;

private:
    HWND m_hParent;
    CDXUTDialogResourceManager m_dialogResources;
    ISettingsDialog* m_pDialog;
};
