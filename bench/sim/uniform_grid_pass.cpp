/*
 * Hands the particle pairs in interaction range to InteractPair, found through a grid. Run first
 * rebuilds the grid with a counting sort, which leaves each cell's particle indices as one run in
 * m_members, then walks the cells row by row. Cells stay fixed for the whole run, while distances
 * are read from the particles at each test.
 */
#include "uniform_grid_pass.h"

#include "sim/pair_interaction.h"

#include <algorithm>
#include <cmath>

namespace {

// Must not be less than the interaction range: a longer range would reach past the adjacent cells,
// and pairs there would not be tested.
constexpr float kCellSize = 48.0f;

// Positions outside the world land in the edge cells. With 21 cells, t = 100 gives 2, and t = 2000
// gives 41, cut to 20.
uint32_t AxisIndex(float t, uint32_t count)
{
    const float cell = t / kCellSize;
    // The negated test also catches NaN, which must not reach the conversion to an unsigned
    // integer.
    if (!(cell >= 0))
        return 0;
    return std::min(static_cast<uint32_t>(cell), count - 1);
}

} // namespace

void CUniformGridPass::Run(std::vector<Particle>& particles, double dt, float worldWidth, float worldHeight)
{
    SortIntoCells(particles, worldWidth, worldHeight);
    // Each cell with itself and with the four neighbours ahead of it (right, and the row below
    // from left to right), so every pair of neighbouring cells is met once.
    for (uint32_t row = 0; row < m_rows; ++row) {
        for (uint32_t column = 0; column < m_columns; ++column) {
            const uint32_t cell = row * m_columns + column;
            if (m_cellBegin[cell] == m_cellBegin[cell + 1])
                continue;
            VisitPairsWithin(particles, cell, dt);
            if (column + 1 < m_columns)
                VisitCellPairs(particles, cell, cell + 1, dt);
            if (row + 1 < m_rows) {
                const uint32_t below = cell + m_columns;
                // In column 0, below - 1 would be the last cell of the current row.
                if (column > 0)
                    VisitCellPairs(particles, cell, below - 1, dt);
                VisitCellPairs(particles, cell, below, dt);
                if (column + 1 < m_columns)
                    VisitCellPairs(particles, cell, below + 1, dt);
            }
        }
    }
}

// Counting sort of the particle indices by cell.
void CUniformGridPass::SortIntoCells(const std::vector<Particle>& particles, float worldWidth, float worldHeight)
{
    m_columns = static_cast<uint32_t>(std::max(1.0f, std::ceil(worldWidth / kCellSize)));
    m_rows = static_cast<uint32_t>(std::max(1.0f, std::ceil(worldHeight / kCellSize)));
    m_cellBegin.assign(static_cast<std::size_t>(m_columns) * m_rows + 1, 0);
    m_cellOf.resize(particles.size());
    m_members.resize(particles.size());
    for (std::size_t i = 0; i < particles.size(); ++i) {
        const uint32_t cell =
            AxisIndex(particles[i].y, m_rows) * m_columns + AxisIndex(particles[i].x, m_columns);
        m_cellOf[i] = cell;
        ++m_cellBegin[cell + 1];
    }
    // Turns counts into begins: cells holding 2, 0 and 3 particles give 0, 2, 0, 3 before the loop
    // and 0, 2, 2, 5 after it.
    for (std::size_t cell = 1; cell < m_cellBegin.size(); ++cell)
        m_cellBegin[cell] += m_cellBegin[cell - 1];
    // Filling moves each cell's begin to its end; shifting back restores the begins.
    for (std::size_t i = 0; i < particles.size(); ++i)
        m_members[m_cellBegin[m_cellOf[i]]++] = static_cast<uint32_t>(i);
    for (std::size_t cell = m_cellBegin.size() - 1; cell > 0; --cell)
        m_cellBegin[cell] = m_cellBegin[cell - 1];
    m_cellBegin[0] = 0;
}

// The two cells must differ, or each pair would be met twice and each particle with itself.
void CUniformGridPass::VisitCellPairs(std::vector<Particle>& particles, uint32_t cell, uint32_t neighbour, double dt)
{
    for (uint32_t i = m_cellBegin[cell]; i < m_cellBegin[cell + 1]; ++i) {
        Particle& a = particles[m_members[i]];
        for (uint32_t j = m_cellBegin[neighbour]; j < m_cellBegin[neighbour + 1]; ++j) {
            Particle& b = particles[m_members[j]];
            const float dx = b.x - a.x;
            const float dy = b.y - a.y;
            if (dx * dx + dy * dy <= kInteractionRangeSquared)
                InteractPair(a, b, dt);
        }
    }
}

void CUniformGridPass::VisitPairsWithin(std::vector<Particle>& particles, uint32_t cell, double dt)
{
    for (uint32_t i = m_cellBegin[cell]; i < m_cellBegin[cell + 1]; ++i) {
        Particle& a = particles[m_members[i]];
        // Stopping below i meets each pair once and no particle with itself.
        for (uint32_t j = m_cellBegin[cell]; j < i; ++j) {
            Particle& b = particles[m_members[j]];
            const float dx = b.x - a.x;
            const float dy = b.y - a.y;
            if (dx * dx + dy * dy <= kInteractionRangeSquared)
                InteractPair(a, b, dt);
        }
    }
}
