// A run mode of the tests' own on the real framework: a framework window with a 320 x 240 windowed
// device, and the host's hooks and device notifications recorded. With RecordingApp, an application
// double that records every call and runs a scenario's actions in its frames. Both record through
// Record(), one line per event, so the parent process sees the order of events.
#pragma once

#include "event_record.h"

#include "host/saver_host.h"

#include <functional>
#include <new>
#include <string>

class RecordingApp : public ISaverApp {
public:
    struct Script {
        // Runs inside FrameMove / FrameRender with the frame's number (from 1).
        std::function<void(IDirect3DDevice9*, int frame)> frameMove;
        std::function<void(IDirect3DDevice9*, int frame)> frameRender;
        // OnResetDevice call (from 1) that fails with resetFailure; 0 for none.
        int failingReset = 0;
        HRESULT resetFailure = E_FAIL;
        DWORD clearFlags = D3DCLEAR_TARGET;
    };

    explicit RecordingApp(Script script) : m_script(std::move(script)) {}
    ~RecordingApp() override { Record("~App"); }

    void SetMode(SaverMode mode) override { Record("SetMode " + std::to_string(static_cast<int>(mode))); }
    HRESULT OnStart() override
    {
        Record("OnStart");
        return S_OK;
    }
    void OnStop() override { Record("OnStop"); }
    HRESULT OnResetDevice(IDirect3DDevice9*) override
    {
        Record("OnResetDevice");
        return ++m_resets == m_script.failingReset ? m_script.resetFailure : S_OK;
    }
    void OnLostDevice() override { Record("OnLostDevice"); }
    DWORD GetClearFlags() override { return m_script.clearFlags; }
    void FrameMove(IDirect3DDevice9* device, double, float) override
    {
        ++m_frame;
        Record("FrameMove " + std::to_string(m_frame));
        if (m_script.frameMove)
            m_script.frameMove(device, m_frame);
    }
    void FrameRender(IDirect3DDevice9* device, double, float) override
    {
        Record("FrameRender " + std::to_string(m_frame));
        if (m_script.frameRender)
            m_script.frameRender(device, m_frame);
    }
    // The host core never asks for the settings; the modes that do are tested with the real app.
    CSaverSettings* GetSettings() override { return nullptr; }
    const char* GetName() override { return "Sparkdrift host test"; }

private:
    Script m_script;
    int m_resets = 0;
    int m_frame = 0;
};

class TestMode : public CSaverHost {
public:
    TestMode() = default; // the real application, from CreateSaverApp
    explicit TestMode(ISaverApp* app) : CSaverHost(app) {}

    // Run inside the scene's hooks with the frame's number (from 1), after the hook is recorded.
    std::function<void(IDirect3DDevice9*, int frame)> m_onPreRender;
    std::function<void(IDirect3DDevice9*, int frame)> m_onPostRender;

    using CSaverHost::HandleFrameMove;
    using CSaverHost::HandleFrameRender;
    using CSaverHost::Init;

    // Records "window <X id>" so that the parent can tell the window from a message box.
    HRESULT OpenWindow() override
    {
        const HRESULT hr =
            DXUTCreateWindow(m_pApp->GetName(), nullptr, nullptr, nullptr, CW_USEDEFAULT, CW_USEDEFAULT);
        Record("window " + std::to_string(reinterpret_cast<uintptr_t>(DXUTGetHWND())));
        return hr;
    }
    HRESULT OpenDevice() override
    {
        return DXUTCreateDevice(0, true, 320, 240, IsDeviceAcceptableCallback, ModifyDeviceSettingsCallback, this);
    }
    HRESULT PreRender(IDirect3DDevice9* device, double time, float elapsed) override
    {
        Record("PreRender");
        ++m_frame;
        if (m_onPreRender)
            m_onPreRender(device, m_frame);
        return CSaverHost::PreRender(device, time, elapsed);
    }
    HRESULT PostRender(IDirect3DDevice9* device, double time, float elapsed) override
    {
        Record("PostRender");
        if (m_onPostRender)
            m_onPostRender(device, m_frame);
        return CSaverHost::PostRender(device, time, elapsed);
    }
    HRESULT HandleDeviceReset(IDirect3DDevice9* device, const D3DSURFACE_DESC* desc) override
    {
        Record("Reset " + std::to_string(desc->Width) + "x" + std::to_string(desc->Height));
        return CSaverHost::HandleDeviceReset(device, desc);
    }

    // Key messages and key events only: the others come in numbers that depend on the window system.
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool* noFurtherProcessing) override
    {
        if (message == WM_KEYDOWN || message == WM_KEYUP)
            Record("Message " + std::to_string(message) + " " + std::to_string(wParam));
        return CSaverHost::HandleMessage(window, message, wParam, lParam, noFurtherProcessing);
    }
    void HandleKey(UINT virtualKey, bool keyDown, bool altDown) override
    {
        Record("Key " + std::to_string(virtualKey) + " " + std::to_string(keyDown) + " " + std::to_string(altDown));
        CSaverHost::HandleKey(virtualKey, keyDown, altDown);
    }

private:
    int m_frame = 0;
};
