// A real Direct3D 9 device whose back buffer the tests read back: a windowed device without a window
// (which our Linux device renders offscreen), on Windows one on a hidden window.
#pragma once

#include "bgra_pixels.h"

#include <d3d9.h>

namespace testsupport {

// A windowed device's parameters: a width x height lockable X8R8G8B8 back buffer, presented at once;
// with no window our Linux device renders offscreen.
D3DPRESENT_PARAMETERS WindowedParameters(UINT width, UINT height, HWND window = nullptr);

// Owns a Direct3D object and its offscreen device; either is null (with a test failure) when it
// cannot start. Destroying it releases both and checks that no other reference is left.
class COffscreenDevice {
public:
    using Direct3DFactory = IDirect3D9* (*)(UINT sdkVersion);
    COffscreenDevice(UINT width, UINT height, Direct3DFactory factory = Direct3DCreate9);
    ~COffscreenDevice();
    COffscreenDevice(const COffscreenDevice&) = delete;
    COffscreenDevice& operator=(const COffscreenDevice&) = delete;

    IDirect3DDevice9* Get() const { return m_pDevice; }
    BgraPixels ReadBackBuffer() const { return testsupport::ReadBackBuffer(m_pDevice); }

private:
    IDirect3D9* m_pDirect3D = nullptr;
    IDirect3DDevice9* m_pDevice = nullptr;
};

} // namespace testsupport
