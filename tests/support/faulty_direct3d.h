// A decorator for Direct3D 9 that makes chosen calls fail: it wraps the real IDirect3D9 and every
// IDirect3DDevice9 it creates, forwards each call, and on a plan's request returns a chosen HRESULT
// instead of calling through. Tests of the framework and of the programs on it use it to reach
// failure paths the real layer never takes on its own (a failing CreateDevice, Reset, BeginScene, a
// lost device at Present...).
//
// Use with the framework:
//     testsupport::D3DFaults().Clear();
//     testsupport::D3DFaults().Fail(testsupport::D3DCall::CreateDevice, E_OUTOFMEMORY);
//     DXUTSetDirect3DFactory(testsupport::FaultyDirect3DCreate9);
//     ... DXUTInit, DXUTCreateWindow, DXUTCreateDevice fails with E_OUTOFMEMORY ...
//     DXUTSetDirect3DFactory(nullptr);
//
// The wrapped devices are recording devices (recording_device.h) over the real ones; objects they
// create (textures, surfaces) are the real ones, not wrapped.
#pragma once

#include "d3d_fault_plan.h"

#include <d3d9.h>

namespace testsupport {

// The plan the factory's objects follow.
D3DFaultPlan& D3DFaults();

// Direct3DCreate9, wrapped so that its objects follow D3DFaults(); null when Direct3D cannot start.
// Has the signature DXUTSetDirect3DFactory expects.
IDirect3D9* FaultyDirect3DCreate9(UINT sdkVersion);

// Wraps an IDirect3D9 (taking over the caller's reference) so that it and its devices follow plan.
IDirect3D9* WrapDirect3D(IDirect3D9* real, D3DFaultPlan& plan);

} // namespace testsupport
