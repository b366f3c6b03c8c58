/*
 * Compiles and links GL programs on demand, one for each distinct FragmentStates, and keeps them
 * in m_variants until destruction. Use() reduces the device state to a FragmentStates,
 * VariantFor() finds or builds the matching program, and Use() then binds it and sends the changed
 * uniforms. All variants share the one vertex shader compiled in the constructor, so that must
 * succeed first. A failed build adds nothing to the list, so IsValid() depends on the
 * constructor's first variant.
 */
#include "d3d9/shader_program.h"

#include <algorithm>
#include <cstdio>

namespace d3d9gl {

namespace {

GLuint CompileShader(GLenum type, const char* source)
{
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        std::fprintf(stderr, "d3d9: shader compilation failed: %s\n", log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint LinkProgram(GLuint vertexShader, GLuint fragmentShader)
{
    GLuint program = glCreateProgram();
    glAttachShader(program, vertexShader);
    glAttachShader(program, fragmentShader);
    glLinkProgram(program);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

} // namespace

ShaderProgram::ShaderProgram()
{
    // Kept for the object's lifetime, because each later variant links against it.
    m_vertexShader = CompileShader(GL_VERTEX_SHADER, kVertexSource);
    // The untextured program, which clears of rectangles draw with, is made at once: it also tells
    // whether the driver takes these programs at all.
    if (m_vertexShader)
        VariantFor(FragmentStates{});
}

ShaderProgram::~ShaderProgram()
{
    for (const Variant& variant : m_variants)
        glDeleteProgram(variant.program);
    if (m_vertexShader)
        glDeleteShader(m_vertexShader);
}

ShaderProgram::Variant* ShaderProgram::VariantFor(const FragmentStates& states)
{
    // Normalised states share a program: with the alpha test off, alphaFunc 5 and 7 both become 0
    // and match the same variant.
    const auto found = std::find_if(m_variants.begin(), m_variants.end(),
                                    [&](const Variant& variant) { return variant.states == states; });
    if (found != m_variants.end())
        return &*found;
    const std::string source = FragmentSource(states);
    const GLuint fragmentShader = CompileShader(GL_FRAGMENT_SHADER, source.c_str());
    if (!fragmentShader)
        return nullptr;
    const GLuint program = LinkProgram(m_vertexShader, fragmentShader);
    // Only flagged for deletion while attached; GL frees it along with the program.
    glDeleteShader(fragmentShader);
    if (!program)
        return nullptr;
    // Growing the vector may move its elements, so a returned pointer holds only until the next
    // variant is added.
    Variant& variant = m_variants.emplace_back();
    variant.states = states;
    variant.program = program;
    variant.viewportLocation = glGetUniformLocation(program, "uViewport");
    variant.alphaRefLocation = glGetUniformLocation(program, "uAlphaRef");
    // glUniform1i writes to the current program, so this one is bound first. Untextured programs
    // may lack uTexture; GL ignores location -1.
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "uTexture"), 0);
    return &variant;
}

void ShaderProgram::Use(const D3DVIEWPORT9& viewport, const TextureStageStateBlock* stage, bool alphaTest,
                        DWORD alphaFunc, DWORD alphaRef)
{
    Variant* variant = VariantFor(FragmentStatesOf(stage, alphaTest, alphaFunc));
    if (!variant) {
        glUseProgram(0);
        return;
    }
    glUseProgram(variant->program);
    const float rect[4] = {static_cast<float>(viewport.X), static_cast<float>(viewport.Y),
                           static_cast<float>(viewport.Width), static_cast<float>(viewport.Height)};
    // Uniforms belong to their program, so each variant remembers its own. The initial -1 width
    // matches no viewport, which forces the first send.
    if (!std::equal(std::begin(rect), std::end(rect), std::begin(variant->viewport))) {
        glUniform4fv(variant->viewportLocation, 1, rect);
        std::copy(std::begin(rect), std::end(rect), std::begin(variant->viewport));
    }
    if (variant->alphaRef != static_cast<int>(alphaRef)) {
        variant->alphaRef = static_cast<int>(alphaRef);
        glUniform1i(variant->alphaRefLocation, variant->alphaRef);
    }
}

} // namespace d3d9gl
