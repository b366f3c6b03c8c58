/*
 * Expands a square grey buffer to RGB rows and streams them through libpng into a file. Setup
 * failures return early; later libpng errors jump back to the setjmp branch, which frees the
 * libpng structs while the unique_ptr closes the file.
 */
#include "png_writer.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace {

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

} // namespace

bool WriteGreyAsRgbPng(const std::string& path, int size, const std::vector<uint8_t>& grey)
{
    std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        std::perror(path.c_str());
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // A null info covers failure of either create call, and the destroy call accepts a null png.
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        std::fprintf(stderr, "%s: out of memory\n", path.c_str());
        return false;
    }
    // Allocated before setjmp so that a libpng error jump does not skip its destructor.
    std::vector<png_byte> row(static_cast<size_t>(size) * 3);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fprintf(stderr, "%s: cannot write the image\n", path.c_str());
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, size, size, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x)
            row[x * 3] = row[x * 3 + 1] = row[x * 3 + 2] = grey[static_cast<size_t>(y) * size + x];
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Flushing here exposes late write errors, since FileCloser discards the result of fclose.
    if (std::fflush(file.get()) != 0) {
        std::perror(path.c_str());
        return false;
    }
    return true;
}
