#include "d3d9/shader_program.h"

#include <cstdio>

namespace d3d9gl {

namespace {

// Positions are back-buffer pixels (y down) mapped so that the viewport's rectangle fills clip
// space; the device's clip control (upper-left origin) turns y into GL's upward window coordinates,
// keeping Direct3D's rule for pixels on an edge (left and top edges inside). Direct3D 9 puts a
// pixel's centre on whole numbers, GL half a pixel further: the half pixel added here makes GL
// sample and cover what D3D does. w = 1/rhw keeps interpolation perspective-correct.
const char* const kVertexSource = R"(#version 330 core
layout(location = 0) in vec4 inPosition;
layout(location = 1) in vec4 inColor;
layout(location = 2) in vec2 inTexCoord;
uniform vec4 uViewport;
out vec4 vColor;
out vec2 vTexCoord;
void main()
{
    vec2 pixel = inPosition.xy + vec2(0.5);
    vec2 ndc = vec2((pixel.x - uViewport.x) / uViewport.z * 2.0 - 1.0,
                    (pixel.y - uViewport.y) / uViewport.w * 2.0 - 1.0);
    float w = inPosition.w > 0.0 ? 1.0 / inPosition.w : 1.0;
    gl_Position = vec4(ndc, inPosition.z * 2.0 - 1.0, 1.0) * w;
    vColor = inColor;
    vTexCoord = inTexCoord;
}
)";

// uColorStage and uAlphaStage hold stage 0's D3DTEXTUREOP and its two D3DTA_ arguments (diffuse and
// current are the same at stage 0). uAlphaFunc holds a D3DCMPFUNC; 0 means no alpha test. Alpha is
// compared on D3D's 0..255 scale.
const char* const kFragmentSource = R"(#version 330 core
in vec4 vColor;
in vec2 vTexCoord;
uniform sampler2D uTexture;
uniform bool uTextured;
uniform ivec3 uColorStage;
uniform ivec3 uAlphaStage;
uniform int uAlphaFunc;
uniform int uAlphaRef;
out vec4 outColor;
vec4 Argument(int argument, vec4 texel)
{
    return argument == 2 ? texel : vColor;
}
vec4 Combine(ivec3 stage, vec4 texel)
{
    vec4 first = Argument(stage.y, texel);
    vec4 second = Argument(stage.z, texel);
    switch (stage.x) {
    case 2: return first;
    case 3: return second;
    case 4: return first * second;
    default: return vColor;
    }
}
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
    if (uTextured) {
        vec4 texel = texture(uTexture, vTexCoord);
        color = vec4(Combine(uColorStage, texel).rgb, Combine(uAlphaStage, texel).a);
    }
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
    m_colorStageLocation = glGetUniformLocation(m_program, "uColorStage");
    m_alphaStageLocation = glGetUniformLocation(m_program, "uAlphaStage");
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

namespace {

// Sends a stage's operation and arguments when they differ from what was sent last.
void UpdateStage(GLint location, int (&sent)[3], const TextureStageStateBlock& stage,
                 D3DTEXTURESTAGESTATETYPE operation, D3DTEXTURESTAGESTATETYPE first, D3DTEXTURESTAGESTATETYPE second)
{
    const int values[3] = {int(stage.Get(operation)), int(stage.Get(first)), int(stage.Get(second))};
    if (values[0] == sent[0] && values[1] == sent[1] && values[2] == sent[2])
        return;
    glUniform3i(location, values[0], values[1], values[2]);
    for (int i = 0; i < 3; ++i)
        sent[i] = values[i];
}

} // namespace

void ShaderProgram::Use(const D3DVIEWPORT9& viewport, const TextureStageStateBlock* stage, bool alphaTest,
                        DWORD alphaFunc, DWORD alphaRef)
{
    const bool textured = stage != nullptr;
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
    if (stage) {
        UpdateStage(m_colorStageLocation, m_colorStage, *stage, D3DTSS_COLOROP, D3DTSS_COLORARG1, D3DTSS_COLORARG2);
        UpdateStage(m_alphaStageLocation, m_alphaStage, *stage, D3DTSS_ALPHAOP, D3DTSS_ALPHAARG1, D3DTSS_ALPHAARG2);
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
