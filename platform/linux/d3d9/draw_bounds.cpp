#include "d3d9/draw_bounds.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace d3d9gl {

namespace {

class Bounds {
public:
    // False when the vertex can land anywhere: a coordinate that is not finite, or a w at or behind
    // the eye, which the clipper can spread over the whole viewport.
    bool Add(const DrawnVertices& drawn, UINT i)
    {
        UINT index = i;
        if (drawn.indices)
            index = drawn.wideIndices ? static_cast<const uint32_t*>(drawn.indices)[i]
                                      : static_cast<const uint16_t*>(drawn.indices)[i];
        float position[4];
        std::memcpy(position, drawn.vertices + static_cast<size_t>(index) * drawn.stride, sizeof position);
        if (!std::isfinite(position[0]) || !std::isfinite(position[1]) || !(position[3] > 0.0f) ||
            !std::isfinite(position[3]))
            return false;
        m_left = std::min(m_left, position[0]);
        m_right = std::max(m_right, position[0]);
        m_top = std::min(m_top, position[1]);
        m_bottom = std::max(m_bottom, position[1]);
        return true;
    }

    // Pixels are sampled at their centres half a pixel off the vertices' grid: one more on each side.
    RECT Rect(const RECT& clip) const
    {
        const auto edge = [](float value, float shift, LONG low, LONG high) {
            return static_cast<LONG>(std::clamp(std::floor(value) + shift, static_cast<float>(low), static_cast<float>(high)));
        };
        return RECT{edge(m_left, -1.0f, clip.left, clip.right), edge(m_top, -1.0f, clip.top, clip.bottom),
                    edge(m_right, 2.0f, clip.left, clip.right), edge(m_bottom, 2.0f, clip.top, clip.bottom)};
    }

private:
    float m_left = INFINITY, m_top = INFINITY, m_right = -INFINITY, m_bottom = -INFINITY;
};

} // namespace

void MarkDrawn(DamageTracker& damage, const RECT& clip, GLenum mode, const DrawnVertices& drawn)
{
    if (clip.right <= clip.left || clip.bottom <= clip.top || drawn.count == 0)
        return;
    const UINT group = mode == GL_TRIANGLES ? 3 : drawn.count;
    for (UINT first = 0; first + group <= drawn.count; first += group) {
        Bounds bounds;
        for (UINT i = first; i < first + group; ++i) {
            if (!bounds.Add(drawn, i)) {
                damage.MarkWritten(clip);
                return;
            }
        }
        damage.MarkWritten(bounds.Rect(clip));
    }
}

} // namespace d3d9gl
