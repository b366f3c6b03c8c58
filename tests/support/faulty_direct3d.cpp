/*
 * Puts a counting, fault-injecting layer between a caller and Direct3D 9. WrapDirect3D wraps the
 * real Direct3D object, and the devices made through that wrapper are wrapped in turn, so both
 * kinds consult the same plan. An HRESULT call goes through Forward, which asks the plan's
 * Intercept first and reaches the real object only when no fault is due. FaultyDirect3DCreate9
 * ties this to the process-wide plan from D3DFaults. That plan keeps its faults and counts from
 * one device to the next until Clear runs.
 */
#include "faulty_direct3d.h"

#include "ref_counted.h"

#include <utility>

namespace testsupport {

// Sets only the three fields that describe the fault. The counts stay, so Calls and Failures keep
// adding up across several Fail calls until Clear. A `times` of 0 cancels the planned fault for
// this call.
void D3DFaultPlan::Fail(D3DCall call, HRESULT status, int times, int skip)
{
    // The enum value is the array index. D3DCall::Count only gives the array its size and lies one
    // past the last entry, so it must not be passed here.
    Entry& entry = m_entries[static_cast<size_t>(call)];
    entry.status = status;
    entry.times = times;
    entry.skip = skip;
}

void D3DFaultPlan::Clear() { m_entries.fill(Entry{}); }

int D3DFaultPlan::Calls(D3DCall call) const { return m_entries[static_cast<size_t>(call)].calls; }

int D3DFaultPlan::Failures(D3DCall call) const { return m_entries[static_cast<size_t>(call)].failures; }

// Example: after Fail(D3DCall::Present, D3DERR_DEVICELOST, 2, 1) the first Present passes and
// takes skip from 1 to 0, the second and third fail and take times from 2 to 0, and the fourth
// passes again. Calls then gives 4 and Failures 2.
bool D3DFaultPlan::Intercept(D3DCall call, HRESULT* status)
{
    Entry& entry = m_entries[static_cast<size_t>(call)];
    // Counted before any return, so calls that pass and calls that fail both show up in Calls.
    ++entry.calls;
    // An entry with no failures left passes at once. This comes before the skip test, so a
    // leftover skip is not used up while nothing is planned.
    if (entry.times <= 0)
        return false;
    if (entry.skip > 0) {
        --entry.skip;
        return false;
    }
    // The failure is used up here, so the entry goes back to passing calls by itself once times
    // reaches 0.
    --entry.times;
    ++entry.failures;
    *status = entry.status;
    return true;
}

D3DFaultPlan& D3DFaults()
{
    // Built on first use and kept for the rest of the process, so the wrappers may hold a
    // reference to it.
    static D3DFaultPlan plan;
    return plan;
}

namespace {

// A reference-counted wrapper that owns one reference of the wrapped object.
template <typename Interface, const IID& kInterfaceId>
class Wrapper : public CRefCounted<Interface, kInterfaceId> {
protected:
    // Takes over the caller's reference without an AddRef, and the destructor gives it back.
    // `real` must not be null, since neither the calls nor the destructor test it; both places
    // that create a wrapper check first.
    Wrapper(Interface* real, D3DFaultPlan& plan) : m_pReal(real), m_plan(plan) {}
    ~Wrapper() override { m_pReal->Release(); }

    // The call through, unless the plan fails it.
    template <typename Call>
    HRESULT Forward(D3DCall call, Call&& through)
    {
        // When the plan fails the call, `through` never runs: the real object's state stays as it
        // was, and so do the caller's output parameters.
        HRESULT status = S_OK;
        if (m_plan.Intercept(call, &status))
            return status;
        return std::forward<Call>(through)();
    }

    Interface* m_pReal;
    // A reference, not a copy: faults planned after the wrapper was made still take effect, and
    // the counts can be read from outside. The plan must therefore outlive the wrappers.
    D3DFaultPlan& m_plan;
};

// Each method has its own plan entry, and the entries know nothing of each other. A planned
// D3DERR_DEVICELOST from Present does not make TestCooperativeLevel report a loss; a test that
// wants both has to plan both.
class CFaultyDevice final : public Wrapper<IDirect3DDevice9, IID_IDirect3DDevice9> {
public:
    CFaultyDevice(IDirect3DDevice9* real, D3DFaultPlan& plan) : Wrapper(real, plan) {}

