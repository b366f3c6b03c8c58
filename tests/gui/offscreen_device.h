// A windowed Direct3D device without a window (it renders offscreen) and its back buffer read back.
#pragma once

#include <d3d9.h>

#include <cstdint>
#include <vector>

struct Bgra {
    int b, g, r, a;
    int Brightest() const { return r > g ? (r > b ? r : b) : (g > b ? g : b); }
};

struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bytes; // B, G, R, A; rows from the top
    Bgra At(int x, int y) const
    {
        const uint8_t* p = &bytes[(static_cast<size_t>(y) * width + x) * 4];
        return Bgra{p[0], p[1], p[2], p[3]};
    }
};

// The back buffer's pixels, read with a read-only lock; empty (with a test failure) when it cannot be read.
Pixels ReadBackBuffer(IDirect3DDevice9* device);

// Owns Direct3D and the device; either is null (with a test failure) when it cannot start.
class COffscreenDevice {
public:
    using Direct3DFactory = IDirect3D9* (*)(UINT sdkVersion);
    COffscreenDevice(UINT width, UINT height, Direct3DFactory factory = Direct3DCreate9);
    ~COffscreenDevice();
    COffscreenDevice(const COffscreenDevice&) = delete;
    COffscreenDevice& operator=(const COffscreenDevice&) = delete;

    IDirect3DDevice9* Get() const { return m_pDevice; }
    Pixels ReadBackBuffer() const { return ::ReadBackBuffer(m_pDevice); }

private:
    IDirect3D9* m_pDirect3D = nullptr;
    IDirect3DDevice9* m_pDevice = nullptr;
};
