// One particle of the world and its colour bits.
#pragma once

#include <cstdint>

// Colour bits in Particle::kind; combined kinds arise from fusion.
enum ParticleKind : int32_t {
    Red = 1,
    Green = 2,
    Blue = 4,
    Yellow = Red | Green,
    Magenta = Red | Blue,
    Cyan = Green | Blue,
    White = Red | Green | Blue,
};

struct Particle {
    float x;      // world units
    float y;
    float vx;     // world units per second
    float vy;
    double age;   // seconds since the particle was made
    int32_t kind; // ParticleKind bits
};