    HRESULT TestCooperativeLevel() override
    {
        return Forward(D3DCall::TestCooperativeLevel, [&] { return m_pReal->TestCooperativeLevel(); });
    }
    HRESULT GetDeviceCaps(D3DCAPS9* caps) override
    {
        // Both interfaces have a GetDeviceCaps. The device's has an entry of its own, so failing
        // one leaves the other working.
        return Forward(D3DCall::DeviceGetDeviceCaps, [&] { return m_pReal->GetDeviceCaps(caps); });
    }
    HRESULT GetDisplayMode(UINT swapChain, D3DDISPLAYMODE* mode) override
    {
        return Forward(D3DCall::GetDisplayMode, [&] { return m_pReal->GetDisplayMode(swapChain, mode); });
    }
    HRESULT Reset(D3DPRESENT_PARAMETERS* parameters) override
    {
        // A planned failure leaves the real device without a reset, so it keeps its former back
        // buffer and parameters.
        return Forward(D3DCall::Reset, [&] { return m_pReal->Reset(parameters); });
    }
    HRESULT Present(const RECT* sourceRect, const RECT* destRect, HWND destWindowOverride,
                    const void* dirtyRegion) override
    {
        return Forward(D3DCall::Present,
                       [&] { return m_pReal->Present(sourceRect, destRect, destWindowOverride, dirtyRegion); });
    }
    HRESULT GetBackBuffer(UINT swapChain, UINT backBuffer, D3DBACKBUFFER_TYPE type,
                          IDirect3DSurface9** surface) override
    {
        return Forward(D3DCall::GetBackBuffer,
                       [&] { return m_pReal->GetBackBuffer(swapChain, backBuffer, type, surface); });
    }
    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture9** texture, HANDLE* sharedHandle) override
    {
        return Forward(D3DCall::CreateTexture, [&] {
            // The texture goes to the caller unwrapped, so SetTexture can hand it straight back to
            // the real device.
            return m_pReal->CreateTexture(width, height, levels, usage, format, pool, texture, sharedHandle);
        });
    }
    // After a planned BeginScene failure the real device is not in a scene, so an EndScene that
    // still comes through reaches it without a matching begin.
    HRESULT BeginScene() override { return Forward(D3DCall::BeginScene, [&] { return m_pReal->BeginScene(); }); }
    HRESULT EndScene() override { return Forward(D3DCall::EndScene, [&] { return m_pReal->EndScene(); }); }
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) override
    {
        return Forward(D3DCall::Clear, [&] { return m_pReal->Clear(count, rects, flags, color, z, stencil); });
    }
    HRESULT SetViewport(const D3DVIEWPORT9* viewport) override
    {
        return Forward(D3DCall::SetViewport, [&] { return m_pReal->SetViewport(viewport); });
    }
    HRESULT GetViewport(D3DVIEWPORT9* viewport) override
    {
        return Forward(D3DCall::GetViewport, [&] { return m_pReal->GetViewport(viewport); });
    }
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override
    {
        return Forward(D3DCall::SetRenderState, [&] { return m_pReal->SetRenderState(state, value); });
    }
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override
    {
        return Forward(D3DCall::GetRenderState, [&] { return m_pReal->GetRenderState(state, value); });
    }
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override
    {
        return Forward(D3DCall::SetTexture, [&] { return m_pReal->SetTexture(stage, texture); });
    }
    HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) override
    {
        return Forward(D3DCall::GetTexture, [&] { return m_pReal->GetTexture(stage, texture); });
    }
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override
    {
        return Forward(D3DCall::SetTextureStageState,
                       [&] { return m_pReal->SetTextureStageState(stage, type, value); });
    }
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override
    {
        return Forward(D3DCall::GetTextureStageState,
                       [&] { return m_pReal->GetTextureStageState(stage, type, value); });
    }
    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override
    {
        return Forward(D3DCall::SetSamplerState, [&] { return m_pReal->SetSamplerState(sampler, type, value); });
    }
    HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) override
    {
        return Forward(D3DCall::GetSamplerState, [&] { return m_pReal->GetSamplerState(sampler, type, value); });
    }
    HRESULT SetScissorRect(const RECT* rect) override
    {
        return Forward(D3DCall::SetScissorRect, [&] { return m_pReal->SetScissorRect(rect); });
    }
    HRESULT GetScissorRect(RECT* rect) override
    {
        return Forward(D3DCall::GetScissorRect, [&] { return m_pReal->GetScissorRect(rect); });
    }
    HRESULT SetFVF(DWORD fvf) override { return Forward(D3DCall::SetFVF, [&] { return m_pReal->SetFVF(fvf); }); }
    HRESULT GetFVF(DWORD* fvf) override { return Forward(D3DCall::GetFVF, [&] { return m_pReal->GetFVF(fvf); }); }
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices, UINT stride) override
    {
        return Forward(D3DCall::DrawPrimitiveUP,
                       [&] { return m_pReal->DrawPrimitiveUP(type, primitiveCount, vertices, stride); });
    }
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minVertexIndex, UINT vertexCount,
                                   UINT primitiveCount, const void* indices, D3DFORMAT indexFormat,
                                   const void* vertices, UINT stride) override
    {
        return Forward(D3DCall::DrawIndexedPrimitiveUP, [&] {
            return m_pReal->DrawIndexedPrimitiveUP(type, minVertexIndex, vertexCount, primitiveCount, indices,
                                                   indexFormat, vertices, stride);
        });
    }
};

