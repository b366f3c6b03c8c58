// Which candidates an outer particle's visit meets, and where each one's velocity is kept (the
// visit reads and changes it there). A visit (COuterPairBatch::Visit) takes a copy of one of
// these, so its fields stay in registers; homes are indices into the cell-ordered particle copy
// the pass works on.
#pragma once

#include "sim/particle.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

// Every candidate not yet removed in this pass, its velocity kStride floats after the one before.
template <std::size_t kStride>
struct LivePartnersEvery {
    const uint8_t* deadAt; // per home
    float* velocity;       // vx, vy of home 0

    bool Meets(uint32_t home) const { return deadAt[home] == 0; }
    float* VelocityOf(uint32_t home, float*) const { return velocity + kStride * home; }
};

static_assert(sizeof(Particle) % sizeof(float) == 0 &&
              offsetof(Particle, vy) == offsetof(Particle, vx) + sizeof(float));

// The serial pass: the velocities in the particles themselves.
using LivePartners = LivePartnersEvery<sizeof(Particle) / sizeof(float)>;
// A strip of the parallel pass, where all the partners of a visit are its own: the velocities the
// strip keeps apart (see StripPartners).
using OwnStripPartners = LivePartnersEvery<2>;

// The visits of one strip of the grid's columns in the parallel pass whose outer particle lies at
// the strip's edge or beside it. The strip changes only its own particles, whose velocities it
// keeps apart from the particles (which every strip reads): a change to another one goes to the
// visit's sink, which nothing reads, and an outer particle from beside the strip meets only the
// strip's particles. The strip knows its own particles' removals as its walk has come to them;
// another strip's particle is met while it dies at a later visit, and at its own visit as the
// pair that ends it.
struct StripPartners {
    static constexpr uint8_t kDies = 0x80; // tag bit: removed in this pass
    static constexpr uint8_t kMostStrips = kDies;

    uint8_t* tagAt;          // per home: its strip, plus kDies (which the schedule may be adding)
    const uint8_t* deadAt;   // per home of the strip's own particles: removed so far
    const uint32_t* deathAt; // per home: the visit that removes it, where it has kDies
    float* velocity;         // per home of the strip's own particles: vx, vy
    uint8_t strip;
    uint32_t visit = 0;
    bool outerOwned = false;

    uint8_t TagOf(uint32_t home) const
    {
        return std::atomic_ref<uint8_t>(tagAt[home]).load(std::memory_order_acquire);
    }

    bool Owns(uint32_t home) const { return (TagOf(home) & ~kDies) == strip; }

    bool Meets(uint32_t home) const
    {
        const uint8_t tag = TagOf(home);
        if ((tag & ~kDies) == strip)
            return deadAt[home] == 0;
        if (tag & kDies) {
            const uint32_t death = deathAt[home];
            if (death <= visit)
                return death == visit;
        }
        return outerOwned;
    }

    float* VelocityOf(uint32_t home, float* sink) const { return Owns(home) ? velocity + 2 * home : sink; }
};
