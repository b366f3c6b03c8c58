// Shows a back buffer of the window's size through the display backend's shared-memory picture of the
// window (backend/window_image.h), band by band: only what changed is read back and sent.
#pragma once

#include "backend/window_image.h"

#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace d3d9gl {

class ImagePresenter {
public:
    // Whether the current context's driver is one to show frames this way: one that draws with the
    // processor (Mesa's llvmpipe or softpipe), whose swaps copy every pixel of the frame to the
    // window, so that reading back only what changed costs less; and one that reads rows top down
    // into a picture's own rows (GL_MESA_pack_invert), with no copy between. A graphics card swaps
    // for next to nothing, and reading its frames back would stall it.
    static bool DriverSuits();

    explicit ImagePresenter(std::unique_ptr<backend::WindowImage> image) : m_image(std::move(image)) {}

    // Whether the window may have lost any of its picture since the last call.
    bool TakeExposure() { return m_image->TakeExposure(); }
    // Copies the bands (y down) of the colour buffer of framebuffer `source` (width x height pixels,
    // the window's size) to the same place in the window; false when it cannot.
    bool Show(GLuint source, int width, int height, const std::vector<RECT>& bands);

private:
    // Reads one band straight into the picture, top row first.
    void ReadBand(const RECT& band, int height);

    std::unique_ptr<backend::WindowImage> m_image;
};

} // namespace d3d9gl
