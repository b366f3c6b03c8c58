// How many particles the world keeps moving, whatever count the settings hold: a frame's work grows
// with the particles per unit of area (each meets those within 48 units, and each sprite covers 32 x
// 32 units of the screen), so a count far beyond what the space holds, typed into the settings file,
// would take seconds a frame, and with them the keys that end the saver, and gigabytes for its
// storage. The world keeps at most one particle per kAreaPerParticle square units (1.5 times as dense
// as the densest world the dialog makes, 1000 particles in a space of 200 at 4:3, so that every world
// the dialog makes is kept whole on screens up to 16:9; a key still ends such a frame well within a
// second), never fewer than kFewestKept (the preview's count) and never more than kMostKept (what
// --count accepts).
#pragma once

#include "sim/world_extent.h"

#include <cstdint>

inline constexpr double kAreaPerParticle = 20.0;
inline constexpr int32_t kFewestKept = 32;
inline constexpr int32_t kMostKept = 100000;

// `particleCount` when the world of `extent` can keep it, else the most it can; a count of 0 or
// below is returned as it is (it gives an empty world).
int32_t ParticlesTheWorldKeeps(int32_t particleCount, const WorldExtent& extent);
