// Which Direct3D 9 calls of a double or a decorator fail, and a count of every call made. Used by
// the recording device (recording_device.h) and the faulty Direct3D decorator (faulty_direct3d.h).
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

    // For the doubles: counts the call; true (and the status to return) when it is to fail.
    bool Intercept(D3DCall call, HRESULT* status);
    // Counts the call and returns the planned failure, or else what `through` returns.
    template <typename Through>
    HRESULT Answer(D3DCall call, Through&& through)
    {
        HRESULT status = S_OK;
        return Intercept(call, &status) ? status : through();
    }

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

} // namespace testsupport
