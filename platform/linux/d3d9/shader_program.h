// The one program every draw uses: pretransformed positions in back-buffer pixels with Direct3D 9's
// pixel centres (on whole numbers), texture stage 0 combining its texture with the diffuse colour
// (white when the vertices carry none) as its states say, or the diffuse colour alone while no
// texture is set, and D3D's alpha test as a discard.
#pragma once

#include "d3d9/render_state_block.h"

#include <d3d9.h>

#include <epoxy/gl.h>

namespace d3d9gl {

// Vertex attribute locations.
constexpr GLuint kPositionAttribute = 0;
constexpr GLuint kColorAttribute = 1;
constexpr GLuint kTexCoordAttribute = 2;

class ShaderProgram {
public:
    ShaderProgram(); // needs the device's context current
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    bool IsValid() const { return m_program != 0; }

    // Binds the program and updates the uniforms that changed; `stage` is null while no texture is set.
    void Use(const D3DVIEWPORT9& viewport, const TextureStageStateBlock* stage, bool alphaTest, DWORD alphaFunc,
             DWORD alphaRef);

private:
    GLuint m_program = 0;
    GLint m_viewportLocation = -1;
    GLint m_texturedLocation = -1;
    GLint m_colorStageLocation = -1;
    GLint m_alphaStageLocation = -1;
    GLint m_alphaFuncLocation = -1;
    GLint m_alphaRefLocation = -1;
    // Uniform values last sent, to skip unchanged ones.
    float m_viewport[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
    int m_textured = -1;
    int m_colorStage[3] = {-1, -1, -1}; // operation, first and second argument
    int m_alphaStage[3] = {-1, -1, -1};
    int m_alphaFunc = -1;
    int m_alphaRef = -1;
};

} // namespace d3d9gl
