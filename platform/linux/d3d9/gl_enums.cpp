/*
 * Maps Direct3D 9 state values to GL constants through stateless switches. None of them reports an
 * error: a value without a case of its own gets the default, so validation must come before the
 * call.
 */
#include "d3d9/gl_enums.h"

namespace d3d9gl {

GLenum GlBlendFactor(DWORD blend)
{
    switch (blend) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_ONE: return GL_ONE;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    // D3DBLEND_SRCALPHASAT has no case of its own and is served here.
    default: return GL_SRC_ALPHA_SATURATE;
    }
}

GLenum GlBlendEquation(DWORD blendOp)
{
    switch (blendOp) {
    case D3DBLENDOP_SUBTRACT: return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN: return GL_MIN;
    case D3DBLENDOP_MAX: return GL_MAX;
    // D3DBLENDOP_ADD arrives here.
    default: return GL_FUNC_ADD;
    }
}

GLenum GlCompareFunction(DWORD compare)
{
    switch (compare) {
    case D3DCMP_NEVER: return GL_NEVER;
    case D3DCMP_LESS: return GL_LESS;
    case D3DCMP_EQUAL: return GL_EQUAL;
    case D3DCMP_LESSEQUAL: return GL_LEQUAL;
    case D3DCMP_GREATER: return GL_GREATER;
    case D3DCMP_NOTEQUAL: return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL: return GL_GEQUAL;
    // D3DCMP_ALWAYS arrives here.
    default: return GL_ALWAYS;
    }
}

GLenum GlPolygonMode(DWORD fillMode)
{
    switch (fillMode) {
    case D3DFILL_POINT: return GL_POINT;
    case D3DFILL_WIREFRAME: return GL_LINE;
    default: return GL_FILL;
    }
}

// GL folds Direct3D's separate minify and mip filters into one value, where the first word is the
// filter within a level and the last the choice between levels. Linear with a point mip filter
// gives GL_LINEAR_MIPMAP_NEAREST. With D3DTEXF_NONE as mip filter the default applies and only the
// base level is sampled.
GLenum GlMinFilter(DWORD minFilter, DWORD mipFilter)
{
    const bool linear = minFilter == D3DTEXF_LINEAR;
    switch (mipFilter) {
    case D3DTEXF_POINT: return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    case D3DTEXF_LINEAR: return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    default: return linear ? GL_LINEAR : GL_NEAREST;
    }
}

// Magnification has no mip part in GL, so one test is enough.
GLenum GlMagFilter(DWORD magFilter) { return magFilter == D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST; }

GLenum GlWrapMode(DWORD address)
{
    switch (address) {
    case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    // D3DTADDRESS_WRAP arrives here.
    default: return GL_REPEAT;
    }
}

} // namespace d3d9gl
