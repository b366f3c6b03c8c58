// Hooks for tests of the framework and of programs built on it; no program includes this header.
#pragma once

#include <d3d9.h>

// The function the framework starts Direct3D with (DXUTInit). Null restores Direct3DCreate9. Lets a
// test hand the framework a decorated or fake IDirect3D9.
void DXUTSetDirect3DFactory(IDirect3D9* (*factory)(UINT sdkVersion));
