/*
 * Turns Direct3D vertex formats and primitive counts into the offsets, modes and vertex counts a
 * GL draw needs. Both functions write their outputs only on success, so callers must check the
 * result first.
 */
#include "d3d9/fvf_layout.h"

namespace d3d9gl {

bool LayoutOfFvf(DWORD fvf, FvfLayout* layout)
{
    if ((fvf & D3DFVF_XYZRHW) == 0 || (fvf & ~(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1)) != 0)
        return false;
    FvfLayout result;
    // Offsets grow in field order. With both optional fields the colour is at 16, the texture
    // coordinates at 20 and the size is 28; without the colour the coordinates move to 16.
    result.size = 4 * sizeof(float);
    if (fvf & D3DFVF_DIFFUSE) {
        result.hasDiffuse = true;
        result.diffuseOffset = result.size;
        result.size += sizeof(D3DCOLOR);
    }
    if (fvf & D3DFVF_TEX1) {
        result.hasTexCoord = true;
        result.texCoordOffset = result.size;
        result.size += 2 * sizeof(float);
    }
    *layout = result;
    return true;
}

bool PrimitiveTopology(D3DPRIMITIVETYPE type, UINT primitiveCount, GLenum* mode, UINT* vertexCount)
{
    switch (type) {
    // Lists use fresh vertices for each primitive, strips and fans share them: 4 triangles take 12
    // vertices as a list but 6 as a strip.
    case D3DPT_POINTLIST: *mode = GL_POINTS; *vertexCount = primitiveCount; return true;
    case D3DPT_LINELIST: *mode = GL_LINES; *vertexCount = primitiveCount * 2; return true;
    case D3DPT_LINESTRIP: *mode = GL_LINE_STRIP; *vertexCount = primitiveCount + 1; return true;
    case D3DPT_TRIANGLELIST: *mode = GL_TRIANGLES; *vertexCount = primitiveCount * 3; return true;
    case D3DPT_TRIANGLESTRIP: *mode = GL_TRIANGLE_STRIP; *vertexCount = primitiveCount + 2; return true;
    case D3DPT_TRIANGLEFAN: *mode = GL_TRIANGLE_FAN; *vertexCount = primitiveCount + 2; return true;
    }
    return false;
}

} // namespace d3d9gl
