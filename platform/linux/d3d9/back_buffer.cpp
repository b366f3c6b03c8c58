#include "d3d9/back_buffer.h"

#include <algorithm>

namespace d3d9gl {

namespace {

GLenum ColorFormat(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_A8R8G8B8: return GL_RGBA8;
    case D3DFMT_R5G6B5: return GL_RGB565;
    default: return GL_RGB8; // X8R8G8B8: no alpha, so destination alpha reads as 1
    }
}

GLenum DepthFormat(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_D16: return GL_DEPTH_COMPONENT16;
    case D3DFMT_D24S8: return GL_DEPTH24_STENCIL8;
    case D3DFMT_D32: return GL_DEPTH_COMPONENT32F;
    default: return GL_DEPTH_COMPONENT24;
    }
}

} // namespace

BackBuffer::BackBuffer() { glGenFramebuffers(1, &m_framebuffer); }

BackBuffer::~BackBuffer()
{
    glDeleteFramebuffers(1, &m_framebuffer);
    glDeleteRenderbuffers(1, &m_colorBuffer);
    glDeleteRenderbuffers(1, &m_depthBuffer);
}

bool BackBuffer::Allocate(UINT width, UINT height, D3DFORMAT format, bool depth, D3DFORMAT depthFormat)
{
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    if (!m_colorBuffer)
        glGenRenderbuffers(1, &m_colorBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, m_colorBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, ColorFormat(format), static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_colorBuffer);

    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    glDeleteRenderbuffers(1, &m_depthBuffer);
    m_depthBuffer = 0;
    m_hasStencil = depth && depthFormat == D3DFMT_D24S8;
    if (depth) {
        glGenRenderbuffers(1, &m_depthBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, m_depthBuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, DepthFormat(depthFormat), static_cast<GLsizei>(width),
                              static_cast<GLsizei>(height));
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, m_hasStencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                                  GL_RENDERBUFFER, m_depthBuffer);
    }
    m_width = width;
    m_height = height;
    m_format = format;
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void BackBuffer::ReadPixels(const RECT& rect, uint8_t* pixels, int pitch) const
{
    const GLsizei width = rect.right - rect.left;
    const GLsizei height = rect.bottom - rect.top;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, pitch / 4);
    glReadPixels(rect.left, static_cast<GLint>(m_height) - rect.bottom, width, height, GL_BGRA, GL_UNSIGNED_BYTE,
                 pixels);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    // GL delivered the bottom row first.
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    for (GLsizei top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(pixels + top * pitch, pixels + top * pitch + rowBytes, pixels + bottom * pitch);
}

} // namespace d3d9gl
