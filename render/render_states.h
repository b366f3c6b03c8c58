// The fixed render states of the particle pass, set again every frame: additive blending weighted by
// the sprite's alpha, no point sprites, no depth test or depth writes. Each sets its states in order and
// returns the status of the first failing call, skipping the rest; D3D_OK when all succeed.
#pragma once

#include <d3d9.h>

HRESULT SetBlendStates(IDirect3DDevice9* device);
HRESULT SetPointSpriteStates(IDirect3DDevice9* device);
HRESULT SetDepthStates(IDirect3DDevice9* device);
