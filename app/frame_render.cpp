// One frame of the particles, inside the scene the host has cleared and begun.
#include "app/particle_saver.h"
#include "app/status_exception.h"

void CParticleSaver::FrameRender(IDirect3DDevice9* device, double /*time*/, float /*elapsedTime*/)
{
    SetBlendStates(device);
    SetPointSpriteStates(device);
    ThrowIfFailed(device->SetRenderState(D3DRS_LIGHTING, FALSE));
    SetDepthStates(device);
    DrawParticles();
}
