#include "d3d9/shader_source.h"

namespace d3d9gl {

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

namespace {

// Follows the constants kTextured, kColorStage, kAlphaStage and kAlphaFunc (FragmentStates) put
// before it. Alpha is compared on D3D's 0..255 scale.
const char* const kFragmentBody = R"(
in vec4 vColor;
in vec2 vTexCoord;
uniform sampler2D uTexture;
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
    switch (kAlphaFunc) {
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
    if (kTextured) {
        vec4 texel = texture(uTexture, vTexCoord);
        color = vec4(Combine(kColorStage, texel).rgb, Combine(kAlphaStage, texel).a);
    }
    if (kAlphaFunc != 0 && !AlphaPasses(int(round(clamp(color.a, 0.0, 1.0) * 255.0))))
        discard;
    outColor = color;
}
)";

void SetStage(int (&target)[3], const TextureStageStateBlock& stage, D3DTEXTURESTAGESTATETYPE operation,
              D3DTEXTURESTAGESTATETYPE first, D3DTEXTURESTAGESTATETYPE second)
{
    const DWORD op = stage.Get(operation);
    const bool known = op == D3DTOP_SELECTARG1 || op == D3DTOP_SELECTARG2 || op == D3DTOP_MODULATE;
    target[0] = known ? static_cast<int>(op) : 0;
    target[1] = stage.Get(first) == D3DTA_TEXTURE ? D3DTA_TEXTURE : 0;
    target[2] = stage.Get(second) == D3DTA_TEXTURE ? D3DTA_TEXTURE : 0;
}

std::string StageConstant(const char* name, const int (&stage)[3])
{
    return "const ivec3 " + std::string(name) + " = ivec3(" + std::to_string(stage[0]) + ", " +
           std::to_string(stage[1]) + ", " + std::to_string(stage[2]) + ");\n";
}

} // namespace

FragmentStates FragmentStatesOf(const TextureStageStateBlock* stage, bool alphaTest, DWORD alphaFunc)
{
    FragmentStates states;
    if (stage) {
        states.textured = true;
        SetStage(states.colorStage, *stage, D3DTSS_COLOROP, D3DTSS_COLORARG1, D3DTSS_COLORARG2);
        SetStage(states.alphaStage, *stage, D3DTSS_ALPHAOP, D3DTSS_ALPHAARG1, D3DTSS_ALPHAARG2);
    }
    if (alphaTest && alphaFunc >= D3DCMP_NEVER && alphaFunc <= D3DCMP_GREATEREQUAL)
        states.alphaFunc = static_cast<int>(alphaFunc);
    return states;
}

std::string FragmentSource(const FragmentStates& states)
{
    return std::string("#version 330 core\n") + "const bool kTextured = " + (states.textured ? "true" : "false") +
           ";\n" + StageConstant("kColorStage", states.colorStage) + StageConstant("kAlphaStage", states.alphaStage) +
           "const int kAlphaFunc = " + std::to_string(states.alphaFunc) + ";\n" + kFragmentBody;
}

} // namespace d3d9gl
