/*
 * Turns a particle's colour bits into a sprite tint, each bit tested alone: Red with Green gives
 * 255, 255, 55.
 */
#include "render/kind_colour.h"

#include "sim/particle.h"

namespace {

constexpr int kLitChannel = 255;
constexpr int kDimChannel = 55;

int Channel(int32_t kind, ParticleKind bit)
{
    return (kind & bit) ? kLitChannel : kDimChannel;
}

} // namespace

D3DCOLOR KindColour(int32_t kind)
{
    return D3DCOLOR_ARGB(255, Channel(kind, Red), Channel(kind, Green), Channel(kind, Blue));
}
