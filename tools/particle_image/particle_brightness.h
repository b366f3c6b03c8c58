// The brightness of every pixel of the particle image: a bright disc whose glow peaks one pixel right
// of and above its centre, a steep rim, and a faint halo fading into a near-black ground.
#pragma once

#include <cstdint>
#include <vector>

constexpr int kParticleImageSize = 64;

// Brightness 0..255 of pixel (x, y), x to the right, y downward from the top-left pixel.
uint8_t ParticleBrightness(int x, int y);

// All pixels, row by row from the top.
std::vector<uint8_t> ParticleImage();
