/*
 * Keeps the back buffer's picture either in renderbuffers of its own or in the window's
 * framebuffer 0, and moves it between them. Allocate records the size and formats, from which
 * AllocateStorage builds the attachments, also when a later move brings the picture back out of
 * the window. Drawing and reading go through Framebuffer(), which follows m_inWindow. The methods
 * bind framebuffers and change scissor, colour mask and clear colour without restoring them, so
 * callers must set what they need afterwards.
 */
#include "d3d9/back_buffer.h"

#include <algorithm>

namespace d3d9gl {

namespace {

GLenum ColorFormat(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_A8R8G8B8: return GL_RGBA8;
    case D3DFMT_R5G6B5: return GL_RGB565;
    // X8R8G8B8 keeps an alpha that stays 1 (clears write 1, draws never write alpha), so destination
    // alpha reads as 1; stored as RGBA, it is read back as it is kept, without a conversion per pixel.
    default: return GL_RGBA8;
    }
}

// Only D24S8 maps to a format with stencil, which is why Allocate sets m_hasStencil for that
// format alone. Formats not listed get 24 bits of depth.
GLenum GlDepthFormat(D3DFORMAT format)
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
    ReleaseStorage();
    glDeleteFramebuffers(1, &m_framebuffer);
}

bool BackBuffer::Allocate(UINT width, UINT height, D3DFORMAT format, bool depth, D3DFORMAT depthFormat)
{
    m_width = width;
    m_height = height;
    m_format = format;
    m_hasDepth = depth;
    m_depthFormat = depth ? depthFormat : D3DFMT_UNKNOWN;
    m_hasStencil = depth && depthFormat == D3DFMT_D24S8;
    m_inWindow = false;
    return AllocateStorage();
}

// Only colour is carried over; depth and stencil contents are lost in a move. A move to where the
// buffer already is returns at once, without binding anything.
bool BackBuffer::MoveToWindow(bool inWindow, bool keepPicture)
{
    if (inWindow == m_inWindow)
        return true;
    if (inWindow) {
        // The copy must precede ReleaseStorage, which deletes its source.
        if (keepPicture)
            CopyPicture(m_framebuffer, 0);
        ReleaseStorage();
    } else {
        // If this fails, m_inWindow still names the window. The copy comes after it, since
        // allocating may clear the new colour buffer.
        if (!AllocateStorage())
            return false;
        if (keepPicture)
            CopyPicture(0, m_framebuffer);
    }
    m_inWindow = inWindow;
    glBindFramebuffer(GL_FRAMEBUFFER, Framebuffer());
    return true;
}

bool BackBuffer::AllocateStorage()
{
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    if (!m_colorBuffer)
        glGenRenderbuffers(1, &m_colorBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, m_colorBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, ColorFormat(m_format), static_cast<GLsizei>(m_width),
                          static_cast<GLsizei>(m_height));
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_colorBuffer);

    // Detaching through the combined point empties both depth and stencil. Otherwise a stencil
    // attachment from an earlier D24S8 buffer would survive a change to a depth-only format.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    glDeleteRenderbuffers(1, &m_depthBuffer);
    m_depthBuffer = 0;
    if (m_hasDepth) {
        glGenRenderbuffers(1, &m_depthBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, m_depthBuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GlDepthFormat(m_depthFormat), static_cast<GLsizei>(m_width),
                              static_cast<GLsizei>(m_height));
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, m_hasStencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                                  GL_RENDERBUFFER, m_depthBuffer);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        return false;
    if (!HasAlpha())
        StartOpaque();
    return true;
}

// A format without alpha starts with the alpha of 1 that it keeps from then on.
void BackBuffer::StartOpaque() const
{
    // Scissor and colour mask both limit glClear, so either could leave some alpha unset.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void BackBuffer::ReleaseStorage()
{
    // GL ignores the name 0, so releasing twice does no harm, and the zeroed names make
    // AllocateStorage generate new buffers.
    glDeleteRenderbuffers(1, &m_colorBuffer);
    glDeleteRenderbuffers(1, &m_depthBuffer);
    m_colorBuffer = 0;
    m_depthBuffer = 0;
}

void BackBuffer::CopyPicture(GLuint from, GLuint to) const
{
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    // A blit is clipped by the scissor rectangle as well.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    const GLint width = static_cast<GLint>(m_width), height = static_cast<GLint>(m_height);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

// GL counts rows from the bottom: with a height of 480, a rect from y 10 to 30 is read from GL row
// 450 upwards. The row length is set in pixels, so the pitch must be a multiple of 4.
void BackBuffer::ReadPixels(const RECT& rect, uint8_t* pixels, int pitch) const
{
    const GLsizei width = rect.right - rect.left;
    const GLsizei height = rect.bottom - rect.top;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, Framebuffer());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, pitch / 4);
    glReadPixels(rect.left, static_cast<GLint>(m_height) - rect.bottom, width, height, GL_BGRA, GL_UNSIGNED_BYTE,
                 pixels);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    // GL delivered the bottom row first.
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    // Rows are swapped in place from both ends; with 5 rows, 0 and 4, then 1 and 3, and row 2
    // stays. Padding beyond rowBytes is not touched.
    for (GLsizei top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(pixels + top * pitch, pixels + top * pitch + rowBytes, pixels + bottom * pitch);
}

} // namespace d3d9gl
