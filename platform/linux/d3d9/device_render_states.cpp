// Render states: tracked here, put into GL before the next draw.
#include "d3d9/device.h"

namespace d3d9gl {

HRESULT CDevice::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    if (!RenderStateBlock::IsValid(state, value))
        return D3DERR_INVALIDCALL;
    m_renderStatesDirty |= m_renderStates.Set(state, value);
    return D3D_OK;
}

HRESULT CDevice::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value)
{
    if (!value || !RenderStateBlock::IsKnown(state))
        return D3DERR_INVALIDCALL;
    *value = m_renderStates.Get(state);
    return D3D_OK;
}

} // namespace d3d9gl
