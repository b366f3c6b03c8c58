/*
 * Translates blocks of D3D state into OpenGL calls on the current context. ApplyRenderStates runs
 * one helper for each group of states, and ApplySamplerStates writes to a sampler object instead.
 * Both set their values in full on each call and compare nothing with earlier ones, so the result
 * does not depend on what was drawn before.
 */
#include "d3d9/gl_render_states.h"

#include "d3d9/gl_enums.h"

namespace d3d9gl {

namespace {

void Enable(GLenum capability, bool enabled)
{
    if (enabled)
        glEnable(capability);
    else
        glDisable(capability);
}

void ApplyBlending(const RenderStateBlock& s)
{
    Enable(GL_BLEND, s.Get(D3DRS_ALPHABLENDENABLE) != FALSE);
    const bool separate = s.Get(D3DRS_SEPARATEALPHABLENDENABLE) != FALSE;
    // Without separate alpha blending the colour factors serve alpha as well.
    const DWORD srcAlpha = separate ? s.Get(D3DRS_SRCBLENDALPHA) : s.Get(D3DRS_SRCBLEND);
    const DWORD destAlpha = separate ? s.Get(D3DRS_DESTBLENDALPHA) : s.Get(D3DRS_DESTBLEND);
    glBlendFuncSeparate(GlBlendFactor(s.Get(D3DRS_SRCBLEND)), GlBlendFactor(s.Get(D3DRS_DESTBLEND)),
                        GlBlendFactor(srcAlpha), GlBlendFactor(destAlpha));
    glBlendEquation(GlBlendEquation(s.Get(D3DRS_BLENDOP)));
}

void ApplyDepth(const RenderStateBlock& s, bool hasDepthBuffer)
{
    // With the depth test off GL writes no depth either, so the write mask set below then has no
    // effect.
    const bool test = hasDepthBuffer && s.Get(D3DRS_ZENABLE) != D3DZB_FALSE;
    Enable(GL_DEPTH_TEST, test);
    glDepthFunc(GlCompareFunction(s.Get(D3DRS_ZFUNC)));
    glDepthMask(s.Get(D3DRS_ZWRITEENABLE) ? GL_TRUE : GL_FALSE);
}

// D3D's front faces are the triangles that look clockwise on screen. GL judges facing before the
// upper-left clip control turns y round, where they are counter-clockwise.
void ApplyCulling(const RenderStateBlock& s)
{
    const DWORD cull = s.Get(D3DRS_CULLMODE);
    Enable(GL_CULL_FACE, cull != D3DCULL_NONE);
    glFrontFace(GL_CCW);
    // Counter-clockwise is front here, so D3DCULL_CW drops GL_FRONT and D3DCULL_CCW drops GL_BACK.
    // For D3DCULL_NONE the face set is unused, as culling is disabled.
    glCullFace(cull == D3DCULL_CW ? GL_FRONT : GL_BACK);
}

void ApplyColorMask(const RenderStateBlock& s, bool hasAlpha)
{
    const DWORD mask = s.Get(D3DRS_COLORWRITEENABLE);
    // A full mask on a target without alpha gives true, true, true, false. The mask applies to
    // glClear too, and stays until it is set again.
    glColorMask((mask & D3DCOLORWRITEENABLE_RED) != 0, (mask & D3DCOLORWRITEENABLE_GREEN) != 0,
                (mask & D3DCOLORWRITEENABLE_BLUE) != 0, hasAlpha && (mask & D3DCOLORWRITEENABLE_ALPHA) != 0);
}

} // namespace

void ApplyRenderStates(const RenderStateBlock& states, bool hasDepthBuffer, bool hasAlpha)
{
    ApplyBlending(states);
    ApplyDepth(states, hasDepthBuffer);
    ApplyCulling(states);
    ApplyColorMask(states, hasAlpha);
    glPolygonMode(GL_FRONT_AND_BACK, GlPolygonMode(states.Get(D3DRS_FILLMODE)));
    Enable(GL_SCISSOR_TEST, states.Get(D3DRS_SCISSORTESTENABLE) != FALSE);
}

void ApplySamplerStates(const SamplerStateBlock& states, GLuint sampler)
{
    // GL has one minification enum for what D3D splits into a minifying and a mip filter, so both
    // states go into it.
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER,
                        static_cast<GLint>(GlMinFilter(states.Get(D3DSAMP_MINFILTER), states.Get(D3DSAMP_MIPFILTER))));
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(GlMagFilter(states.Get(D3DSAMP_MAGFILTER))));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, static_cast<GLint>(GlWrapMode(states.Get(D3DSAMP_ADDRESSU))));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, static_cast<GLint>(GlWrapMode(states.Get(D3DSAMP_ADDRESSV))));
}

} // namespace d3d9gl
