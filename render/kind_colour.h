// The tint of a particle's sprite: full strength in the channels of its colour bits, a dim base in the
// others, so that even a primary particle glows slightly white.
#pragma once

#include <d3d9.h>

#include <cstdint>

// Opaque ARGB: 255 in red, green and blue where `kind` has the Red, Green or Blue bit, 55 where not.
D3DCOLOR KindColour(int32_t kind);
