/*
 * Matches only the start of GL_RENDERER, as llvmpipe appends details to its name; a null string
 * yields false.
 */
#include "d3d9/software_renderer.h"

#include <epoxy/gl.h>

#include <string_view>

namespace d3d9gl {

bool RendersInSoftware()
{
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (!renderer)
        return false;
    const std::string_view name(renderer);
    return name.starts_with("llvmpipe") || name.starts_with("softpipe");
}

} // namespace d3d9gl
