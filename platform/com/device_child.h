// A COM-style object made for one device: it holds a reference on the device for its whole life and
// hands it out through GetDevice.
#pragma once

#include "ref_counted.h"

#include <d3d9.h>

template <typename TInterface, const IID& kInterfaceId>
class CDeviceChild : public CRefCounted<TInterface, kInterfaceId> {
public:
    HRESULT STDMETHODCALLTYPE GetDevice(IDirect3DDevice9** device) override
    {
        if (!device)
            return D3DERR_INVALIDCALL;
        m_pDevice->AddRef();
        *device = m_pDevice;
        return D3D_OK;
    }

protected:
    explicit CDeviceChild(IDirect3DDevice9* device) : m_pDevice(device) { m_pDevice->AddRef(); }
    ~CDeviceChild() override { m_pDevice->Release(); }

    IDirect3DDevice9* const m_pDevice;
};
