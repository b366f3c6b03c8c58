/*
 * Constant tables of state and value pairs feed one template helper, which takes the row count
 * from the array type, so a row can be added without touching a loop. A failure partway leaves the
 * earlier rows set on the device.
 */
#include "render/render_states.h"

#include <cstddef>

namespace {

struct RenderState {
    D3DRENDERSTATETYPE state;
    DWORD value;
};

// Sets the states in the given order; the first failing call's status is returned and the rest are
// skipped.
template <size_t N>
HRESULT SetRenderStates(IDirect3DDevice9* device, const RenderState (&states)[N])
{
    for (const RenderState& s : states) {
        const HRESULT status = device->SetRenderState(s.state, s.value);
        if (FAILED(status))
            return status;
    }
    return D3D_OK;
}

// The result is source * alpha + destination: 200 at alpha 0.5 over 30 gives 130.
constexpr RenderState kBlendStates[] = {
    {D3DRS_ALPHABLENDENABLE, TRUE},
    {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
    {D3DRS_DESTBLEND, D3DBLEND_ONE},
    {D3DRS_ALPHATESTENABLE, FALSE},
};

constexpr RenderState kPointSpriteStates[] = {
    {D3DRS_POINTSPRITEENABLE, FALSE},
    {D3DRS_POINTSCALEENABLE, FALSE},
};

// The comparison function has no effect while the depth test is off.
constexpr RenderState kDepthStates[] = {
    {D3DRS_ZENABLE, D3DZB_FALSE},
    {D3DRS_ZWRITEENABLE, FALSE},
    {D3DRS_ZFUNC, D3DCMP_LESSEQUAL},
};

} // namespace

HRESULT SetBlendStates(IDirect3DDevice9* device)
{
    return SetRenderStates(device, kBlendStates);
}

HRESULT SetPointSpriteStates(IDirect3DDevice9* device)
{
    return SetRenderStates(device, kPointSpriteStates);
}

HRESULT SetDepthStates(IDirect3DDevice9* device)
{
    return SetRenderStates(device, kDepthStates);
}
