// A framework run for one test: Direct3D through the fault decorator, every callback registered and
// recorded, a window made by the framework; all torn down afterwards.
#pragma once

#include <DXUT.h>
#include <faulty_direct3d.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// What a callback throws in the tests that check how exceptions leave the framework.
struct CallbackFailure {
    HRESULT status;
};

class FrameworkTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    HRESULT CreateWindowedDevice(int width = 640, int height = 480);
    // Dispatches messages until done() holds or timeoutMs pass; false on time-out. A quit message
    // is noted in m_quitSeen.
    bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 5000);
    // Runs DXUTMainLoop with a frame-move hook that posts the quit message once done() holds, or
    // after timeoutMs; returns the loop's result.
    HRESULT RunLoopUntil(const std::function<bool()>& done, DWORD timeoutMs = 5000);
    int Count(const std::string& entry) const;

    std::vector<std::string> m_log; // "created WxH", "reset WxH", "lost", "destroyed", "move", "render"
    bool m_quitSeen = false;

    // Hooks a test may set; each runs inside the callback of its name.
    std::function<HRESULT()> m_onCreated;
    std::function<HRESULT()> m_onReset;
    std::function<void()> m_onFrameMove;
    std::function<void()> m_onFrameRender;
    std::function<bool(DXUTDeviceSettings*)> m_onModifySettings;
    std::function<bool()> m_onIsAcceptable;
    // Called for each message first; sets *noFurtherProcessing to stop the framework's own handling.
    std::function<LRESULT(HWND, UINT, WPARAM, LPARAM, bool*)> m_onMessage;
    bool m_makeWindow = true; // SetUp lets the framework make its window

    struct Key {
        UINT virtualKey;
        bool down;
        bool alt;
    };
    std::vector<Key> m_keys;
    std::vector<double> m_frameTimes;
    std::vector<float> m_frameElapsed;

    static bool IsDeviceAcceptable(D3DCAPS9*, D3DFORMAT, D3DFORMAT, bool, void* context);
    static bool ModifyDeviceSettings(DXUTDeviceSettings* settings, const D3DCAPS9*, void* context);

private:
    static HRESULT OnCreated(IDirect3DDevice9*, const D3DSURFACE_DESC* desc, void* context);
    static HRESULT OnReset(IDirect3DDevice9*, const D3DSURFACE_DESC* desc, void* context);
    static void OnLost(void* context);
    static void OnDestroyed(void* context);
    static LRESULT OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool* noFurtherProcessing,
                             void* context);
    static void OnKeyboard(UINT virtualKey, bool down, bool alt, void* context);
    static void OnFrameMove(IDirect3DDevice9*, double time, float elapsed, void* context);
    static void OnFrameRender(IDirect3DDevice9*, double time, float elapsed, void* context);
    void RegisterCallbacks(FrameworkTest* context);
};

std::string SizeEntry(const char* what, UINT width, UINT height);
