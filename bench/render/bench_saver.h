// A saver on the framework's windowed device for one benchmark run, and the populations the
// benchmarks draw and move. Google Benchmark calls a benchmark's function several times while it
// picks the iteration count; each call makes its own CBenchSaver.
#pragma once

#include "app/particle_saver.h"

#include <d3d9.h>

#include <cstdint>

class CBenchSaver {
public:
    // A saver with particleCount particles in a space of spaceSize units, bound to a new framework
    // device with a back buffer of width x height pixels (the simulation's aspect as well).
    CBenchSaver(UINT width, UINT height, int32_t particleCount, int32_t spaceSize);
    // Drops the device resources and unbinds the saver, as the host does at its stop.
    ~CBenchSaver();
    CBenchSaver(const CBenchSaver&) = delete;
    CBenchSaver& operator=(const CBenchSaver&) = delete;

    // The status of the device creation; the rest is usable only when it succeeded.
    HRESULT Status() const { return m_status; }
    CParticleSaver& Saver() { return m_saver; }
    IDirect3DDevice9* Device() { return m_pDevice; }

    // particleCount particles of random kinds (all seven) and velocities, spread evenly over the
    // world of the device's back buffer.
    void FillEvenly(unsigned seed);
    // From an empty world, `frames` frames of the saver's own FrameMove at elapsed seconds each.
    void Settle(int frames, float elapsed, unsigned seed);

private:
    CParticleSaver m_saver;
    IDirect3DDevice9* m_pDevice = nullptr;
    HRESULT m_status = E_FAIL;
    UINT m_width;
    UINT m_height;
};
