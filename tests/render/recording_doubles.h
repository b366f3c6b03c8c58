// Recording doubles of the device, the sprite batcher and a texture, for what the real ones cannot
// show: the order of the render-state calls, a batch begun and ended with nothing in it, and failures
// injected at a chosen call.
#pragma once

#include <d3d9.h>
#include <d3dx9.h>

#include <optional>
#include <string>
#include <vector>

// Reference counting of a double that lives on the test's stack.
template <typename Interface>
class CStackObject : public Interface {
public:
    // The out pointer is cleared before failing, as COM requires, and is written without a check,
    // so a caller has to pass a valid address.
    HRESULT QueryInterface(REFIID, void** object) override { *object = nullptr; return E_NOINTERFACE; }
    ULONG AddRef() override { return ++m_references; }
    // Reaching zero deletes nothing, because the object's storage belongs to the test. The count
    // is unsigned, so one release too many wraps round instead of going negative.
    ULONG Release() override { return --m_references; }
    // Starts at the creator's own reference, so balanced AddRef and Release calls bring it back to
    // 1.
    ULONG m_references = 1;
};

class CRecordingDevice : public CStackObject<IDirect3DDevice9> {
public:
    // Equality compares state and value together, which lets a matcher check the whole recorded
    // sequence against a table.
    struct StateCall {
        D3DRENDERSTATETYPE state;
        DWORD value;
        bool operator==(const StateCall&) const = default;
    };

    // Every SetRenderState call in order; the one with index m_failingCall returns m_failure.
    std::vector<StateCall> m_stateCalls;
    // Empty means no call fails. The index counts from the last clearing of m_stateCalls, since it
    // is compared with that vector's size.
    std::optional<size_t> m_failingCall;
    HRESULT m_failure = D3DERR_INVALIDCALL;

    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override
    {
        // Recording comes first, so a failing call is in the list too and size() - 1 is this
        // call's index. With m_failingCall at 2, the third call fails and leaves three entries.
        m_stateCalls.push_back({state, value});
        return m_failingCall == m_stateCalls.size() - 1 ? m_failure : D3D_OK;
    }

    // Nothing else is expected of the device by the renderer.
    HRESULT TestCooperativeLevel() override { return E_NOTIMPL; }
    HRESULT GetDeviceCaps(D3DCAPS9*) override { return E_NOTIMPL; }
    HRESULT GetDisplayMode(UINT, D3DDISPLAYMODE*) override { return E_NOTIMPL; }
    HRESULT Reset(D3DPRESENT_PARAMETERS*) override { return E_NOTIMPL; }
    HRESULT Present(const RECT*, const RECT*, HWND, const void*) override { return E_NOTIMPL; }
    // Stubs like this one leave their out parameters unwritten, so only the returned status tells
    // the caller anything.
    HRESULT GetBackBuffer(UINT, UINT, D3DBACKBUFFER_TYPE, IDirect3DSurface9**) override { return E_NOTIMPL; }
    HRESULT CreateTexture(UINT, UINT, UINT, DWORD, D3DFORMAT, D3DPOOL, IDirect3DTexture9**, HANDLE*) override
    {
        return E_NOTIMPL;
    }
    HRESULT BeginScene() override { return E_NOTIMPL; }
    HRESULT EndScene() override { return E_NOTIMPL; }
    HRESULT Clear(DWORD, const D3DRECT*, DWORD, D3DCOLOR, float, DWORD) override { return E_NOTIMPL; }
    HRESULT SetViewport(const D3DVIEWPORT9*) override { return E_NOTIMPL; }
    HRESULT GetViewport(D3DVIEWPORT9*) override { return E_NOTIMPL; }
    HRESULT GetRenderState(D3DRENDERSTATETYPE, DWORD*) override { return E_NOTIMPL; }
    HRESULT SetTexture(DWORD, IDirect3DBaseTexture9*) override { return E_NOTIMPL; }
    HRESULT GetTexture(DWORD, IDirect3DBaseTexture9**) override { return E_NOTIMPL; }
    HRESULT SetTextureStageState(DWORD, D3DTEXTURESTAGESTATETYPE, DWORD) override { return E_NOTIMPL; }
    HRESULT GetTextureStageState(DWORD, D3DTEXTURESTAGESTATETYPE, DWORD*) override { return E_NOTIMPL; }
    HRESULT SetSamplerState(DWORD, D3DSAMPLERSTATETYPE, DWORD) override { return E_NOTIMPL; }
    HRESULT GetSamplerState(DWORD, D3DSAMPLERSTATETYPE, DWORD*) override { return E_NOTIMPL; }
    HRESULT SetScissorRect(const RECT*) override { return E_NOTIMPL; }
    HRESULT GetScissorRect(RECT*) override { return E_NOTIMPL; }
    HRESULT SetFVF(DWORD) override { return E_NOTIMPL; }
    HRESULT GetFVF(DWORD*) override { return E_NOTIMPL; }
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE, UINT, const void*, UINT) override { return E_NOTIMPL; }
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE, UINT, UINT, UINT, const void*, D3DFORMAT, const void*,
                                   UINT) override
    {
        return E_NOTIMPL;
    }
};

