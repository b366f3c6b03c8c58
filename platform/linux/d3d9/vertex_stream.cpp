/*
 * Copies caller-owned vertices and indices into two GL buffers and describes the vertex format to
 * one vertex array. Both setters go through Upload, which picks the next aligned offset and
 * advances that buffer's cursor. The vertex offset ends up inside the attribute pointers, while
 * the index offset goes back to the caller for its draw call. Both setters leave the vertex array
 * bound.
 */
#include "d3d9/vertex_stream.h"

#include "d3d9/shader_program.h"

#include <cstring>
#include <initializer_list>

namespace d3d9gl {

namespace {

constexpr size_t kInitialVertexBytes = size_t{1} << 20;
constexpr size_t kInitialIndexBytes = size_t{256} << 10;
constexpr size_t kUploadAlignment = 16;

const void* BufferOffset(GLintptr offset) { return reinterpret_cast<const void*>(offset); }

// Doubles until the request fits: 1 MiB asked for 3 MiB gives 4 MiB. A request that already fits
// returns the capacity unchanged. Capacity must not be zero, or the loop never ends.
size_t CapacityFor(size_t capacity, size_t bytes)
{
    while (capacity < bytes)
        capacity *= 2;
    return capacity;
}

} // namespace

VertexStream::VertexStream()
{
    glGenVertexArrays(1, &m_vertexArray);
    // Bound before the buffers because the element buffer binding is recorded in the vertex array.
    glBindVertexArray(m_vertexArray);
    for (StreamBuffer* buffer : {&m_vertices, &m_indices}) {
        buffer->capacity = buffer == &m_vertices ? kInitialVertexBytes : kInitialIndexBytes;
        glGenBuffers(1, &buffer->name);
        glBindBuffer(buffer->target, buffer->name);
        glBufferData(buffer->target, static_cast<GLsizeiptr>(buffer->capacity), nullptr, GL_STREAM_DRAW);
    }
    glEnableVertexAttribArray(kPositionAttribute);
}

VertexStream::~VertexStream()
{
    glDeleteBuffers(1, &m_vertices.name);
    glDeleteBuffers(1, &m_indices.name);
    glDeleteVertexArrays(1, &m_vertexArray);
}

GLintptr VertexStream::Upload(StreamBuffer& buffer, const void* data, size_t bytes)
{
    glBindBuffer(buffer.target, buffer.name);
    // Rounds up to a multiple of 16: a cursor of 100 gives offset 112.
    size_t offset = (buffer.cursor + kUploadAlignment - 1) & ~(kUploadAlignment - 1);
    if (offset + bytes > buffer.capacity) {
        buffer.capacity = CapacityFor(buffer.capacity, bytes);
        // New storage even at the same size, so draws still reading the old contents keep them and
        // writing can restart at 0.
        glBufferData(buffer.target, static_cast<GLsizeiptr>(buffer.capacity), nullptr, GL_STREAM_DRAW);
        offset = 0;
    }
    // Unsynchronised writing relies on this range not having been handed out since the last
    // glBufferData.
    void* target = glMapBufferRange(buffer.target, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes),
                                    GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
    if (target) {
        std::memcpy(target, data, bytes);
        glUnmapBuffer(buffer.target);
    } else {
        glBufferSubData(buffer.target, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes), data);
    }
    buffer.cursor = offset + bytes;
    return static_cast<GLintptr>(offset);
}

void VertexStream::SetVertices(const void* vertices, UINT count, UINT stride, const FvfLayout& layout)
{
    glBindVertexArray(m_vertexArray);
    const GLintptr base = Upload(m_vertices, vertices, static_cast<size_t>(count) * stride);
    const GLsizei glStride = static_cast<GLsizei>(stride);
    // Captures the buffer Upload left bound, so the upload must come first.
    glVertexAttribPointer(kPositionAttribute, 4, GL_FLOAT, GL_FALSE, glStride, BufferOffset(base));
    if (layout.hasDiffuse) {
        // D3DCOLOR is B, G, R, A in memory: GL_BGRA reads it straight into r, g, b, a.
        glEnableVertexAttribArray(kColorAttribute);
        glVertexAttribPointer(kColorAttribute, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, glStride,
                              BufferOffset(base + layout.diffuseOffset));
    } else {
        glDisableVertexAttribArray(kColorAttribute);
        glVertexAttrib4f(kColorAttribute, 1.0f, 1.0f, 1.0f, 1.0f);
    }
    if (layout.hasTexCoord) {
        glEnableVertexAttribArray(kTexCoordAttribute);
        glVertexAttribPointer(kTexCoordAttribute, 2, GL_FLOAT, GL_FALSE, glStride,
                              BufferOffset(base + layout.texCoordOffset));
    } else {
        glDisableVertexAttribArray(kTexCoordAttribute);
        glVertexAttrib2f(kTexCoordAttribute, 0.0f, 0.0f);
    }
}

GLintptr VertexStream::SetIndices(const void* indices, size_t bytes)
{
    glBindVertexArray(m_vertexArray);
    return Upload(m_indices, indices, bytes);
}

} // namespace d3d9gl
