// The particle texture and the sprite batcher: made at every device reset, dropped at every loss.
#include "app/particle_saver.h"
#include "app/status_exception.h"
#include "render/resource.h"

#include <DXUT.h>

namespace {

template <typename T>
void ReleaseAndClear(T*& object)
{
    if (object) {
        object->Release();
        object = nullptr;
    }
}

} // namespace

HRESULT CParticleSaver::OnResetDevice(IDirect3DDevice9* /*device: the framework's current one*/)
{
    try {
        IDirect3DDevice9* device = DXUTGetD3DDevice();
        // The image at its own size, unfiltered on the top level, with a full box-filtered mip chain.
        ThrowIfFailed(D3DXCreateTextureFromResourceEx(
            device, nullptr, MAKEINTRESOURCEA(IDR_PARTICLE), 0, 0, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
            D3DX_FILTER_NONE, D3DX_FILTER_BOX | D3DX_FILTER_MIRROR, 0, nullptr, nullptr, &m_pTexture));
        ThrowIfFailed(D3DXCreateSprite(device, &m_pSprite));
        return S_OK;
    } catch (const StatusException& failure) {
        return failure.status;
    }
}

void CParticleSaver::OnLostDevice()
{
    ReleaseAndClear(m_pTexture);
    ReleaseAndClear(m_pSprite);
}
