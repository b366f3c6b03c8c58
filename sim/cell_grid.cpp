#include "sim/cell_grid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Grid index along one axis; monotone in t, so two positions within one cell size of each other
// never land more than one index apart, also when clamped. NaN goes to 0 (NaN pairs never interact).
uint32_t AxisIndex(double t, uint32_t count)
{
    if (!(t >= 0))
        return 0;
    if (t >= count)
        return count - 1;
    return static_cast<uint32_t>(t);
}

// Cells along an axis; an extent that is not a positive finite number gets a single cell.
double AxisCount(double extent, double cellSize)
{
    const bool usable = extent > 0 && extent <= std::numeric_limits<float>::max();
    return std::floor((usable ? extent : 0.0) / cellSize) + 1;
}

} // namespace

void CCellGrid::Choose(std::size_t particleCount, float worldWidth, float worldHeight)
{
    const double maxCells = std::max<double>(256.0, 8.0 * static_cast<double>(particleCount));
    double cellSize = kMinCellSize;
    while (AxisCount(worldWidth, cellSize) * AxisCount(worldHeight, cellSize) > maxCells)
        cellSize *= 2;
    m_columns = static_cast<uint32_t>(AxisCount(worldWidth, cellSize));
    m_rows = static_cast<uint32_t>(AxisCount(worldHeight, cellSize));
    m_inverseCellSize = 1.0 / cellSize;
    const int32_t stride = RowStride();
    int k = 0;
    for (int32_t dy = -1; dy <= 1; ++dy)
        for (int32_t dx = -1; dx <= 1; ++dx)
            m_neighbourOffsets[k++] = dy * stride + dx;
}

uint32_t CCellGrid::CellOf(float x, float y) const
{
    const uint32_t column = AxisIndex(static_cast<double>(x) * m_inverseCellSize, m_columns);
    const uint32_t row = AxisIndex(static_cast<double>(y) * m_inverseCellSize, m_rows);
    return (row + 1) * (m_columns + 2) + column + 1;
}
