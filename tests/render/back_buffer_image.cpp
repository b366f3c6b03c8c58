/*
 * Turns the shared reader's bytes, four a pixel with blue first, into Rgb values by reversing the
 * colour order and dropping the fourth byte.
 */
#include "back_buffer_image.h"

#include "bgra_pixels.h"

BackBufferImage ReadBackBuffer(IDirect3DDevice9* device)
{
    const testsupport::BgraPixels read = testsupport::ReadBackBuffer(device);
    BackBufferImage image;
    image.width = static_cast<UINT>(read.width);
    image.height = static_cast<UINT>(read.height);
    image.pixels.reserve(read.bytes.size() / 4);
    for (size_t i = 0; i + 3 < read.bytes.size(); i += 4)
        image.pixels.push_back(Rgb{read.bytes[i + 2], read.bytes[i + 1], read.bytes[i]});
    return image;
}
