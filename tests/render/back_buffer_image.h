// The back buffer of a device test read back as RGB pixels.
#pragma once

#include <d3d9.h>

#include <cstdint>
#include <vector>

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

struct BackBufferImage {
    UINT width = 0;
    UINT height = 0;
    std::vector<Rgb> pixels; // rows from the top

    Rgb At(UINT x, UINT y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    bool operator==(const BackBufferImage&) const = default;
};

// The back buffer's pixels, read with a read-only lock; empty (with a test failure) when it cannot be read.
BackBufferImage ReadBackBuffer(IDirect3DDevice9* device);
