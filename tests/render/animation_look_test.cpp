// A look at the running animation: the saver runs for ten simulated seconds at 60 frames a second on
// a 1280 x 720 back buffer, with its real frame move and frame render, and the last frame is written
// to animation.png in the test's build folder (docs/screenshots/animation.png is a copy of it).
// The picture must show glowing red, green and blue particles and fused ones on black.
#include "back_buffer_image.h"
#include "framework_device.h"

#include "sim/particle_saver.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <cstdlib>
#include <string>

namespace {

constexpr UINT kWidth = 1280;
constexpr UINT kHeight = 720;
constexpr int kFrames = 600;
constexpr float kElapsed = 1.0f / 60.0f;

bool WritePng(const std::string& path, const BackBufferImage& image)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<png_byte> row(image.width * 3);
    bool written = false;
    if (!setjmp(png_jmpbuf(png))) {
        png_init_io(png, file);
        png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (UINT y = 0; y < image.height; ++y) {
            for (UINT x = 0; x < image.width; ++x) {
                const Rgb p = image.At(x, y);
                row[x * 3] = static_cast<png_byte>(p.r);
                row[x * 3 + 1] = static_cast<png_byte>(p.g);
                row[x * 3 + 2] = static_cast<png_byte>(p.b);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        written = true;
    }
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0 && written;
}

using Channel = int Rgb::*;

// Pixels tinted by exactly the given channels: each of them bright, every other one at most half as
// bright as the dimmest of them.
size_t CountTinted(const BackBufferImage& image, std::initializer_list<Channel> lit)
{
    size_t count = 0;
    for (const Rgb& p : image.pixels) {
        int litLow = 255;
        int dimHigh = 0;
        for (Channel c : {&Rgb::r, &Rgb::g, &Rgb::b}) {
            if (std::find(lit.begin(), lit.end(), c) != lit.end())
                litLow = std::min(litLow, p.*c);
            else
                dimHigh = std::max(dimHigh, p.*c);
        }
        count += litLow >= 120 && 2 * dimHigh <= litLow;
    }
    return count;
}

TEST(AnimationLook, ShowsGlowingPrimaryAndFusedParticlesOnBlack)
{
    CParticleSaver saver;
    saver.Defaults(); // the look of the default settings, whatever a settings file says
    IDirect3DDevice9* device = nullptr;
    ASSERT_EQ(CreateFrameworkDevice(&saver, kWidth, kHeight, &device), S_OK);
    ASSERT_EQ(saver.OnStart(), S_OK);
    std::srand(20261218); // the same picture every run

    HRESULT rendered = S_OK;
    for (int frame = 0; frame < kFrames && SUCCEEDED(rendered); ++frame) {
        saver.FrameMove(device, frame * static_cast<double>(kElapsed), kElapsed);
        rendered = RenderFrame(device, saver);
    }
    const BackBufferImage image = ReadBackBuffer(device);
    saver.OnStop();
    DetachFrameworkDevice();
    ASSERT_EQ(rendered, S_OK);

    ASSERT_EQ(image.width, kWidth);
    ASSERT_EQ(image.height, kHeight);
    EXPECT_TRUE(WritePng(ANIMATION_PNG, image)) << ANIMATION_PNG;

    size_t black = 0;
    for (const Rgb& p : image.pixels)
        black += p.r < 8 && p.g < 8 && p.b < 8;
    EXPECT_GT(black, image.pixels.size() / 2) << "the background is not black";

    const size_t kGlow = 200; // a few sprites' worth of tinted pixels
    EXPECT_GT(CountTinted(image, {&Rgb::r}), kGlow) << "no red particles";
    EXPECT_GT(CountTinted(image, {&Rgb::g}), kGlow) << "no green particles";
    EXPECT_GT(CountTinted(image, {&Rgb::b}), kGlow) << "no blue particles";
    const size_t fused = CountTinted(image, {&Rgb::r, &Rgb::g}) + CountTinted(image, {&Rgb::g, &Rgb::b}) +
                         CountTinted(image, {&Rgb::r, &Rgb::g, &Rgb::b});
    EXPECT_GT(fused, kGlow / 2) << "no yellow, cyan or white glow";

    bool anyFused = false;
    for (const Particle& p : saver.m_particles)
        anyFused = anyFused || (p.kind != Red && p.kind != Green && p.kind != Blue);
    EXPECT_TRUE(anyFused) << "no fusion in " << kFrames << " frames";
}

} // namespace
