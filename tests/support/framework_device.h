// The framework's window and device for a saver outside the host (device tests, benchmarks): the
// framework is started once per program, and each call makes a fresh windowed device whose reset
// and loss notifications reach the given saver, as the host routes them; its back buffer can be read.
// Needs a display.
#pragma once

#include "app/particle_saver.h"

#include <d3d9.h>

// Creates (or replaces) the framework's windowed device with a back buffer of width x height pixels;
// its device-reset notification runs saver->OnResetDevice, its loss and destruction saver->OnLostDevice.
// E_FAIL when the framework cannot start, otherwise the status of the device creation.
HRESULT CreateFrameworkDevice(CParticleSaver* saver, UINT width, UINT height, IDirect3DDevice9** device);

// From now on the framework's notifications reach no saver.
void DetachFrameworkDevice();

// Clears to the saver's clear colour and runs its FrameRender inside a scene, as the host does. The
// first failing status (a failed FrameRender still ends the scene).
HRESULT RenderFrame(IDirect3DDevice9* device, CParticleSaver& saver);
