// The device's back buffer: a framebuffer object with a colour renderbuffer of the back buffer's
// size and format, and a depth (and stencil) renderbuffer when the device asked for one. GL keeps
// it bottom row first; pixel reads hand it out top row first, as D3D does.
#pragma once

#include <d3d9.h>

#include <epoxy/gl.h>

#include <cstdint>

namespace d3d9gl {

class BackBuffer {
public:
    BackBuffer(); // needs the device's context current
    ~BackBuffer();
    BackBuffer(const BackBuffer&) = delete;
    BackBuffer& operator=(const BackBuffer&) = delete;

    // (Re)allocates the buffers and leaves the framebuffer bound for drawing; false when GL cannot.
    bool Allocate(UINT width, UINT height, D3DFORMAT format, bool depth, D3DFORMAT depthFormat);

    GLuint Framebuffer() const { return m_framebuffer; }
    UINT Width() const { return m_width; }
    UINT Height() const { return m_height; }
    D3DFORMAT Format() const { return m_format; }
    bool HasDepth() const { return m_depthBuffer != 0; }
    bool HasStencil() const { return m_hasStencil; }

    // Copies `rect` (back-buffer coordinates, y down) as B, G, R, A bytes, top row first, into
    // `pixels` with `pitch` bytes per row.
    void ReadPixels(const RECT& rect, uint8_t* pixels, int pitch) const;

private:
    GLuint m_framebuffer = 0;
    GLuint m_colorBuffer = 0;
    GLuint m_depthBuffer = 0;
    UINT m_width = 0;
    UINT m_height = 0;
    D3DFORMAT m_format = D3DFMT_UNKNOWN;
    bool m_hasStencil = false;
};

} // namespace d3d9gl
