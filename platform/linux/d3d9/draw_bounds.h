// Where a draw of pretransformed vertices can touch the back buffer, for the damage tracker: the
// bounding rectangle of each triangle of a list (of the whole draw for other primitives), widened by
// a pixel, inside the draw's clip rectangle (viewport, scissor, back buffer).
#pragma once

#include "d3d9/damage_tracker.h"

#include <epoxy/gl.h>

#include <cstdint>

namespace d3d9gl {

struct DrawnVertices {
    const uint8_t* vertices = nullptr; // x, y, z, rhw floats first in each vertex
    UINT stride = 0;
    const void* indices = nullptr; // null: vertices in order
    bool wideIndices = false;
    UINT count = 0; // vertices drawn (indices when indexed)
};

void MarkDrawn(DamageTracker& damage, const RECT& clip, GLenum mode, const DrawnVertices& drawn);

} // namespace d3d9gl
