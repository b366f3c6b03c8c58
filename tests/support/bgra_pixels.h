// A device's back buffer read back as B, G, R, A bytes.
#pragma once

#include <d3d9.h>

#include <cstdint>
#include <vector>

namespace testsupport {

struct Bgra {
    int b, g, r, a;
    int Brightest() const { return r > g ? (r > b ? r : b) : (g > b ? g : b); }
};

struct BgraPixels {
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
BgraPixels ReadBackBuffer(IDirect3DDevice9* device);

} // namespace testsupport
