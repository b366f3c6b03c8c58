// A Direct3D 9 device double for what the real device cannot show: every call is counted and chosen
// calls fail (its D3DFaultPlan), the render states set are recorded in order, and the state in force
// can be read at any moment. On its own it answers every call itself (textures in plain memory,
// nothing drawn), so a test sees only the work of the code under test; over a real device
// (faulty_direct3d.h) the calls the plan lets pass go through to it.
//
// It has COM's real shape on both systems: on Windows it implements the system's whole interface,
// where the calls our code never makes (our Linux headers do not declare them) fail with
// D3DERR_INVALIDCALL. A device of its own may live on the test's stack (its last Release does not
// destroy it); one over a real device is a heap object, destroyed by its last Release.
#pragma once

#include "d3d_fault_plan.h"
#include "ref_counted.h"

#include <d3d9.h>

#include <array>
#include <optional>
#include <vector>

namespace testsupport {

// A texture whose texels live in plain memory (one level, 32-bit texels). One a test makes may live on
// its stack; those the device makes are heap objects, destroyed by their last Release.
class CMemoryTexture final : public CRefCounted<IDirect3DTexture9, IID_IDirect3DTexture9> {
public:
    CMemoryTexture(UINT width, UINT height, bool destroyedByLastRelease = false);

    using CRefCounted::References;

    HRESULT STDMETHODCALLTYPE GetDevice(IDirect3DDevice9** device) override;
    D3DRESOURCETYPE STDMETHODCALLTYPE GetType() override { return D3DRTYPE_TEXTURE; }
    DWORD STDMETHODCALLTYPE GetLevelCount() override { return 1; }
    HRESULT STDMETHODCALLTYPE GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
    HRESULT STDMETHODCALLTYPE LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT STDMETHODCALLTYPE UnlockRect(UINT level) override;
#ifdef _WIN32
    HRESULT STDMETHODCALLTYPE SetPrivateData(REFGUID, const void*, DWORD, DWORD) override;
    HRESULT STDMETHODCALLTYPE GetPrivateData(REFGUID, void*, DWORD*) override;
    HRESULT STDMETHODCALLTYPE FreePrivateData(REFGUID) override;
    DWORD STDMETHODCALLTYPE SetPriority(DWORD) override { return 0; }
    DWORD STDMETHODCALLTYPE GetPriority() override { return 0; }
    void STDMETHODCALLTYPE PreLoad() override {}
    DWORD STDMETHODCALLTYPE SetLOD(DWORD) override { return 0; }
    DWORD STDMETHODCALLTYPE GetLOD() override { return 0; }
    HRESULT STDMETHODCALLTYPE SetAutoGenFilterType(D3DTEXTUREFILTERTYPE) override;
    D3DTEXTUREFILTERTYPE STDMETHODCALLTYPE GetAutoGenFilterType() override { return D3DTEXF_NONE; }
    void STDMETHODCALLTYPE GenerateMipSubLevels() override {}
    HRESULT STDMETHODCALLTYPE GetSurfaceLevel(UINT, IDirect3DSurface9**) override;
    HRESULT STDMETHODCALLTYPE AddDirtyRect(const RECT*) override;
#endif

protected:
    void OnFinalRelease() override;

private:
    bool m_destroyedByLastRelease;
    UINT m_width;
    UINT m_height;
    std::vector<DWORD> m_texels;
};

class CRecordingDevice final : public CRefCounted<IDirect3DDevice9, IID_IDirect3DDevice9> {
public:
    struct RenderStateCall {
        D3DRENDERSTATETYPE state;
        DWORD value;
        bool operator==(const RenderStateCall&) const = default;
    };

    // A device of its own, with a plan of its own.
    CRecordingDevice();
    // Over `real`, whose reference it takes over, following `plan`.
    CRecordingDevice(IDirect3DDevice9* real, D3DFaultPlan& plan);
    ~CRecordingDevice() override;

