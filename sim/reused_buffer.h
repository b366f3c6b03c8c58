// How the pair passes grow the buffers they keep between frames: with an eighth more room than asked
// for, rather than the vector's doubling or an exact fit, so that a population growing by a few
// particles neither reallocates every frame nor leaves the buffers with twice the room they need.
// None of these gives room back.
#pragma once

#include <cstddef>
#include <vector>

// Room for size elements.
template <typename T>
void MakeRoom(std::vector<T>& buffer, std::size_t size)
{
    if (buffer.capacity() < size)
        buffer.reserve(size + size / 8);
}

// Exactly size elements, new ones value-initialised.
template <typename T>
void Resize(std::vector<T>& buffer, std::size_t size)
{
    MakeRoom(buffer, size);
    buffer.resize(size);
}

// size elements, all of them value.
template <typename T>
void Assign(std::vector<T>& buffer, std::size_t size, const T& value)
{
    MakeRoom(buffer, size);
    buffer.assign(size, value);
}

// At least size elements: a buffer already that long is left as it is (neither cleared nor shrunk),
// so steady frames do not touch it.
template <typename T>
void EnsureSize(std::vector<T>& buffer, std::size_t size)
{
    if (buffer.size() < size)
        Resize(buffer, size);
}
