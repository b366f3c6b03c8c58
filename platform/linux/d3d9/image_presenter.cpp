#include "d3d9/image_presenter.h"

#include "d3d9/present_statistics.h"

#include <string_view>

namespace d3d9gl {

namespace {

bool RendersInSoftware()
{
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (!renderer)
        return false;
    const std::string_view name(renderer);
    return name.starts_with("llvmpipe") || name.starts_with("softpipe");
}

// Words of R, G, B, A bytes (least significant first) into 0x00RRGGBB words, in place.
void SwapRedAndBlue(uint32_t* pixels, int count)
{
    for (int i = 0; i < count; ++i) {
        const uint32_t pixel = pixels[i];
        pixels[i] = (pixel & 0xff00ff00u) | ((pixel >> 16) & 0xffu) | ((pixel & 0xffu) << 16);
    }
}

} // namespace

bool ImagePresenter::DriverSuits()
{
    return RendersInSoftware() && epoxy_has_gl_extension("GL_MESA_pack_invert");
}

bool ImagePresenter::Show(GLuint source, int width, int height, const std::vector<RECT>& bands)
{
    if (!m_image->Open(width, height))
        return false;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_INVERT_MESA, GL_TRUE);
    glPixelStorei(GL_PACK_ROW_LENGTH, m_image->RowLength());
    for (const RECT& band : bands) {
        ReadBand(band, height);
        CountPresentedPixels(static_cast<uint64_t>(band.right - band.left) * static_cast<uint64_t>(band.bottom - band.top));
        m_image->Show(band);
    }
    glPixelStorei(GL_PACK_INVERT_MESA, GL_FALSE);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    m_image->Flush();
    return true;
}

// Read as R, G, B, A, the order the driver keeps, which it copies without converting (a read as B,
// G, R, A would convert each pixel); red and blue then change places in the picture.
void ImagePresenter::ReadBand(const RECT& band, int height)
{
    const int width = band.right - band.left;
    glReadPixels(band.left, height - band.bottom, width, band.bottom - band.top, GL_RGBA, GL_UNSIGNED_BYTE,
                 m_image->Row(band.top) + band.left);
    for (int y = band.top; y < band.bottom; ++y)
        SwapRedAndBlue(m_image->Row(y) + band.left, width);
}

} // namespace d3d9gl
