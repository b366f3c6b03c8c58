// Our application framework: one window, one Direct3D 9 device, the message and frame loop, the
// callbacks, the timer, the default hot keys, the error display and the display-mode enumeration.
// Written on Win32 and Direct3D 9 names alone.
#pragma once

#include <windows.h>
#include <d3d9.h>

#include <vector>

// Framework failures, reported through DXUTDisplayErrorMessage.
constexpr HRESULT DXUTERR_NODIRECT3D = MAKE_HRESULT(1, 0x876, 0x0901);
constexpr HRESULT DXUTERR_NOCOMPATIBLEDEVICES = MAKE_HRESULT(1, 0x876, 0x0902);
constexpr HRESULT DXUTERR_MEDIANOTFOUND = MAKE_HRESULT(1, 0x876, 0x0903);
constexpr HRESULT DXUTERR_NONZEROREFCOUNT = MAKE_HRESULT(1, 0x876, 0x0904);
constexpr HRESULT DXUTERR_CREATINGDEVICE = MAKE_HRESULT(1, 0x876, 0x0905);
constexpr HRESULT DXUTERR_RESETTINGDEVICE = MAKE_HRESULT(1, 0x876, 0x0906);
constexpr HRESULT DXUTERR_CREATINGDEVICEOBJECTS = MAKE_HRESULT(1, 0x876, 0x0907);
constexpr HRESULT DXUTERR_RESETTINGDEVICEOBJECTS = MAKE_HRESULT(1, 0x876, 0x0908);

struct DXUTDeviceSettings {
    UINT AdapterOrdinal;
    D3DDEVTYPE DeviceType;
    D3DFORMAT AdapterFormat;
    DWORD BehaviorFlags;
    D3DPRESENT_PARAMETERS pp;
};

// ---- Callbacks ----
typedef bool (*LPDXUTCALLBACKISDEVICEACCEPTABLE)(D3DCAPS9* caps, D3DFORMAT adapterFormat,
                                                 D3DFORMAT backBufferFormat, bool windowed,
                                                 void* userContext);
typedef bool (*LPDXUTCALLBACKMODIFYDEVICESETTINGS)(DXUTDeviceSettings* deviceSettings,
                                                   const D3DCAPS9* caps, void* userContext);
typedef HRESULT (*LPDXUTCALLBACKDEVICECREATED)(IDirect3DDevice9* device,
                                               const D3DSURFACE_DESC* backBufferSurfaceDesc,
                                               void* userContext);
typedef HRESULT (*LPDXUTCALLBACKDEVICERESET)(IDirect3DDevice9* device,
                                             const D3DSURFACE_DESC* backBufferSurfaceDesc,
                                             void* userContext);
typedef void (*LPDXUTCALLBACKDEVICELOST)(void* userContext);
typedef void (*LPDXUTCALLBACKDEVICEDESTROYED)(void* userContext);
typedef LRESULT (*LPDXUTCALLBACKMSGPROC)(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                         bool* noFurtherProcessing, void* userContext);
typedef void (*LPDXUTCALLBACKKEYBOARD)(UINT virtualKey, bool keyDown, bool altDown, void* userContext);
typedef void (*LPDXUTCALLBACKFRAMERENDER)(IDirect3DDevice9* device, double time, float elapsedTime,
                                          void* userContext);
typedef void (*LPDXUTCALLBACKFRAMEMOVE)(IDirect3DDevice9* device, double time, float elapsedTime,
                                        void* userContext);

void DXUTSetCallbackDeviceCreated(LPDXUTCALLBACKDEVICECREATED callback, void* userContext);
void DXUTSetCallbackDeviceReset(LPDXUTCALLBACKDEVICERESET callback, void* userContext);
void DXUTSetCallbackDeviceLost(LPDXUTCALLBACKDEVICELOST callback, void* userContext);
void DXUTSetCallbackDeviceDestroyed(LPDXUTCALLBACKDEVICEDESTROYED callback, void* userContext);
void DXUTSetCallbackMsgProc(LPDXUTCALLBACKMSGPROC callback, void* userContext);
void DXUTSetCallbackKeyboard(LPDXUTCALLBACKKEYBOARD callback, void* userContext);
void DXUTSetCallbackFrameRender(LPDXUTCALLBACKFRAMERENDER callback, void* userContext);
void DXUTSetCallbackFrameMove(LPDXUTCALLBACKFRAMEMOVE callback, void* userContext);

