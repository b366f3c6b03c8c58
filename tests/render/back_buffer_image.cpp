#include "back_buffer_image.h"

#include <gtest/gtest.h>

BackBufferImage ReadBackBuffer(IDirect3DDevice9* device)
{
    BackBufferImage image;
    IDirect3DSurface9* surface = nullptr;
    if (FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface))) {
        ADD_FAILURE() << "no back buffer";
        return image;
    }
    D3DSURFACE_DESC desc{};
    D3DLOCKED_RECT locked{};
    if (FAILED(surface->GetDesc(&desc)) || FAILED(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
        surface->Release();
        ADD_FAILURE() << "the back buffer cannot be read";
        return image;
    }
    image.width = desc.Width;
    image.height = desc.Height;
    image.pixels.reserve(static_cast<size_t>(desc.Width) * desc.Height);
    for (UINT y = 0; y < desc.Height; ++y) {
        const auto* row = static_cast<const uint8_t*>(locked.pBits) + static_cast<ptrdiff_t>(y) * locked.Pitch;
        for (UINT x = 0; x < desc.Width; ++x)
            image.pixels.push_back(Rgb{row[x * 4 + 2], row[x * 4 + 1], row[x * 4]});
    }
    surface->UnlockRect();
    surface->Release();
    return image;
}
