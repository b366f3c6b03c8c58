#include "d3d9/image_presenter.h"

#include "d3d9/present_statistics.h"

namespace d3d9gl {

namespace {

// Words of R, G, B, A bytes (least significant first) into 0x00RRGGBB words.
void SwapRedAndBlue(const uint32_t* __restrict source, uint32_t* __restrict target, int count)
{
    for (int i = 0; i < count; ++i) {
        const uint32_t pixel = source[i];
        target[i] = (pixel & 0xff00ff00u) | ((pixel >> 16) & 0xffu) | ((pixel & 0xffu) << 16);
    }
}

} // namespace

bool ImagePresenter::Show(GLuint source, int width, int height, const std::vector<RECT>& bands)
{
    if (!m_image->Open(width, height))
        return false;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    for (const RECT& band : bands) {
        CopyBand(band, height);
        CountPresentedPixels(static_cast<uint64_t>(band.right - band.left) * static_cast<uint64_t>(band.bottom - band.top));
        m_image->Show(band);
    }
    return true;
}

void ImagePresenter::CopyBand(const RECT& band, int height)
{
    const int width = band.right - band.left, rows = band.bottom - band.top;
    m_band.resize(static_cast<size_t>(width) * rows);
    // Read as R, G, B, A, the order the driver keeps, which it copies without converting; red and
    // blue change places on the way into the picture.
    glReadPixels(band.left, height - band.bottom, width, rows, GL_RGBA, GL_UNSIGNED_BYTE, m_band.data());
    for (int row = 0; row < rows; ++row)
        SwapRedAndBlue(m_band.data() + static_cast<size_t>(rows - 1 - row) * width, m_image->Row(band.top + row) + band.left,
                       width);
}

} // namespace d3d9gl
