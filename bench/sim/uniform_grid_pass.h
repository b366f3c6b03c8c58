// A plain uniform grid of cells the size of the interaction range, the yardstick the culled pass is
// measured against in sparse worlds. Benchmark only, and not exact: it visits each in-range pair
// once, cell by cell rather than in the plain loop's order, and leaves fusions and bursts undone.
#pragma once

#include "sim/particle.h"

#include <cstdint>
#include <vector>

class CUniformGridPass {
public:
    void Run(std::vector<Particle>& particles, double dt, float worldWidth, float worldHeight);

private:
    void SortIntoCells(const std::vector<Particle>& particles, float worldWidth, float worldHeight);
    void VisitCellPairs(std::vector<Particle>& particles, uint32_t cell, uint32_t neighbour, double dt);
    void VisitPairsWithin(std::vector<Particle>& particles, uint32_t cell, double dt);

    uint32_t m_columns = 0;
    uint32_t m_rows = 0;
    std::vector<uint32_t> m_cellOf;    // per particle
    std::vector<uint32_t> m_cellBegin; // per cell (and one past the last): its run in m_members
    std::vector<uint32_t> m_members;   // particle indices, cell by cell
};
