/*
 * Creates a Direct3D device that tests can render with and copies its back buffer into plain
 * memory. Failures are reported as test failures and leave null pointers or empty pixels, so
 * callers have to check before use.
 */
#include "offscreen_device.h"

#include <gtest/gtest.h>

#include <cstring>

COffscreenDevice::COffscreenDevice(UINT width, UINT height, Direct3DFactory factory)
{
    // The factory is a parameter, so a caller can replace Direct3DCreate9, for instance with one
    // that returns null.
    m_pDirect3D = factory(D3D_SDK_VERSION);
    if (!m_pDirect3D) {
        ADD_FAILURE() << "Direct3D did not start";
        return;
    }
    D3DPRESENT_PARAMETERS parameters{};
    parameters.BackBufferWidth = width;
    parameters.BackBufferHeight = height;
    parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
    parameters.BackBufferCount = 1;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.Windowed = TRUE;
    parameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    const HRESULT hr = m_pDirect3D->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                                 &parameters, &m_pDevice);
    if (FAILED(hr)) {
        ADD_FAILURE() << "CreateDevice failed: 0x" << std::hex << hr;
        m_pDevice = nullptr;
    }
}

// The device is released before the Direct3D object that created it; either may be null after a
// failed start.
COffscreenDevice::~COffscreenDevice()
{
    if (m_pDevice)
        m_pDevice->Release();
    if (m_pDirect3D)
        m_pDirect3D->Release();
}

Pixels ReadBackBuffer(IDirect3DDevice9* device)
{
    Pixels pixels;
    IDirect3DSurface9* surface = nullptr;
    if (!device || FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface))) {
        ADD_FAILURE() << "no back buffer";
        return pixels;
    }
    D3DSURFACE_DESC desc{};
    surface->GetDesc(&desc);
    D3DLOCKED_RECT locked{};
    if (SUCCEEDED(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
        pixels.width = static_cast<int>(desc.Width);
        pixels.height = static_cast<int>(desc.Height);
        pixels.bytes.resize(static_cast<size_t>(pixels.width) * pixels.height * 4);
        // Rows are copied one at a time because the surface's pitch may be larger than width * 4.
        // At width 100 each row gives 400 bytes, while the source advances by Pitch.
        for (int y = 0; y < pixels.height; ++y)
            std::memcpy(&pixels.bytes[static_cast<size_t>(y) * pixels.width * 4],
                        static_cast<const uint8_t*>(locked.pBits) + static_cast<size_t>(y) * locked.Pitch,
                        static_cast<size_t>(pixels.width) * 4);
        surface->UnlockRect();
    } else {
        ADD_FAILURE() << "the back buffer cannot be read";
    }
    // GetBackBuffer added a reference to the surface, which has to be given back whether or not
    // the lock succeeded.
    surface->Release();
    return pixels;
}