class CFaultyDirect3D final : public Wrapper<IDirect3D9, IID_IDirect3D9> {
public:
    CFaultyDirect3D(IDirect3D9* real, D3DFaultPlan& plan) : Wrapper(real, plan) {}

    // This and GetAdapterModeCount return a number, not an HRESULT, so there is no status to
    // replace: they go straight through and are not counted.
    UINT GetAdapterCount() override { return m_pReal->GetAdapterCount(); }
    UINT GetAdapterModeCount(UINT adapter, D3DFORMAT format) override
    {
        return m_pReal->GetAdapterModeCount(adapter, format);
    }
    HRESULT EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* result) override
    {
        return Forward(D3DCall::EnumAdapterModes, [&] { return m_pReal->EnumAdapterModes(adapter, format, mode, result); });
    }
    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) override
    {
        return Forward(D3DCall::GetAdapterDisplayMode, [&] { return m_pReal->GetAdapterDisplayMode(adapter, mode); });
    }
    HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, D3DFORMAT backBufferFormat,
                            BOOL windowed) override
    {
        return Forward(D3DCall::CheckDeviceType, [&] {
            return m_pReal->CheckDeviceType(adapter, type, adapterFormat, backBufferFormat, windowed);
        });
    }
    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) override
    {
        return Forward(D3DCall::GetDeviceCaps, [&] { return m_pReal->GetDeviceCaps(adapter, type, caps); });
    }
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                         D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device) override
    {
        // The extra step here is wrapping the new device, which keeps its later calls under the
        // same plan. Without it the faults would end at the Direct3D object.
        return Forward(D3DCall::CreateDevice, [&] {
            // The real device lands in a local first, so the caller never sees the unwrapped
            // pointer. Its creation reference passes to the new CFaultyDevice, which releases it
            // when destroyed.
            IDirect3DDevice9* real = nullptr;
            const HRESULT status =
                m_pReal->CreateDevice(adapter, type, focusWindow, behaviorFlags, parameters, &real);
            *device = SUCCEEDED(status) && real ? new CFaultyDevice(real, m_plan) : nullptr;
            // The real status is returned unchanged, so a success code other than S_OK also
            // reaches the caller.
            return status;
        });
    }
};

} // namespace

IDirect3D9* WrapDirect3D(IDirect3D9* real, D3DFaultPlan& plan)
{
    // Null passes through as null, so a caller's check for a failed start works the same with or
    // without the wrapper.
    return real ? new CFaultyDirect3D(real, plan) : nullptr;
}

// Has the same signature as Direct3DCreate9, so it fits wherever a factory of that type is taken,
// COffscreenDevice's constructor included.
IDirect3D9* FaultyDirect3DCreate9(UINT sdkVersion) { return WrapDirect3D(Direct3DCreate9(sdkVersion), D3DFaults()); }

} // namespace testsupport
