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
    explicit ImagePresenter(std::unique_ptr<backend::WindowImage> image) : m_image(std::move(image)) {}

    // Whether the window may have lost any of its picture since the last call.
    bool TakeExposure() { return m_image->TakeExposure(); }
    // Copies the bands (y down) of the colour buffer of framebuffer `source` (width x height pixels,
    // the window's size) to the same place in the window; false when it cannot.
    bool Show(GLuint source, int width, int height, const std::vector<RECT>& bands);

private:
    // Reads one band, bottom row first as GL has it, into the picture top row first.
    void CopyBand(const RECT& band, int height);

    std::unique_ptr<backend::WindowImage> m_image;
    std::vector<uint32_t> m_band; // one band as GL reads it
};

} // namespace d3d9gl
