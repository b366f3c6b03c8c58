// The image-decoding hook: any bytes as a PNG file. A decoded image holds its texels, and nothing a
// file declares makes the decoder reserve more than the limits allow (the fuzzer's allocation limit).
#include "png_image_decoder.h"
#include "png_image_limits.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    d3dx::BgraImage image;
    d3dx::PngImageProperties properties;
    if (d3dx::DecodePng(data, size, &image, &properties)) {
        if (image.width == 0 || image.height == 0 || image.width > d3dx::kMaxPngSide ||
            image.texels.size() != size_t(image.width) * image.height * 4)
            std::abort();
    } else if (!image.texels.empty()) {
        std::abort();
    }
    return 0;
}