// Clearing m_calls or m_draws does not restart the failure count; assigning a fresh object resets
// everything, the private state included.
class CRecordingSprite : public CStackObject<ID3DXSprite> {
public:
    struct DrawCall {
        IDirect3DTexture9* texture;
        // A copy, so it outlives the caller's rectangle; empty when the caller passed null.
        std::optional<RECT> sourceRect;
        bool hasCentre;
        bool hasPosition;
        D3DCOLOR colour;
        D3DXMATRIX transform; // in force when drawn
    };

    // "Begin(flags)", "SetTransform", "Draw", "End" in call order.
    std::vector<std::string> m_calls;
    // Failing draws are included, because the entry is added before the status is decided.
    std::vector<DrawCall> m_draws;
    // The call named here fails with m_failure the m_failingOccurrence-th time (from 0).
    std::string m_failingCall;
    size_t m_failingOccurrence = 0;
    HRESULT m_failure = D3DERR_INVALIDCALL;

    // The flags become part of the recorded text, yet a failing name of "Begin" still matches,
    // since names are compared as prefixes.
    HRESULT Begin(DWORD flags) override { return Record("Begin(" + std::to_string(flags) + ")"); }
    HRESULT SetTransform(const D3DXMATRIX* transform) override
    {
        // Stored before the status is decided, so even a failing call replaces the matrix that
        // later draws capture.
        m_transform = *transform;
        return Record("SetTransform");
    }
    HRESULT Draw(IDirect3DTexture9* texture, const RECT* sourceRect, const D3DXVECTOR3* centre,
                 const D3DXVECTOR3* position, D3DCOLOR colour) override
    {
        m_draws.push_back({texture, sourceRect ? std::optional<RECT>(*sourceRect) : std::nullopt,
                           centre != nullptr, position != nullptr, colour, m_transform});
        return Record("Draw");
    }
    HRESULT End() override { return Record("End"); }

    HRESULT GetDevice(IDirect3DDevice9**) override { return E_NOTIMPL; }
    HRESULT GetTransform(D3DXMATRIX*) override { return E_NOTIMPL; }
    HRESULT Flush() override { return E_NOTIMPL; }
    HRESULT OnLostDevice() override { return E_NOTIMPL; }
    HRESULT OnResetDevice() override { return E_NOTIMPL; }

private:
    HRESULT Record(std::string call)
    {
        // The empty name is excluded explicitly because every string starts with it.
        const bool matches = !m_failingCall.empty() && call.starts_with(m_failingCall);
        // The counter moves only on matching calls. With "SetTransform" and occurrence 1, the
        // first compares 0 and passes, the second compares 1 and fails, and later ones pass again.
        const bool fails = matches && m_matchingCalls++ == m_failingOccurrence;
        // The string is moved away here, so the name match has to be worked out beforehand.
        m_calls.push_back(std::move(call));
        return fails ? m_failure : D3D_OK;
    }

    size_t m_matchingCalls = 0;
    D3DXMATRIX m_transform{};
};

// A texture that is only ever handed on, never used.
class CStubTexture : public CStackObject<IDirect3DTexture9> {
public:
    HRESULT GetDevice(IDirect3DDevice9**) override { return E_NOTIMPL; }
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    // The length of a full mip chain for a 64 x 64 image: 64, 32, 16, 8, 4, 2, 1.
    DWORD GetLevelCount() override { return 7; }
    HRESULT GetLevelDesc(UINT, D3DSURFACE_DESC*) override { return E_NOTIMPL; }
    HRESULT LockRect(UINT, D3DLOCKED_RECT*, const RECT*, DWORD) override { return E_NOTIMPL; }
    HRESULT UnlockRect(UINT) override { return E_NOTIMPL; }
};