    using CRefCounted::References;
    D3DFaultPlan& Faults() { return m_plan; }
    // The SetRenderState calls made so far, failed ones included, in order.
    const std::vector<RenderStateCall>& RenderStateCalls() const { return m_renderStateCalls; }
    // The value last set (and not failed) for `state`; nullopt when never set.
    std::optional<DWORD> RenderState(D3DRENDERSTATETYPE state) const;
    // Forgets the calls recorded and the states set, as a new device (without giving back memory: a
    // frame after it allocates nothing for them).
    void ForgetRenderStates();

    HRESULT STDMETHODCALLTYPE TestCooperativeLevel() override;
    HRESULT STDMETHODCALLTYPE GetDeviceCaps(D3DCAPS9* caps) override;
    HRESULT STDMETHODCALLTYPE GetDisplayMode(UINT swapChain, D3DDISPLAYMODE* mode) override;
    HRESULT STDMETHODCALLTYPE Reset(D3DPRESENT_PARAMETERS* parameters) override;
#ifdef _WIN32
    HRESULT STDMETHODCALLTYPE Present(const RECT* sourceRect, const RECT* destRect, HWND destWindowOverride,
                                      const RGNDATA* dirtyRegion) override;
#else
    HRESULT STDMETHODCALLTYPE Present(const RECT* sourceRect, const RECT* destRect, HWND destWindowOverride,
                                      const void* dirtyRegion) override;
#endif
    HRESULT STDMETHODCALLTYPE GetBackBuffer(UINT swapChain, UINT backBuffer, D3DBACKBUFFER_TYPE type,
                                            IDirect3DSurface9** surface) override;
    HRESULT STDMETHODCALLTYPE CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                            D3DPOOL pool, IDirect3DTexture9** texture, HANDLE* sharedHandle) override;
    HRESULT STDMETHODCALLTYPE BeginScene() override;
    HRESULT STDMETHODCALLTYPE EndScene() override;
    HRESULT STDMETHODCALLTYPE Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                                    DWORD stencil) override;
    HRESULT STDMETHODCALLTYPE SetViewport(const D3DVIEWPORT9* viewport) override;
    HRESULT STDMETHODCALLTYPE GetViewport(D3DVIEWPORT9* viewport) override;
    HRESULT STDMETHODCALLTYPE SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT STDMETHODCALLTYPE GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
    HRESULT STDMETHODCALLTYPE SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override;
    HRESULT STDMETHODCALLTYPE GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) override;
    HRESULT STDMETHODCALLTYPE SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
    HRESULT STDMETHODCALLTYPE GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override;
    HRESULT STDMETHODCALLTYPE SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override;
    HRESULT STDMETHODCALLTYPE GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) override;
    HRESULT STDMETHODCALLTYPE SetScissorRect(const RECT* rect) override;
    HRESULT STDMETHODCALLTYPE GetScissorRect(RECT* rect) override;
    HRESULT STDMETHODCALLTYPE SetFVF(DWORD fvf) override;
    HRESULT STDMETHODCALLTYPE GetFVF(DWORD* fvf) override;
    HRESULT STDMETHODCALLTYPE DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices,
                                              UINT stride) override;
    HRESULT STDMETHODCALLTYPE DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minVertexIndex, UINT vertexCount,
                                                     UINT primitiveCount, const void* indices, D3DFORMAT indexFormat,
                                                     const void* vertices, UINT stride) override;
#ifdef _WIN32
#include "recording_device_unused_calls.inc"
#endif

protected:
    void OnFinalRelease() override;

private:
    IDirect3DDevice9* m_pReal = nullptr;
    D3DFaultPlan m_ownPlan;
    D3DFaultPlan& m_plan;
    std::vector<RenderStateCall> m_renderStateCalls;
    std::array<std::optional<DWORD>, 256> m_renderStates{}; // by D3DRENDERSTATETYPE, all below 256
};

} // namespace testsupport
