// libpng behind the image-decoding hook.
#include "png_image_decoder.h"
#include "png_image_limits.h"

#include <png.h>

#include <cstring>
#include <new>

namespace d3dx {

namespace {

struct MemoryReader {
    const png_byte* data;
    size_t size;
    size_t offset;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length)
{
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    if (length > reader->size - reader->offset) {
        png_error(png, "PNG data ends early");
    }
    std::memcpy(out, reader->data + reader->offset, length);
    reader->offset += length;
}

// Undecodable data is an ordinary outcome here: nothing goes to standard error, and an error jumps
// straight back to the decode's setjmp.
void IgnoreWarning(png_structp, png_const_charp) {}

[[noreturn]] void AbandonDecode(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

// Every transformation that turns a PNG into 8-bit B, G, R, A.
void RequestBgra(png_structp png, png_infop info)
{
    const png_byte colorType = png_get_color_type(png, info);
    png_set_expand(png); // palette to RGB, grey below 8 bits to 8, transparency chunk to alpha
    png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_set_gray_to_rgb(png);
    }
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER); // no effect when alpha is already there
    png_set_bgr(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
}

// Runs the whole decode under libpng's error jump. Only plain data lives in this frame, so a jump
// back here skips no destructor; `image` and `rows` belong to the caller.
bool DecodeUnderJump(png_structp png, png_infop info, MemoryReader* reader, BgraImage* image,
                     std::vector<png_bytep>* rows, PngImageProperties* properties)
{
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_set_read_fn(png, reader, ReadFromMemory);
    png_set_user_limits(png, kMaxPngSide, kMaxPngSide);
    png_set_chunk_malloc_max(png, MaxPngChunkMemory(reader->size));
    png_set_chunk_cache_max(png, kMaxPngCachedChunks);
    png_read_info(png, info);
    const unsigned bitsPerPixel = unsigned(png_get_bit_depth(png, info)) * png_get_channels(png, info);
    if (!PngSizeIsPlausible(png_get_image_width(png, info), png_get_image_height(png, info), bitsPerPixel,
                            reader->size)) {
        return false;
    }

    const png_byte colorType = png_get_color_type(png, info);
    properties->isGrey = (colorType & PNG_COLOR_MASK_COLOR) == 0;
    properties->hasAlpha =
        (colorType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    RequestBgra(png, info);
    if (png_get_rowbytes(png, info) != size_t(png_get_image_width(png, info)) * 4) {
        return false;
    }
    image->width = png_get_image_width(png, info);
    image->height = png_get_image_height(png, info);
    image->texels.resize(size_t(image->width) * image->height * 4);
    rows->resize(image->height);
    for (UINT y = 0; y < image->height; ++y) {
        (*rows)[y] = image->Texel(0, y);
    }
    png_read_image(png, rows->data());
    png_read_end(png, nullptr);
    return true;
}

} // namespace

bool DecodePng(const void* data, size_t size, BgraImage* image, PngImageProperties* properties)
{
    constexpr size_t kSignatureSize = 8;
    if (!data || !image || !properties || size < kSignatureSize ||
        png_sig_cmp(static_cast<png_const_bytep>(data), 0, kSignatureSize) != 0 ||
        !PngChunksFitTheFile(static_cast<const uint8_t*>(data), size)) {
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, AbandonDecode, IgnoreWarning);
    if (!png) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    MemoryReader reader{static_cast<const png_byte*>(data), size, 0};
    std::vector<png_bytep> rows;
    bool decoded = false;
    try {
        decoded = DecodeUnderJump(png, info, &reader, image, &rows, properties);
    } catch (const std::bad_alloc&) {
        decoded = false;
    }
    png_destroy_read_struct(&png, &info, nullptr);
    if (!decoded) {
        *image = BgraImage();
    }
    return decoded;
}

} // namespace d3dx
