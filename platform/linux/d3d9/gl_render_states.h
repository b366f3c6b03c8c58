// Puts a device's render and sampler states into the OpenGL pipeline before drawing.
#pragma once

#include "d3d9/render_state_block.h"

#include <epoxy/gl.h>

namespace d3d9gl {

// Blending, depth, culling, fill mode, colour mask and the scissor switch. Depth states take effect
// only when the back buffer has a depth buffer, and alpha is written only when it has alpha. Alpha
// testing is done by the shader program.
void ApplyRenderStates(const RenderStateBlock& states, bool hasDepthBuffer, bool hasAlpha);

// Filtering and addressing into the sampler object of stage 0.
void ApplySamplerStates(const SamplerStateBlock& states, GLuint sampler);

} // namespace d3d9gl
