// The fixed render states of the particle pass, set again every frame: additive blending weighted by
// the sprite's alpha, no point sprites, no depth test or depth writes.
#include "app/particle_saver.h"
#include "app/status_exception.h"

#include <iterator>

namespace {

struct RenderState {
    D3DRENDERSTATETYPE state;
    DWORD value;
};

// Sets the states in the given order; the first failing call is thrown and the rest are skipped.
template <size_t N>
void SetRenderStates(IDirect3DDevice9* device, const RenderState (&states)[N])
{
    for (const RenderState& s : states)
        ThrowIfFailed(device->SetRenderState(s.state, s.value));
}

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

constexpr RenderState kDepthStates[] = {
    {D3DRS_ZENABLE, D3DZB_FALSE},
    {D3DRS_ZWRITEENABLE, FALSE},
    {D3DRS_ZFUNC, D3DCMP_LESSEQUAL},
};

} // namespace

void CParticleSaver::SetBlendStates(IDirect3DDevice9* device)
{
    SetRenderStates(device, kBlendStates);
}

void CParticleSaver::SetPointSpriteStates(IDirect3DDevice9* device)
{
    SetRenderStates(device, kPointSpriteStates);
}

void CParticleSaver::SetDepthStates(IDirect3DDevice9* device)
{
    SetRenderStates(device, kDepthStates);
}
