// The running saver: full screen at the stored resolution, ended by a key press or a left click;
// F1 shows the settings dialog as an overlay, after whose OK or Cancel closing input is ignored for
// one second.
#pragma once

#include "host/saver_host.h"
#include "settings/settings_dialog.h"

#include <DXUTgui.h>

class CFullScreenMode : public CSaverHost {
public:
    CFullScreenMode();
    ~CFullScreenMode() override;

protected:
    HRESULT OpenWindow() override;
    HRESULT OpenDevice() override;
    HRESULT PostRender(IDirect3DDevice9* device, double time, float elapsedTime) override;
    HRESULT Start() override;
    HRESULT HandleDeviceCreated(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBufferDesc) override;
    HRESULT HandleDeviceReset(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBufferDesc) override;
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                          bool* noFurtherProcessing) override;
    void HandleKey(UINT virtualKey, bool keyDown, bool altDown) override;
    void HandleDialogEvent(UINT event, int controlId, CDXUTControl* control) override;
    void HandleDeviceLost() override;
    void HandleDeviceDestroyed() override;

private:
    bool OverlayVisible();
    void ShowOverlay(bool visible);
    void CloseOverlay();
    // More than 1000 ms since the overlay was last closed with OK or Cancel.
    bool GracePassed() const;

    CDXUTDialogResourceManager m_dialogResources;
    ISettingsDialog* m_pDialog;
    DWORD m_closeTick;
};
