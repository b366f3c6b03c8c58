// The sprite pass: every particle as the particle image, scaled to the draw scale (back-buffer pixels
// per world unit), centred on the particle and tinted by its kind, in one batch of the sprite batcher.
#pragma once

#include "sim/particle.h"

#include <d3dx9.h>

#include <span>

// Returns the status of the first failing sprite call, skipping the rest of the batch but still closing
// it; D3D_OK when all succeed. Without a sprite batcher or a texture (a failed device reset) it draws
// nothing and succeeds.
HRESULT DrawParticles(ID3DXSprite* sprite, IDirect3DTexture9* texture, std::span<const Particle> particles,
                      double drawScale);
