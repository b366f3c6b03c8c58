/*
 * Puts a fault plan between a program and Direct3D 9. WrapDirect3D hides a real object behind a
 * decorator, which asks the plan before forwarding a call that returns an HRESULT; CreateDevice
 * then wraps the new device with the same plan, so faults and counts cover both levels. The
 * adapter counts go straight through, having no status to fail with.
 */
#include "faulty_direct3d.h"

#include "recording_device.h"
#include "ref_counted.h"

namespace testsupport {

D3DFaultPlan& D3DFaults()
{
    // Built at the first call and shared by the whole program, so planned faults and counts carry
    // over from one test to the next until Clear.
    static D3DFaultPlan plan;
    return plan;
}

namespace {

// Owns one reference of the real object; its devices are recording devices over the real ones.
class CFaultyDirect3D final : public CRefCounted<IDirect3D9, IID_IDirect3D9> {
public:
    // The plan is held by reference and must outlive this object.
    CFaultyDirect3D(IDirect3D9* real, D3DFaultPlan& plan) : m_pReal(real), m_plan(plan) {}
    ~CFaultyDirect3D() override { m_pReal->Release(); }

    UINT GetAdapterCount() override { return m_pReal->GetAdapterCount(); }
    UINT GetAdapterModeCount(UINT adapter, D3DFORMAT format) override
    {
        return m_pReal->GetAdapterModeCount(adapter, format);
    }
    HRESULT EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* result) override
    {
        return m_plan.Answer(D3DCall::EnumAdapterModes,
                             [&] { return m_pReal->EnumAdapterModes(adapter, format, mode, result); });
    }
    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) override
    {
        return m_plan.Answer(D3DCall::GetAdapterDisplayMode,
                             [&] { return m_pReal->GetAdapterDisplayMode(adapter, mode); });
    }
    HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, D3DFORMAT backBufferFormat,
                            BOOL windowed) override
    {
        return m_plan.Answer(D3DCall::CheckDeviceType, [&] {
            return m_pReal->CheckDeviceType(adapter, type, adapterFormat, backBufferFormat, windowed);
        });
    }
    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) override
    {
        return m_plan.Answer(D3DCall::GetDeviceCaps, [&] { return m_pReal->GetDeviceCaps(adapter, type, caps); });
    }
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                         D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device) override
    {
        return m_plan.Answer(D3DCall::CreateDevice, [&] {
            // The recording device takes over the real device's reference and releases it when
            // destroyed. If creation fails the caller gets null; a planned failure never enters
            // this lambda, so *device then keeps its old value.
            IDirect3DDevice9* real = nullptr;
            const HRESULT status =
                m_pReal->CreateDevice(adapter, type, focusWindow, behaviorFlags, parameters, &real);
            *device = SUCCEEDED(status) && real ? new CRecordingDevice(real, m_plan) : nullptr;
            return status;
        });
    }

private:
    IDirect3D9* m_pReal;
    D3DFaultPlan& m_plan;
};

} // namespace

IDirect3D9* WrapDirect3D(IDirect3D9* real, D3DFaultPlan& plan)
{
    return real ? new CFaultyDirect3D(real, plan) : nullptr;
}

IDirect3D9* FaultyDirect3DCreate9(UINT sdkVersion) { return WrapDirect3D(Direct3DCreate9(sdkVersion), D3DFaults()); }

} // namespace testsupport
