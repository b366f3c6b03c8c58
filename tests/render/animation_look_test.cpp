// A look at the running animation: the saver runs for ten simulated seconds at 60 frames a second on
// a 1280 x 720 back buffer, with its real frame move and frame render, and the last frame is written
// to animation.png in the test's build folder (docs/screenshots/animation.png is a copy of it).
// The picture must show glowing red, green and blue particles and fused ones on black.
#include "back_buffer_image.h"
#include "framework_device.h"
#include "screen_image.h"

#include "app/particle_saver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <string>

namespace {

constexpr UINT kWidth = 1280;
constexpr UINT kHeight = 720;
constexpr int kFrames = 600;
constexpr float kElapsed = 1.0f / 60.0f;

bool WritePng(const std::string& path, const BackBufferImage& image)
{
    ScreenImage png;
    png.width = static_cast<int>(image.width);
    png.height = static_cast<int>(image.height);
    for (const Rgb& p : image.pixels)
        png.pixels.push_back(static_cast<uint32_t>(p.r << 16 | p.g << 8 | p.b));
    return png.SavePng(path);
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
