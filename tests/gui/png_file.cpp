/*
 * Packs B, G, R, A bytes into RGB integers, dropping alpha, and saves them as PNG: 10, 20, 30, 255
 * become 0x1E140A.
 */
#include "png_file.h"

#include "screen_image.h"

bool WritePng(const testsupport::BgraPixels& pixels, const std::string& path)
{
    ScreenImage image;
    image.width = pixels.width;
    image.height = pixels.height;
    image.pixels.reserve(pixels.bytes.size() / 4);
    for (size_t i = 0; i + 3 < pixels.bytes.size(); i += 4)
        image.pixels.push_back(uint32_t{pixels.bytes[i + 2]} << 16 | uint32_t{pixels.bytes[i + 1]} << 8 |
                               pixels.bytes[i]);
    return image.SavePng(path);
}
