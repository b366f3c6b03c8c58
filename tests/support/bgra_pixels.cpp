/*
 * Copies a device's back buffer into tightly packed memory through a read-only lock. Failures are
 * reported to GoogleTest and give an empty result instead of an exception, so the calling test
 * goes on.
 */
#include "bgra_pixels.h"

#include <gtest/gtest.h>

#include <cstring>

namespace testsupport {

BgraPixels ReadBackBuffer(IDirect3DDevice9* device)
{
    BgraPixels pixels;
    IDirect3DSurface9* surface = nullptr;
    if (!device || FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface))) {
        ADD_FAILURE() << "no back buffer";
        return pixels;
    }
    D3DSURFACE_DESC desc{};
    D3DLOCKED_RECT locked{};
    if (SUCCEEDED(surface->GetDesc(&desc)) && SUCCEEDED(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
        pixels.width = static_cast<int>(desc.Width);
        pixels.height = static_cast<int>(desc.Height);
        const size_t rowBytes = static_cast<size_t>(pixels.width) * 4;
        pixels.bytes.resize(rowBytes * pixels.height);
        // Row by row, because the surface's Pitch may be larger than the four bytes per pixel that
        // a packed row takes.
        for (int y = 0; y < pixels.height; ++y)
            std::memcpy(&pixels.bytes[y * rowBytes],
                        static_cast<const uint8_t*>(locked.pBits) + static_cast<ptrdiff_t>(y) * locked.Pitch, rowBytes);
        surface->UnlockRect();
    } else {
        ADD_FAILURE() << "the back buffer cannot be read";
    }
    // GetBackBuffer added a reference, which is given back whether or not the lock succeeded.
    surface->Release();
    return pixels;
}

} // namespace testsupport
