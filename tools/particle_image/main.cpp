// particle_image OUTPUT.png: writes the particle image that the saver embeds as resource 4.
#include "particle_brightness.h"
#include "png_writer.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
        return 2;
    }
    return WriteGreyAsRgbPng(argv[1], kParticleImageSize, ParticleImage()) ? 0 : 1;
}
