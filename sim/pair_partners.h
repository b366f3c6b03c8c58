// Which candidates an outer particle's visit meets, and where the velocity changes it makes to
// each of them go. A visit (COuterPairBatch::Visit) takes one of these; places are indices into
// the cell-ordered particle copy the pass works on.
#pragma once

#include "sim/particle.h"

#include <cstdint>

// The serial pass: every candidate not yet removed in this pass, changed in place.
struct LivePartners {
    const uint8_t* deadAt; // per place

    bool Meets(uint32_t place) const { return deadAt[place] == 0; }
    Particle& Changed(Particle& b, uint32_t) const { return b; }
};

// One strip of the grid's columns in the parallel pass. Its walk visits the outer particles of
// the strip and of the column beside it on either side, and changes only the strip's own
// particles: a change to another one goes to a sink that nothing reads. An outer particle from
// beside the strip meets only the strip's particles. Removals come from the schedule: a partner is
// met while it dies at a later visit, and at its own visit as the pair that ends it.
struct StripPartners {
    const uint32_t* deathAt;  // per place: the visit that removes the particle, or ~0u
    const uint32_t* columnAt; // per place: its grid column
    uint32_t firstColumn;     // the strip's columns
    uint32_t columnCount;
    uint32_t visit = 0;
    bool outerOwned = false;
    Particle sink{};

    bool Owns(uint32_t place) const { return columnAt[place] - firstColumn < columnCount; }

    bool Meets(uint32_t place) const
    {
        const uint32_t death = deathAt[place];
        return death > visit ? outerOwned || Owns(place) : death == visit;
    }

    // The particle itself, or the sink holding what the rules read of it (never its velocity,
    // which the strip that owns it may be changing).
    Particle& Changed(Particle& b, uint32_t place)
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
