// The abstract base of the run modes: owns the application, receives every framework callback and
// runs the one run sequence (initialise, open window and device, start, main loop, stop, shut down).
#pragma once

#include "app/saver_app.h"

#include <DXUT.h>
#include <windows.h>
#include <d3d9.h>

class CDXUTControl;

class CSaverHost {
public:
    virtual ~CSaverHost();
    // The run sequence; returns the process exit code: 0 after a normal end, the framework's nonzero
    // exit code after a reported failure.
    virtual int Run();

protected:
    // The application comes from CreateSaverApp; the mode's constructor tells it its mode.
    CSaverHost();
    // Takes ownership of `app`. Lets tests drive the host with an application double.
    explicit CSaverHost(ISaverApp* app);
    CSaverHost(const CSaverHost&) = delete;
    CSaverHost& operator=(const CSaverHost&) = delete;

    virtual HRESULT OpenWindow() = 0;
    virtual HRESULT OpenDevice() = 0;
    // Drawing hooks inside the scene, before and after the application's drawing.
    virtual HRESULT PreRender(IDirect3DDevice9* device, double time, float elapsedTime);
    virtual HRESULT PostRender(IDirect3DDevice9* device, double time, float elapsedTime);
    virtual void RegisterCallbacks();
    virtual HRESULT Init();
    virtual HRESULT Start();
    virtual void Stop();
    virtual bool IsDeviceAcceptable(D3DCAPS9* caps, D3DFORMAT adapterFormat, D3DFORMAT backBufferFormat,
                                    bool windowed);
    virtual bool ModifyDeviceSettings(DXUTDeviceSettings* deviceSettings, const D3DCAPS9* caps);
    virtual HRESULT HandleDeviceCreated(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBufferDesc);
    // A failing reset of the application is thrown as a StatusException: it ends the run.
    virtual HRESULT HandleDeviceReset(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBufferDesc);
    virtual void HandleFrameMove(IDirect3DDevice9* device, double time, float elapsedTime);
    virtual void HandleFrameRender(IDirect3DDevice9* device, double time, float elapsedTime);
    virtual LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                  bool* noFurtherProcessing);
    virtual void HandleKey(UINT virtualKey, bool keyDown, bool altDown);
    virtual void HandleDialogEvent(UINT event, int controlId, CDXUTControl* control);
    virtual void HandleDeviceLost();
    virtual void HandleDeviceDestroyed();
    // Whether the framework shows its own interface: message boxes for failures (otherwise one line
    // on the debugger output) and its hot keys (Escape closes). A mode that another program hosts
    // turns it off.
    virtual bool ShowsFrameworkInterface() const;
    // Whether a failed run ends quietly with 0 instead of being reported: its reason is gone with the
    // window the run was for (a preview whose parent closed while it started).
    virtual bool EndsQuietlyAfterFailure() const;

    // Callbacks the modes hand on themselves, each with the host as context: the two device-selection
    // callbacks of every DXUTCreateDevice request, and the settings dialog's control-event callback.
    static bool IsDeviceAcceptableCallback(D3DCAPS9* caps, D3DFORMAT adapterFormat,
                                           D3DFORMAT backBufferFormat, bool windowed, void* userContext);
    static bool ModifyDeviceSettingsCallback(DXUTDeviceSettings* deviceSettings, const D3DCAPS9* caps,
                                             void* userContext);
    static void CALLBACK DialogEventCallback(UINT event, int controlId, CDXUTControl* control,
                                             void* userContext);

    // A key the settings dialog used (Escape closing an open list, arrows moving a slider) is the
    // dialog's alone: the framework's hot keys and the key callback do not see it.
    static void KeepUsedKeyFromFramework(UINT message, bool usedByDialog, bool* noFurtherProcessing);

    ISaverApp* m_pApp;

private:
    // Init, Start and the main loop inside one failure scope; S_OK or the failing status.
    HRESULT RunToQuit();
    // The frame's drawing steps; each failing status is thrown as a StatusException.
    void RenderScene(IDirect3DDevice9* device, double time, float elapsedTime);
    // The eight registrations of RegisterCallbacks again, with null functions and contexts.
    static void UnregisterCallbacks();

    static HRESULT DeviceCreatedCallback(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBufferDesc,
                                         void* userContext);
    static HRESULT DeviceResetCallback(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBufferDesc,
                                       void* userContext);
    static void DeviceLostCallback(void* userContext);
    static void DeviceDestroyedCallback(void* userContext);
    static LRESULT MsgProcCallback(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                   bool* noFurtherProcessing, void* userContext);
    static void KeyboardCallback(UINT virtualKey, bool keyDown, bool altDown, void* userContext);
    static void FrameRenderCallback(IDirect3DDevice9* device, double time, float elapsedTime, void* userContext);
    static void FrameMoveCallback(IDirect3DDevice9* device, double time, float elapsedTime, void* userContext);
};
