// The programs draws use: pretransformed positions in back-buffer pixels with Direct3D 9's pixel
// centres (on whole numbers), texture stage 0 combining its texture with the diffuse colour (white
// when the vertices carry none) as its states say, or the diffuse colour alone while no texture is
// set, and D3D's alpha test as a discard. One program for each combination of those states in use,
// made when it is first drawn with (see shader_source.h).
#pragma once

#include "d3d9/render_state_block.h"
#include "d3d9/shader_source.h"

#include <d3d9.h>

#include <epoxy/gl.h>

#include <vector>

namespace d3d9gl {

class ShaderProgram {
public:
    ShaderProgram(); // needs the device's context current
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    bool IsValid() const { return !m_variants.empty(); }

    // Binds the program for these states and updates the uniforms that changed; `stage` is null
    // while no texture is set.
    void Use(const D3DVIEWPORT9& viewport, const TextureStageStateBlock* stage, bool alphaTest, DWORD alphaFunc,
             DWORD alphaRef);

private:
    struct Variant {
        FragmentStates states;
        GLuint program = 0;
        GLint viewportLocation = -1;
        GLint alphaRefLocation = -1;
        // Uniform values last sent, to skip unchanged ones.
        float viewport[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
        int alphaRef = -1;
    };

    // The program for `states`, linked on first use; null when it cannot be.
    Variant* VariantFor(const FragmentStates& states);

    GLuint m_vertexShader = 0;
    std::vector<Variant> m_variants;
};

} // namespace d3d9gl
