// Which candidates an outer particle's visit meets, and where the velocity changes it makes to
// each of them go. A visit (COuterPairBatch::Visit) takes a copy of one of these, so its fields
// stay in registers; places are indices into the cell-ordered particle copy the pass works on.
#pragma once

#include "sim/particle.h"

#include <cstdint>

// Every candidate not yet removed in this pass, changed in place: the serial pass, and a strip of
// the parallel one where all the partners are its own.
struct LivePartners {
    const uint8_t* deadAt; // per place

    bool Meets(uint32_t place) const { return deadAt[place] == 0; }
    Particle& Changed(Particle& b, uint32_t, Particle&) const { return b; }
};

// The visits of one strip of the grid's columns in the parallel pass whose outer particle lies at
// the strip's edge or beside it (those within the strip take LivePartners, with the strip's own
// removals). The strip changes only its own particles: a change to another one goes to the
// visit's sink, which nothing reads, and an outer particle from beside the strip meets only the
// strip's particles. The strip knows its own particles' removals as its walk has come to them;
// another strip's particle is met while it dies at a later visit, and at its own visit as the
// pair that ends it.
struct StripPartners {
    static constexpr uint8_t kDies = 0x80; // tag bit: removed in this pass
    static constexpr uint8_t kMostStrips = kDies;

    const uint8_t* tagAt;    // per place: its strip, plus kDies
    const uint8_t* deadAt;   // per place of the strip's own particles: removed so far
    const uint32_t* deathAt; // per place: the visit that removes it, where it has kDies
    uint8_t strip;
    uint32_t visit = 0;
    bool outerOwned = false;

    bool Owns(uint32_t place) const { return (tagAt[place] & ~kDies) == strip; }

    bool Meets(uint32_t place) const
    {
        const uint8_t tag = tagAt[place];
        if ((tag & ~kDies) == strip)
            return deadAt[place] == 0;
        if (tag & kDies) {
            const uint32_t death = deathAt[place];
            if (death <= visit)
                return death == visit;
        }
        return outerOwned;
    }

    // The particle itself, or the sink holding what the rules read of it (never its velocity,
    // which the strip that owns it may be changing).
    Particle& Changed(Particle& b, uint32_t place, Particle& sink) const
    {
        if (Owns(place))
            return b;
        sink.x = b.x;
        sink.y = b.y;
        sink.age = b.age;
        sink.kind = b.kind;
        return sink;
    }
};
