// A double of the D3DX sprite batcher for what the real one cannot show: the calls in order with
// their arguments, the transform in force at each draw, a chosen call failing. It may live on the
// test's stack (its last Release does not destroy it); References() tells how often it was released.
#pragma once

#include "ref_counted.h"

#include <d3dx9.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

class CRecordingSprite final : public CRefCounted<ID3DXSprite, IID_ID3DXSprite> {
public:
    struct DrawCall {
        IDirect3DTexture9* texture;
        std::optional<RECT> sourceRect;
        bool hasCentre;
        bool hasPosition;
        D3DCOLOR colour;
        D3DXMATRIX transform; // in force when drawn
    };

    using CRefCounted::References;

    // "Begin(flags)", "SetTransform", "Draw", "End" in call order.
    std::vector<std::string> m_calls;
    std::vector<DrawCall> m_draws;
    // The call named here fails with m_failure the m_failingOccurrence-th time (from 0).
    std::string m_failingCall;
    size_t m_failingOccurrence = 0;
    HRESULT m_failure = D3DERR_INVALIDCALL;
    // Called at each call, with its name as recorded, before it is answered.
    std::function<void(const std::string&)> m_onCall;

    HRESULT STDMETHODCALLTYPE Begin(DWORD flags) override { return Record("Begin(" + std::to_string(flags) + ")"); }
    HRESULT STDMETHODCALLTYPE SetTransform(const D3DXMATRIX* transform) override
    {
        m_transform = *transform;
        return Record("SetTransform");
    }
    HRESULT STDMETHODCALLTYPE Draw(IDirect3DTexture9* texture, const RECT* sourceRect, const D3DXVECTOR3* centre,
                                   const D3DXVECTOR3* position, D3DCOLOR colour) override
    {
        m_draws.push_back({texture, sourceRect ? std::optional<RECT>(*sourceRect) : std::nullopt, centre != nullptr,
                           position != nullptr, colour, m_transform});
        return Record("Draw");
    }
    HRESULT STDMETHODCALLTYPE End() override { return Record("End"); }

    HRESULT STDMETHODCALLTYPE GetDevice(IDirect3DDevice9**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetTransform(D3DXMATRIX*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Flush() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnLostDevice() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnResetDevice() override { return E_NOTIMPL; }

protected:
    void OnFinalRelease() override {}

private:
    HRESULT Record(std::string call)
    {
        if (m_onCall)
            m_onCall(call);
        const bool matches = !m_failingCall.empty() && call.starts_with(m_failingCall);
        const bool fails = matches && m_matchingCalls++ == m_failingOccurrence;
        m_calls.push_back(std::move(call));
        return fails ? m_failure : D3D_OK;
    }

    size_t m_matchingCalls = 0;
    D3DXMATRIX m_transform{};
};

} // namespace testsupport
