// The vertex a sprite batch draws: a pretransformed position in back-buffer pixels, the colour that
// modulates the texture, and texture coordinates.
#pragma once

#include <d3d9.h>

namespace d3dx {

struct SpriteVertex {
    FLOAT x, y, z, rhw;
    D3DCOLOR color;
    FLOAT u, v;
};

constexpr DWORD kSpriteVertexFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

} // namespace d3dx
