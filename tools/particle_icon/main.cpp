// particle_icon PARTICLE.png OUTPUT.ico: writes the Windows program's icon (16 to 64 pixels), the
// particle image's glow as a fused particle's yellow.
#include "ico_writer.h"
#include "icon_image.h"

#include <png.h>

#include <cstdio>
#include <optional>

namespace {

constexpr int kIconSizes[] = {16, 24, 32, 48, 64};

struct GreyImage {
    int size;
    std::vector<uint8_t> pixels;
};

// The particle image as brightness values; nullopt (with a message) when it is no square PNG.
std::optional<GreyImage> ReadParticleImage(const char* path)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path) || image.width != image.height) {
        std::fprintf(stderr, "particle_icon: %s is no square PNG image\n", path);
        png_image_free(&image);
        return std::nullopt;
    }
    image.format = PNG_FORMAT_GRAY;
    GreyImage grey{int(image.width), std::vector<uint8_t>(PNG_IMAGE_SIZE(image))};
    if (!png_image_finish_read(&image, nullptr, grey.pixels.data(), 0, nullptr)) {
        std::fprintf(stderr, "particle_icon: cannot read %s: %s\n", path, image.message);
        return std::nullopt;
    }
    return grey;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PARTICLE.png OUTPUT.ico\n", argv[0]);
        return 2;
    }
    const std::optional<GreyImage> particle = ReadParticleImage(argv[1]);
    if (!particle)
        return 1;
    std::vector<IconImage> images;
    for (int size : kIconSizes)
        images.push_back(DrawIconImage(particle->pixels, particle->size, size));
    return WriteIconFile(argv[2], images) ? 0 : 1;
}
