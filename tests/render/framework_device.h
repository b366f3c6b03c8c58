// The framework's window and device for device tests: the framework is started once per test program,
// and each test makes a fresh windowed device whose reset and loss notifications reach its saver, as
// the host routes them.
#pragma once

#include "sim/particle_saver.h"

#include <d3d9.h>

#include <cstdint>
#include <vector>

// Creates (or replaces) the framework's windowed device with a back buffer of width x height pixels;
// its device-reset notification runs saver->OnResetDevice, its loss and destruction saver->OnLostDevice.
// Null (with a test failure) when the framework or the device cannot start.
IDirect3DDevice9* CreateFrameworkDevice(CParticleSaver* saver, UINT width, UINT height);

// From now on the framework's notifications reach no saver.
void DetachFrameworkDevice();

// Clears to opaque black and runs the saver's FrameRender inside a scene, as the host does.
void RenderFrame(IDirect3DDevice9* device, CParticleSaver& saver);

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

// The back buffer's pixels, read with a read-only lock.
BackBufferImage ReadBackBuffer(IDirect3DDevice9* device);
