// D3D enumerations as their OpenGL counterparts (values already validated by the device).
#pragma once

#include <d3d9.h>

#include <epoxy/gl.h>

namespace d3d9gl {

GLenum GlBlendFactor(DWORD blend);
GLenum GlBlendEquation(DWORD blendOp);
GLenum GlCompareFunction(DWORD compare);
GLenum GlPolygonMode(DWORD fillMode);
GLenum GlMinFilter(DWORD minFilter, DWORD mipFilter);
GLenum GlMagFilter(DWORD magFilter);
GLenum GlWrapMode(DWORD address);

} // namespace d3d9gl
