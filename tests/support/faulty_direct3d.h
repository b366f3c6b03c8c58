// A decorator for Direct3D 9 that makes chosen calls fail: it wraps the real IDirect3D9 and every
// IDirect3DDevice9 it creates, forwards each call, and on a plan's request returns a chosen HRESULT
// instead of calling through. Tests of the framework and of the programs on it use it to reach
// failure paths the real layer never takes on its own (a failing CreateDevice, Reset, BeginScene, a
// lost device at Present...).
//
// Use with the framework:
//     testsupport::D3DFaults().Clear();
//     testsupport::D3DFaults().Fail(testsupport::D3DCall::CreateDevice, E_OUTOFMEMORY);
//     DXUTSetDirect3DFactory(testsupport::FaultyDirect3DCreate9);
//     ... DXUTInit, DXUTCreateWindow, DXUTCreateDevice fails with E_OUTOFMEMORY ...
//     DXUTSetDirect3DFactory(nullptr);
//
// Objects the wrapped device creates (textures, surfaces) are the real ones, not wrapped.
#pragma once

#include <d3d9.h>

#include <array>

namespace testsupport {

// Every call of the two interfaces that returns an HRESULT.
enum class D3DCall {
    // IDirect3D9
    EnumAdapterModes,
    GetAdapterDisplayMode,
    CheckDeviceType,
    GetDeviceCaps,
    CreateDevice,
    // IDirect3DDevice9
    TestCooperativeLevel,
    DeviceGetDeviceCaps,
    GetDisplayMode,
    Reset,
    Present,
    GetBackBuffer,
    CreateTexture,
    BeginScene,
    EndScene,
    Clear,
    SetViewport,
    GetViewport,
    SetRenderState,
    GetRenderState,
    SetTexture,
    GetTexture,
    SetTextureStageState,
    GetTextureStageState,
    SetSamplerState,
    GetSamplerState,
    SetScissorRect,
    GetScissorRect,
    SetFVF,
    GetFVF,
    DrawPrimitiveUP,
    DrawIndexedPrimitiveUP,
    Count
};

// Which calls fail, and a count of every call made (failed ones included). One thread only.
class D3DFaultPlan {
public:
    // After `skip` more calls of `call` that pass through, the next `times` calls fail with `status`
    // without reaching the real object. A later Fail for the same call replaces the earlier one.
    void Fail(D3DCall call, HRESULT status, int times = 1, int skip = 0);
    // No faults planned, every count back to 0.
    void Clear();
    int Calls(D3DCall call) const;
    // Calls that failed because of the plan.
    int Failures(D3DCall call) const;

    // For the wrappers: counts the call; true (and the status to return) when it is to fail.
    bool Intercept(D3DCall call, HRESULT* status);

private:
    struct Entry {
        HRESULT status = S_OK;
        int skip = 0;
        int times = 0;
        int calls = 0;
        int failures = 0;
    };
    std::array<Entry, static_cast<size_t>(D3DCall::Count)> m_entries{};
};

// The plan the factory's objects follow.
D3DFaultPlan& D3DFaults();

// Direct3DCreate9, wrapped so that its objects follow D3DFaults(); null when Direct3D cannot start.
// Has the signature DXUTSetDirect3DFactory expects.
IDirect3D9* FaultyDirect3DCreate9(UINT sdkVersion);

// Wraps an IDirect3D9 (taking over the caller's reference) so that it and its devices follow plan.
IDirect3D9* WrapDirect3D(IDirect3D9* real, D3DFaultPlan& plan);

} // namespace testsupport
