// The uniform grid both pair passes sort particles into: square cells at least kMinCellSize wide
// (the interaction range 48 plus a margin, so rounding in the cell index can never separate a pair
// within range by more than one cell), doubled while the world would need more than eight cells a
// particle. A ring of cells that stays empty surrounds the grid, so every occupied cell has all
// eight neighbours; particles outside the world fall into the border cells.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

class CCellGrid {
public:
    static constexpr float kMinCellSize = 50.0f;

    void Choose(std::size_t particleCount, float worldWidth, float worldHeight);

    // The cell of a position, counted row by row over the grid with its ring.
    uint32_t CellOf(float x, float y) const;
    std::size_t CellCount() const { return static_cast<std::size_t>(m_columns + 2) * (m_rows + 2); }
    int32_t RowStride() const { return static_cast<int32_t>(m_columns) + 2; }
    // From a cell to each cell of its 3 x 3 block, row by row.
    const std::array<int32_t, 9>& NeighbourOffsets() const { return m_neighbourOffsets; }

    // Asks the cache for the elements of a cell's 3 x 3 block in a cell-ordered array: in each row
    // of the block one run, from where the left cell's begin (runBegin(cell)) to where the right
    // cell's end (runEnd(cell)).
    template <typename Element, typename RunBegin, typename RunEnd>
    void PrefetchBlock(const Element* sorted, uint32_t cell, const RunBegin& runBegin, const RunEnd& runEnd) const
    {
        constexpr std::size_t kLine = 64;
        for (int32_t row = -1; row <= 1; ++row) {
            const uint32_t left = cell + row * RowStride() - 1;
            const char* const begin = reinterpret_cast<const char*>(sorted + runBegin(left));
            const char* const end = reinterpret_cast<const char*>(sorted + runEnd(left + 2));
            for (const char* line = begin; line < end; line += kLine)
                __builtin_prefetch(line, 0, 3);
        }
    }

private:
    double m_inverseCellSize = 0.0;
    uint32_t m_columns = 0;
    uint32_t m_rows = 0;
    std::array<int32_t, 9> m_neighbourOffsets{};
};
