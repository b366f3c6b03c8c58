#include "d3d9/shader_program.h"

#include <cstdio>

namespace d3d9gl {

namespace {

// Positions are back-buffer pixels (y down) mapped so that the viewport's rectangle fills clip
// space; y is flipped into GL's upward window coordinates. w = 1/rhw keeps interpolation
// perspective-correct.
const char* const kVertexSource = R"(#version 330 core
layout(location = 0) in vec4 inPosition;
layout(location = 1) in vec4 inColor;
layout(location = 2) in vec2 inTexCoord;
uniform vec4 uViewport;
out vec4 vColor;
out vec2 vTexCoord;
void main()
{
    vec2 ndc = vec2((inPosition.x - uViewport.x) / uViewport.z * 2.0 - 1.0,
                    1.0 - (inPosition.y - uViewport.y) / uViewport.w * 2.0);
    float w = inPosition.w > 0.0 ? 1.0 / inPosition.w : 1.0;
    gl_Position = vec4(ndc, inPosition.z * 2.0 - 1.0, 1.0) * w;
    vColor = inColor;
    vTexCoord = inTexCoord;
}
)";

// uAlphaFunc holds a D3DCMPFUNC; 0 means no alpha test. Alpha is compared on D3D's 0..255 scale.
const char* const kFragmentSource = R"(#version 330 core
in vec4 vColor;
in vec2 vTexCoord;
uniform sampler2D uTexture;
uniform bool uTextured;
uniform int uAlphaFunc;
uniform int uAlphaRef;
out vec4 outColor;
bool AlphaPasses(int a)
{
    switch (uAlphaFunc) {
    case 1: return false;
    case 2: return a < uAlphaRef;
    case 3: return a == uAlphaRef;
    case 4: return a <= uAlphaRef;
    case 5: return a > uAlphaRef;
    case 6: return a != uAlphaRef;
    case 7: return a >= uAlphaRef;
    default: return true;
    }
}
void main()
{
    vec4 color = vColor;
    if (uTextured)
        color *= texture(uTexture, vTexCoord);
    if (uAlphaFunc != 0 && !AlphaPasses(int(round(clamp(color.a, 0.0, 1.0) * 255.0))))
        discard;
    outColor = color;
}
)";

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
    GLuint vertexShader = CompileShader(GL_VERTEX_SHADER, kVertexSource);
    GLuint fragmentShader = CompileShader(GL_FRAGMENT_SHADER, kFragmentSource);
    if (vertexShader && fragmentShader)
        m_program = LinkProgram(vertexShader, fragmentShader);
    glDeleteShader(vertexShader);
    glDeleteShader(fragmentShader);
    if (!m_program)
        return;
    m_viewportLocation = glGetUniformLocation(m_program, "uViewport");
    m_texturedLocation = glGetUniformLocation(m_program, "uTextured");
    m_alphaFuncLocation = glGetUniformLocation(m_program, "uAlphaFunc");
    m_alphaRefLocation = glGetUniformLocation(m_program, "uAlphaRef");
    glUseProgram(m_program);
    glUniform1i(glGetUniformLocation(m_program, "uTexture"), 0);
}

ShaderProgram::~ShaderProgram()
{
    if (m_program)
        glDeleteProgram(m_program);
}

void ShaderProgram::Use(const D3DVIEWPORT9& viewport, bool textured, bool alphaTest, DWORD alphaFunc,
                        DWORD alphaRef)
{
    glUseProgram(m_program);
    const float rect[4] = {static_cast<float>(viewport.X), static_cast<float>(viewport.Y),
                           static_cast<float>(viewport.Width), static_cast<float>(viewport.Height)};
    if (rect[0] != m_viewport[0] || rect[1] != m_viewport[1] || rect[2] != m_viewport[2] || rect[3] != m_viewport[3]) {
        glUniform4fv(m_viewportLocation, 1, rect);
        for (int i = 0; i < 4; ++i)
            m_viewport[i] = rect[i];
    }
    if (m_textured != static_cast<int>(textured)) {
        m_textured = textured;
        glUniform1i(m_texturedLocation, m_textured);
    }
    const int func = alphaTest && alphaFunc != D3DCMP_ALWAYS ? static_cast<int>(alphaFunc) : 0;
    if (m_alphaFunc != func) {
        m_alphaFunc = func;
        glUniform1i(m_alphaFuncLocation, func);
    }
    if (m_alphaRef != static_cast<int>(alphaRef)) {
        m_alphaRef = static_cast<int>(alphaRef);
        glUniform1i(m_alphaRefLocation, m_alphaRef);
    }
}

} // namespace d3d9gl
