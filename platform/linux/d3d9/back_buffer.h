// The device's back buffer. It lives in one of two places: a framebuffer object of its own (a colour
// renderbuffer of the back buffer's size and format, and a depth (and stencil) renderbuffer when the
// device asked for one), or the device window's own framebuffer when that has the back buffer's
// size and formats, so that presenting is a swap. GL keeps either bottom row first; pixel reads hand
// it out top row first, as D3D does.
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

    // (Re)allocates the buffers in a framebuffer of its own and leaves that bound for drawing; false
    // when GL cannot.
    bool Allocate(UINT width, UINT height, D3DFORMAT format, bool depth, D3DFORMAT depthFormat);
    // Moves the back buffer into the window's framebuffer (which must have its size and formats) or
    // back into a framebuffer of its own, its colour picture with it when `keepPicture`; the one left
    // gives up its storage. False when GL cannot allocate the buffer's own storage.
    bool MoveToWindow(bool inWindow, bool keepPicture);

    // The framebuffer drawing goes to: 0 while the back buffer lives in the window.
    GLuint Framebuffer() const { return m_inWindow ? 0 : m_framebuffer; }
    bool InWindow() const { return m_inWindow; }
    UINT Width() const { return m_width; }
    UINT Height() const { return m_height; }
    // All of it, in back-buffer coordinates.
    RECT Whole() const { return RECT{0, 0, static_cast<LONG>(m_width), static_cast<LONG>(m_height)}; }
    D3DFORMAT Format() const { return m_format; }
    bool HasDepth() const { return m_hasDepth; }
    // Whether the format has an alpha channel: other formats keep alpha at 1.
    bool HasAlpha() const { return m_format == D3DFMT_A8R8G8B8; }
    bool HasStencil() const { return m_hasStencil; }
    D3DFORMAT DepthFormat() const { return m_depthFormat; }

    // Copies `rect` (back-buffer coordinates, y down) as B, G, R, A bytes, top row first, into
    // `pixels` with `pitch` bytes per row.
    void ReadPixels(const RECT& rect, uint8_t* pixels, int pitch) const;

private:
    bool AllocateStorage();
    void ReleaseStorage();
    // Copies the colour picture from one framebuffer to another (their depth and stencil formats may
    // differ; a move happens only at a present after the window changed its size).
    void CopyPicture(GLuint from, GLuint to) const;
    void StartOpaque() const;

    GLuint m_framebuffer = 0;
    GLuint m_colorBuffer = 0;
    GLuint m_depthBuffer = 0;
    UINT m_width = 0;
    UINT m_height = 0;
    D3DFORMAT m_format = D3DFMT_UNKNOWN;
    D3DFORMAT m_depthFormat = D3DFMT_UNKNOWN;
    bool m_hasDepth = false;
    bool m_hasStencil = false;
    bool m_inWindow = false;
};

} // namespace d3d9gl
