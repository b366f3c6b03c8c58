// Where the fields of a flexible-vertex-format vertex lie: D3DFVF_XYZRHW (x, y, z, rhw floats),
// then D3DFVF_DIFFUSE (a D3DCOLOR), then D3DFVF_TEX1 (u, v floats).
#pragma once

#include <d3d9.h>

#include <epoxy/gl.h>

namespace d3d9gl {

struct FvfLayout {
    UINT size = 0;
    bool hasDiffuse = false;
    UINT diffuseOffset = 0;
    bool hasTexCoord = false;
    UINT texCoordOffset = 0;
};

// False for formats the device cannot draw (not pretransformed, or other fields).
bool LayoutOfFvf(DWORD fvf, FvfLayout* layout);

// The GL primitive mode and vertex count of `primitiveCount` primitives of `type`; false for an
// unknown type.
bool PrimitiveTopology(D3DPRIMITIVETYPE type, UINT primitiveCount, GLenum* mode, UINT* vertexCount);

} // namespace d3d9gl
