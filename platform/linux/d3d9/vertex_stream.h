// Streams user-pointer vertex and index data to GL through reused buffers: each upload takes the
// next part of a buffer (written unsynchronised, so the GPU never waits); when a buffer is full it is
// orphaned and restarted. The buffers grow to the largest upload seen, and no memory is allocated on
// our side once they have.
#pragma once

#include "d3d9/fvf_layout.h"

#include <epoxy/gl.h>

#include <cstddef>

namespace d3d9gl {

class VertexStream {
public:
    VertexStream(); // needs the device's context current
    ~VertexStream();
    VertexStream(const VertexStream&) = delete;
    VertexStream& operator=(const VertexStream&) = delete;

    // Uploads `count` vertices of `stride` bytes and points the attributes at them (absent diffuse
    // colours read as opaque white, absent texture coordinates as 0, 0).
    void SetVertices(const void* vertices, UINT count, UINT stride, const FvfLayout& layout);
    // Uploads indices; returns their byte offset in the bound element buffer.
    GLintptr SetIndices(const void* indices, size_t bytes);

private:
    struct StreamBuffer {
        GLenum target;
        GLuint name = 0;
        size_t capacity = 0;
        size_t cursor = 0;
    };
    static GLintptr Upload(StreamBuffer& buffer, const void* data, size_t bytes);

    GLuint m_vertexArray = 0;
    StreamBuffer m_vertices{GL_ARRAY_BUFFER};
    StreamBuffer m_indices{GL_ELEMENT_ARRAY_BUFFER};
};

} // namespace d3d9gl
