// The framework's one state record and the operations its files share. Internal to the framework.
#pragma once

#include "DXUT.h"

#include <cstdint>
#include <exception>

namespace dxut {

// Owns one reference of a COM-style object.
template <typename T>
class ComRef {
public:
    ComRef() = default;
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    ~ComRef() { Reset(); }

    T* Get() const { return m_pObject; }
    T* operator->() const { return m_pObject; }
    explicit operator bool() const { return m_pObject != nullptr; }
    // Takes over the reference the caller holds.
    void Attach(T* object)
    {
        Reset();
        m_pObject = object;
    }
    void Reset()
    {
        if (m_pObject) {
            T* object = m_pObject;
            m_pObject = nullptr;
            object->Release();
        }
    }

private:
    T* m_pObject = nullptr;
};

// Runs an action when the scope ends, however it ends.
template <typename F>
class ScopeExit {
public:
    explicit ScopeExit(F action) : m_action(action) {}
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;
    ~ScopeExit() { m_action(); }

private:
    F m_action;
};

struct Callbacks {
    template <typename F>
    struct Slot {
        F function = nullptr;
        void* context = nullptr;
    };
    Slot<LPDXUTCALLBACKDEVICECREATED> deviceCreated;
    Slot<LPDXUTCALLBACKDEVICERESET> deviceReset;
    Slot<LPDXUTCALLBACKDEVICELOST> deviceLost;
    Slot<LPDXUTCALLBACKDEVICEDESTROYED> deviceDestroyed;
    Slot<LPDXUTCALLBACKMSGPROC> msgProc;
    Slot<LPDXUTCALLBACKKEYBOARD> keyboard;
    Slot<LPDXUTCALLBACKFRAMERENDER> frameRender;
    Slot<LPDXUTCALLBACKFRAMEMOVE> frameMove;
};

struct Timer {
    int64_t frequency = 1;
    int64_t start = 0;       // counter at the timer's start
    int64_t pausedTotal = 0; // counter ticks spent paused so far
    int64_t pauseStart = 0;  // counter when the current pause began
    int timePauseCount = 0;
    double time = 0.0;          // seconds since the start, paused time left out
    double previousFrame = 0.0; // time of the previous frame
    float elapsed = 0.0f;       // seconds between the previous frame and this one
};

// The hold on presents: at most one per refresh period, on a fixed schedule.
struct Pacing {
    int64_t period = 0; // counter ticks per refresh period; 0: not paced (interval IMMEDIATE)
    int64_t due = 0;    // counter when the current period ends; 0 before the first present
};

struct Window {
    HWND focus = nullptr;
    HWND fullScreen = nullptr;
    HWND windowed = nullptr;
    char title[256] = {}; // given to DXUTCreateWindow; the caption of error messages
    bool inSizeMove = false;
    bool minimized = false;
};

struct Cursor {
    bool showWhenFullScreen = true;
    bool clipWhenFullScreen = false;
    bool hiddenByFramework = false; // our one ShowCursor(FALSE) is in effect
    bool clippedByFramework = false;
};

struct Device {
    ComRef<IDirect3DDevice9> device;
    DXUTDeviceSettings settings{};
    D3DSURFACE_DESC backBufferDesc{};
    bool objectsCreated = false; // the device-created callback succeeded
    bool objectsReset = false;   // the device-reset callback succeeded (lost not yet called)
    bool lost = false;           // Present reported a lost device; reset when it can be
};

struct State {
    bool handleDefaultHotkeys = true;
    bool showMsgBoxOnError = true;
    ComRef<IDirect3D9> direct3D;
    CD3DEnumeration enumeration;
    bool enumerated = false;
    Callbacks callbacks;
    Window window;
    Cursor cursor;
    Device device;
    Timer timer;
    Pacing pacing;
    int renderingPauseCount = 0;
    bool shuttingDown = false;
    int exitCode = 0;
    // An exception a callback raised inside the window procedure; rethrown by the framework operation
    // that led to the message, since it must not travel through the system's message dispatch.
    std::exception_ptr pendingException;
};

State& TheState();

// framework_state.cpp
IDirect3D9* CreateDirect3D();
void RethrowPendingException();

// callbacks.cpp: each calls the registered function, if any.
HRESULT CallDeviceCreated(IDirect3DDevice9* device, const D3DSURFACE_DESC* desc);
HRESULT CallDeviceReset(IDirect3DDevice9* device, const D3DSURFACE_DESC* desc);
void CallDeviceLost();
void CallDeviceDestroyed();
LRESULT CallMsgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool* noFurtherProcessing);
void CallKeyboard(UINT virtualKey, bool keyDown, bool altDown);
void CallFrameMove(IDirect3DDevice9* device, double time, float elapsed);
void CallFrameRender(IDirect3DDevice9* device, double time, float elapsed);

// device.cpp
bool IsFullScreenDevice();
// When the windowed device's back buffer no longer matches the window's client area: reset, and on
// failure report it and close the window.
void CheckForWindowSizeChange();
// A device Present called lost: reset once the device can be reset (reports and closes on failure).
void RecoverLostDevice();
// Lost and destroyed callbacks as due, then the device is released.
void ReleaseDevice();

// error_display.cpp: a failure inside the loop is reported and ends the run.
void ReportAndClose(HRESULT status);

// main_loop.cpp
void WaitForMessages();

// present_pacing.cpp
void StartPresentPacing(); // the device's refresh period from now on; the next present at once
// Called as Present returns: sleeps until one refresh period has passed since the previous one.
void WaitForPresentPeriodEnd();

// window.cpp
void CloseFrameworkWindow();
void ForgetWindow(HWND window);
bool IsFrameworkWindow(HWND window);

// timer.cpp
void StartTimer();
void MarkFrameTime(); // the next frame's elapsed time counts from now
void UpdateFrameTime();

// hot_keys_and_cursor.cpp
bool HandleDefaultHotKey(HWND window, UINT virtualKey);
void ApplyCursorSettings();
void ReleaseCursor();
bool HandleSetCursor();

} // namespace dxut
