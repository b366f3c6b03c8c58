// Checks and completes a device's presentation parameters, as CreateDevice and Reset do.
#pragma once

#include <d3d9.h>

#include <vector>

namespace d3d9gl {

struct PresentationTarget {
    HWND window;                              // the device window, or null for an offscreen device
    const std::vector<D3DDISPLAYMODE>* modes; // the adapter's modes (sizes a full-screen device may take)
    int maxSize;                              // largest back-buffer side
};

// Fills the defaults D3D fills (a zero windowed size becomes the window's client size, an unknown
// windowed format the display's, a zero buffer count one) and returns D3D_OK, or
// D3DERR_INVALIDCALL for parameters the device cannot honour. `parameters` changes only on success.
HRESULT ResolvePresentationParameters(D3DPRESENT_PARAMETERS* parameters, const PresentationTarget& target);

bool IsBackBufferFormat(D3DFORMAT format);
bool IsDepthStencilFormat(D3DFORMAT format);

} // namespace d3d9gl
