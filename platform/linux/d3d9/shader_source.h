// The GLSL of the device's programs. The fragment program is written for one combination of the
// fixed-function states it follows, which it gets as constants: the compiler keeps only that
// combination's operations, where a driver rasterising in software would otherwise run the tests
// of every combination for every pixel.
#pragma once

#include "d3d9/render_state_block.h"

#include <d3d9.h>

#include <epoxy/gl.h>

#include <string>

namespace d3d9gl {

// Vertex attribute locations.
constexpr GLuint kPositionAttribute = 0;
constexpr GLuint kColorAttribute = 1;
constexpr GLuint kTexCoordAttribute = 2;

// What the fragment program does, with the values that behave alike made one.
struct FragmentStates {
    bool textured = false;
    // Stage 0's colour and alpha operation (D3DTOP_SELECTARG1, D3DTOP_SELECTARG2, D3DTOP_MODULATE,
    // or 0: the diffuse colour as it is) and its two arguments (D3DTA_TEXTURE, or 0: the diffuse).
    int colorStage[3] = {};
    int alphaStage[3] = {};
    int alphaFunc = 0; // a D3DCMPFUNC from NEVER to GREATEREQUAL; 0: every pixel passes
    bool operator==(const FragmentStates&) const = default;
};

// `stage` is null while no texture is set.
FragmentStates FragmentStatesOf(const TextureStageStateBlock* stage, bool alphaTest, DWORD alphaFunc);

extern const char* const kVertexSource;
std::string FragmentSource(const FragmentStates& states);

} // namespace d3d9gl
