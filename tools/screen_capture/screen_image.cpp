/*
 * Fills a ScreenImage from the X root window or a PNG file, counts its bright pixels and writes it
 * out as a PNG. Both sources end in the same packed pixel form, so counting and saving do not
 * depend on where the image came from. A failed read or capture gives an image of zero width and
 * height, while SavePng reports failure through its result.
 */
#include "screen_image.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <vector>

int ScreenImage::CountLit(int x0, int y0, int x1, int y1, int threshold) const
{
    int lit = 0;
    // The rectangle is clipped to the image: with width 100, x from -5 to 200 visits columns 0 to
    // 99, and an empty or outside rectangle counts 0.
    for (int y = std::max(0, y0); y < std::min(height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(width, x1); ++x) {
            const uint32_t p = At(x, y);
            const int brightest = std::max({int(p >> 16 & 0xff), int(p >> 8 & 0xff), int(p & 0xff)});
            lit += brightest > threshold;
        }
    return lit;
}

bool ScreenImage::SavePng(const std::string& path) const
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here, so this must be set before the writing calls
    // below.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<unsigned char> row(static_cast<size_t>(width) * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t p = At(x, y);
            row[x * 3] = p >> 16 & 0xff;
            row[x * 3 + 1] = p >> 8 & 0xff;
            row[x * 3 + 2] = p & 0xff;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes buffered data, so a write error may show up only here.
    return std::fclose(file) == 0;
}

ScreenImage ReadPngImage(const std::string& path)
{
    ScreenImage image;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
        return image;
    // Makes libpng deliver three bytes per pixel whatever the file holds, as the packing loop
    // expects.
    png.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr)) {
        png_image_free(&png);
        return image;
    }
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.pixels.resize(static_cast<size_t>(image.width) * image.height);
    for (size_t i = 0; i < image.pixels.size(); ++i)
        image.pixels[i] = uint32_t(rgb[3 * i]) << 16 | uint32_t(rgb[3 * i + 1]) << 8 | rgb[3 * i + 2];
    return image;
}

ScreenImage CaptureScreen(Display* display, int x, int y, int width, int height)
{
    ScreenImage image;
    XImage* captured = XGetImage(display, DefaultRootWindow(display), x, y, width, height, AllPlanes, ZPixmap);
    if (!captured)
        return image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<size_t>(width) * height);
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            image.pixels[static_cast<size_t>(row) * width + column] =
                static_cast<uint32_t>(XGetPixel(captured, column, row) & 0xffffff);
    // The pixels are already copied, so the X image and its data can go.
    XDestroyImage(captured);
    return image;
}