// ---- Start, run, stop ----
// Supported: parseCommandLine = false and handleAltEnter = false (the framework reads no command line
// and never switches between windowed and full screen by itself); true for either fails with E_NOTIMPL.
// Fails with DXUTERR_NODIRECT3D when Direct3D cannot start.
HRESULT DXUTInit(bool parseCommandLine, bool handleDefaultHotkeys, bool showMsgBoxOnError,
                 bool handleAltEnter);
// Applies at once: while the device is full screen the cursor is shown or hidden and clipped to the
// window as asked; while windowed it is shown and free.
void DXUTSetCursorSettings(bool showCursorWhenFullScreen, bool clipCursorWhenFullScreen);
// A hidden top-level WS_OVERLAPPEDWINDOW window with a 640 x 480 client area at (x, y), shown when the
// device is created. It becomes the focus window and the device window in both states.
HRESULT DXUTCreateWindow(const CHAR* windowTitle, HINSTANCE instance, HICON icon, HMENU menu, int x, int y);
HRESULT DXUTSetWindow(HWND focusWindow, HWND deviceFullScreenWindow, HWND deviceWindowedWindow,
                      bool handleMessages);
LRESULT CALLBACK DXUTStaticWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// width and height 0: the window's client size (windowed) or the desktop's size (full screen).
// A windowed request with a size gives the window that client size. The settings offered to the two
// selection callbacks: HAL device, hardware vertex processing, back buffer D3DFMT_X8R8G8B8 (one of
// them), D3DSWAPEFFECT_DISCARD, D3DPRESENT_INTERVAL_DEFAULT, a D3DFMT_D24S8 automatic depth-stencil
// buffer; full screen at the desktop's format and a refresh rate the adapter lists for that size (a
// size it does not list fails with DXUTERR_NOCOMPATIBLEDEVICES). The device-created and device-reset
// callbacks run before it returns. A device that exists already is replaced (lost and destroyed
// callbacks first).
HRESULT DXUTCreateDevice(UINT adapterOrdinal, bool windowed, int width, int height,
                         LPDXUTCALLBACKISDEVICEACCEPTABLE isDeviceAcceptable,
                         LPDXUTCALLBACKMODIFYDEVICESETTINGS modifyDeviceSettings, void* userContext);
// Dispatches messages and, whenever none waits, runs one frame (frame move, frame render, present).
// Returns S_OK at the quit message; fails when there is no window.
HRESULT DXUTMainLoop(HACCEL accelerators);
// Device lost and destroyed callbacks, device and Direct3D released, window destroyed, exit code set;
// exit code 0 keeps the code of a failure DXUTDisplayErrorMessage reported during the run.
void DXUTShutdown(int exitCode);
// 0 from DXUTInit until a failure is reported or DXUTShutdown sets it.
int DXUTGetExitCode();
// Reports a failure once: sets a nonzero exit code (never 1, which the program keeps for "another copy
// runs") and shows a message box when message boxes are on, the same text on standard error.
HRESULT DXUTDisplayErrorMessage(HRESULT hr);

// ---- State ----
HWND DXUTGetHWND();
IDirect3DDevice9* DXUTGetD3DDevice();
DXUTDeviceSettings DXUTGetDeviceSettings();
const D3DSURFACE_DESC* DXUTGetBackBufferSurfaceDesc();
bool DXUTIsWindowed();
double DXUTGetTime();
float DXUTGetElapsedTime();
// Pauses nest: each true adds one pause of time (or rendering), each false takes one away.
void DXUTPause(bool pauseTime, bool pauseRendering);
bool DXUTIsTimePaused();
bool DXUTIsRenderingPaused();

// ---- Display-mode enumeration ----
struct CD3DEnumAdapterInfo {
    UINT AdapterOrdinal;
    // Modes of at least 640 x 480, ordered by width, then height, then format, then refresh rate.
    std::vector<D3DDISPLAYMODE> displayModeList;
};

class CD3DEnumeration {
public:
    CD3DEnumAdapterInfo* GetAdapterInfo(UINT adapterOrdinal);
    std::vector<CD3DEnumAdapterInfo>& GetAdapterInfoList();
    HRESULT Enumerate(IDirect3D9* direct3D);

private:
    std::vector<CD3DEnumAdapterInfo> m_adapters;
};

CD3DEnumeration* DXUTGetEnumeration();
